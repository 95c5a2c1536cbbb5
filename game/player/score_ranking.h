// The local ranking: the ten best finished games of this device, each with its score and the
// date it was played, kept in "Ranking.json" of the writable data folder, apart from the save
// documents (whose formats stay as they are):
//
//   {"version":1,"entries":[{"score":3120,"date":"2025-03-04"},...]}
//
// Entries are best first; of equal scores the older game stays ahead, so a new game ties in
// behind them (and one that only ties the tenth does not enter). The file is read on first use
// and written atomically whenever a game enters, through a SaveQueue of its own: a write that
// fails is made again at the next game over and at quit. A file that is not a ranking is kept
// aside as "Ranking.json.broken" with one log line and the list starts empty; one that is
// there but cannot be read is never written over, and this run ranks nothing.
//
// The file also names the finished game that entered last: {"version":1,"entries":[...],
// "lastGame":"<16 hexadecimal digits>"}, the identity of the text it left in
// GameInProgress.json. A finished game kept there by a run killed before the file was removed
// is then known as ranked at the next start (and is ranked there when it is not).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/singleton.h"
#include "game/player/save_queue.h"

struct RankEntry {
    int32_t score = 0;
    std::string date;  // "YYYY-MM-DD", the day the game was finished
    bool operator==(const RankEntry&) const = default;
};

class ScoreRanking : public SingletonMono<ScoreRanking> {
  public:
    static constexpr const char* kTypeName = "ScoreRanking";
    static constexpr const char* kFileName = "Ranking.json";
    static constexpr int kVersion = 1;
    static constexpr size_t kLength = 10;

    /// Enters a finished game, dated by the world's clock; answers its rank (from 1), or 0 when
    /// it did not enter (or the ranking cannot be read this run).
    /// game: the identity of the finished game in the kept file (empty: none), written with
    /// the entry.
    int32_t AddFinishedGame(int32_t score, const std::string& game = {});
    /// The same game, ended again with its final score (a refill still running at the first
    /// game over can add to it): its entry of this run gives way to this one, so it is ranked
    /// once. Answers the rank as AddFinishedGame does; an entry that did not enter, or that
    /// was not made in this run, is left alone and the game is simply added.
    int32_t ReplaceFinishedGame(int32_t score, const std::string& game = {});
    /// Whether the finished game of that identity is the one that entered last.
    bool Took(const std::string& game);
    /// Whether an entry waits to reach the disk (a write that failed).
    bool HasUnsaved() const { return saves_.HasPending(); }
    /// The list, best first (read from the file on first use).
    const std::vector<RankEntry>& Entries();
    /// True when the file is there but could not be read: nothing is ranked or written.
    bool Unavailable();

    /// Writes what could not be written before.
    void OnApplicationQuit() override;

    // ---- the list and its file, on their own ----
    /// Puts the entry in its place; its rank from 1, or 0 when it falls off the end.
    static int32_t Insert(std::vector<RankEntry>& entries, RankEntry entry);
    static std::string Serialize(const std::vector<RankEntry>& entries,
                                 const std::string& lastGame = {});
    /// Reads a file's text: false, with the reason, when it is not a ranking of this version.
    /// A valid text is put in rank order and cut to kLength; lastGame, when given, receives
    /// the identity of the game that entered last ("" for none).
    static bool Parse(const std::string& text, std::vector<RankEntry>& out, std::string& reason,
                      std::string* lastGame = nullptr);

  private:
    void Load();
    std::string Path() const;

    bool loaded_ = false;
    bool unavailable_ = false;
    std::vector<RankEntry> entries_;
    std::string lastGame_;
    std::optional<RankEntry> entered_;  // the entry this run added last, while it is listed
    SaveQueue saves_;
};
