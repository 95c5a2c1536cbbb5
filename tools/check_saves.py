#!/usr/bin/env python3
"""Checks a data folder of the game for the promises its saves make across a kill.

    tools/check_saves.py DATA_DIR [--assets DIR] [--started]

- Every task marked settled has its reward in the documents: the level cap, the skill uses,
  the level-one picture or the skin it unlocks; and nothing is given twice (the skill uses are
  exactly the defaults plus the settled rewards, and each level-one picture a task unlocks is
  there once per settlement).
- The kept game (GameInProgress.json) is never ahead of the settlement its counts imply: a
  step count, a score or a count of white tiles that meets a task at the end of a move means
  that task is settled.
- A finished game is ranked or kept: the best score (prefs.json) is in the ranking, or the kept
  file holds that finished game, still owed its ranking entry.
- With --started (the folder as a start of the game left it): no journal is left and no
  finished game is kept (a start ranks it and removes it).

A journal (SaveJournal.json) left by the kill is laid over the documents first, as the next
start does. Prints one line per fault and exits 1 when there is any, 2 when the folder cannot be
checked at all.
"""

import argparse
import csv
import json
import os
import sys

MAX_SKILL_USES = 999
MAX_LEVEL_INDEX = 19
DEFAULT_SKILL_USES = 2
GOLD = 4
COLOURS = range(0, 6)


def read_json(path):
    with open(path, encoding="utf-8-sig") as f:
        text = f.read()
    return json.loads(text) if text.strip() else None


def read_table(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    # The first line names the columns in Chinese, the second in English; data follows.
    names = rows[1]
    return [dict(zip(names, r)) for r in rows[2:] if r and r[0].strip()]


def num(row, name):
    value = row.get(name, "").strip()
    return int(value) if value else 0


class Folder:
    def __init__(self, folder, assets):
        self.folder = folder
        self.faults = []
        self.tasks_table = read_table(os.path.join(assets, "Tables", "TaskInfo.csv"))
        self.equip_table = read_table(os.path.join(assets, "Tables", "EquipInfo.csv"))
        self.docs = {}
        for name in ("PlayerListText.Json", "TaskListText.Json", "EquipOneListText.Json",
                     "EquipOtherListText.Json"):
            path = os.path.join(folder, name)
            if os.path.exists(path):
                self.docs[name] = read_json(path)
        self.journal = os.path.exists(os.path.join(folder, "SaveJournal.json"))
        if self.journal:
            for entry in read_json(os.path.join(folder, "SaveJournal.json"))["files"]:
                text = entry["text"].lstrip("\ufeff")
                self.docs[entry["name"]] = json.loads(text) if text.strip() else None

    def fault(self, text):
        self.faults.append(text)

    def data(self, name):
        doc = self.docs.get(name)
        return doc["data"] if doc else []

    # ---- rewards ----

    def check_rewards(self):
        players = self.data("PlayerListText.Json")
        tasks = self.data("TaskListText.Json")
        ones = self.data("EquipOneListText.Json")
        others = self.data("EquipOtherListText.Json")
        if not players or not tasks:
            return
        player = players[0]
        initial_one = {r["ID"]: r["EquipIcon"].split("&") for r in self.equip_table}
        skills = {"hammerNumber": DEFAULT_SKILL_USES, "colorNumber": DEFAULT_SKILL_USES,
                  "moveNumber": DEFAULT_SKILL_USES}
        pictures = {}  # (equipID, picture): how many settled tasks unlock it
        for record, row in zip(tasks, self.tasks_table):
            task = f"task {record['tanskID']}"
            if record["isOK"] and not record["isAchieveTansk"]:
                self.fault(f"{task} is settled but not achieved")
            if not record["isOK"]:
                continue
            if num(row, "CompoundEquipLevel"):
                if num(row, "ID") <= 1010:
                    cap = min(max(num(row, "UnlockLevelEquip") - 1, 0), MAX_LEVEL_INDEX)
                    if player["equipMaxLevel"] < cap:
                        self.fault(f"{task} is settled, yet the level cap is "
                                   f"{player['equipMaxLevel']}, not {cap}")
                else:
                    skills["hammerNumber"] += num(row, "SkillHammerNumber")
                    skills["colorNumber"] += num(row, "SkillColorNumber")
                    skills["moveNumber"] += num(row, "SkillMoveNumber")
            elif num(row, "ContinuousNumber"):
                key = (num(row, "UnlockSkinID"), row["ChickenSkinIcon"])
                pictures[key] = pictures.get(key, 0) + 1
            elif num(row, "TargetScore") or num(row, "ClearNum"):
                skin = self.skin(others, num(row, "UnlockSkinID"), row["EquipSkinIcon"])
                if skin is None:
                    self.fault(f"{task} is settled, yet its skin {row['EquipSkinIcon']} is unknown")
                elif not skin["isOpen"]:
                    self.fault(f"{task} is settled, yet its skin {row['EquipSkinIcon']} is shut")
        for name, given in skills.items():
            want = min(given, MAX_SKILL_USES)
            if player[name] != want:
                self.fault(f"{name} is {player[name]}, the defaults and the settled tasks give "
                           f"{want}" + (" (a reward given twice or before its task is settled)"
                                        if player[name] > want else " (a reward lost)"))
        for record in ones:
            names = record["equipIcon"].split("&")
            start = initial_one.get(str(record["equipID"]), [])
            for (equip, picture), settled in pictures.items():
                if equip != record["equipID"]:
                    continue
                have = names.count(picture) - start.count(picture)
                if have != settled:
                    self.fault(f"level-one picture {picture} was unlocked {have} times, by "
                               f"{settled} settled tasks")
            for picture in set(names):
                if picture in start or (record["equipID"], picture) in pictures:
                    continue
                self.fault(f"level-one picture {picture} is unlocked without a settled task")

    @staticmethod
    def skin(others, equip, icon):
        for record in others:
            if record["equipID"] != equip:
                continue
            for s in record["otherEquipStruct"]:
                if s["equipIcon"] == icon:
                    return s
        return None

    # ---- the kept game and the ranking ----

    def kept(self):
        path = os.path.join(self.folder, "GameInProgress.json")
        if not os.path.exists(path):
            return None
        try:
            return read_json(path)
        except (ValueError, UnicodeDecodeError) as e:
            self.fault(f"GameInProgress.json is no JSON: {e}")
            return None

    @staticmethod
    def finished(game):
        if any(game["skills"]):
            return False
        board = game["board"]
        for y, row in enumerate(board):
            for x, cell in enumerate(row):
                c = cell["color"]
                if c == GOLD or c not in COLOURS:
                    continue
                if x + 1 < len(row) and row[x + 1]["color"] == c:
                    return False
                if y + 1 < len(board) and board[y + 1][x]["color"] == c:
                    return False
        return True

    def check_kept(self, game):
        tasks = self.data("TaskListText.Json")
        if not tasks:
            return
        steps, score, whites = game["steps"], game["score"], game["whiteSoilNumber"]
        for p, (record, row) in enumerate(zip(tasks, self.tasks_table), start=1):
            owed = ((1 <= p <= 10 and num(row, "CompoundEquipNumber") == whites) or
                    (22 <= p <= 30 and 0 < num(row, "TargetScore") <= score) or
                    (31 <= p <= 39 and num(row, "ClearNum") == steps))
            if owed and not record["isOK"]:
                self.fault(f"the kept game (steps {steps}, score {score}, {whites} white) is "
                           f"ahead of the settlement: task {record['tanskID']} is not settled")

    def check_ranking(self, game):
        prefs_path = os.path.join(self.folder, "prefs.json")
        best = 0
        if os.path.exists(prefs_path):
            best = (read_json(prefs_path) or {}).get("HeightScore_3", 0)
        if best <= 0:
            return
        ranking_path = os.path.join(self.folder, "Ranking.json")
        entries = read_json(ranking_path)["entries"] if os.path.exists(ranking_path) else []
        if entries and max(e["score"] for e in entries) == best:
            return
        if game is not None and self.finished(game) and game["score"] == best:
            return  # kept, owed its ranking entry
        self.fault(f"the best score {best} is neither in the ranking nor a kept finished game")

    def run(self, started):
        self.check_rewards()
        game = self.kept()
        if game is not None and not self.finished(game):
            self.check_kept(game)
        self.check_ranking(game)
        if started:
            if self.journal:
                self.fault("a start left the journal behind")
            if game is not None and self.finished(game):
                self.fault("a start left a finished game in GameInProgress.json")
        return game


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("folder")
    ap.add_argument("--assets", default=os.path.join(here, "..", "assets"))
    ap.add_argument("--started", action="store_true",
                    help="the folder as a start left it: no journal, no finished game kept")
    ap.add_argument("--state", action="store_true",
                    help="print a word for what the folder holds (journal, kept, finished)")
    a = ap.parse_args()
    try:
        f = Folder(a.folder, a.assets)
        game = f.run(a.started)
    except (OSError, ValueError, KeyError, TypeError) as e:
        print(f"{a.folder}: cannot be checked: {e!r}")
        return 2
    for line in f.faults:
        print(f"{a.folder}: {line}")
    if a.state:
        words = ["journal"] if f.journal else []
        if game is not None:
            words.append("finished" if Folder.finished(game) else "kept")
        print("state: " + (" ".join(words) or "plain"))
    return 1 if f.faults else 0


if __name__ == "__main__":
    sys.exit(main())
