#include <charconv>

#include "game/app/runner_parts.h"

// The command line of fieldforge-run: its numbers and its help text.

// ---- the command line ----

bool ParseRunnerCount(std::string_view text, unsigned long long& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseRunnerScreen(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    unsigned long long w = 0, h = 0;
    if (x == std::string_view::npos || !ParseRunnerCount(text.substr(0, x), w) ||
        !ParseRunnerCount(text.substr(x + 1), h) || w == 0 || h == 0 || w > 16384 || h > 16384)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// ---- help ----

std::vector<RunnerField> RunnerSetFields() {
    std::vector<RunnerField> out;
    for (const auto& f : runner::Fields())
        out.push_back({f.name, f.help});
    return out;
}

const std::string& RunnerHelp() {
    static const std::string help = [] {
        std::string h = R"(usage: fieldforge-run SCRIPT.json [options]
       fieldforge-run --autoplay N [options]
Starts the game as a player's start does (entry scene, then the game scene), headless at
1/60 s frames, plays the script and prints one JSON state line per "dump" step on standard
output. A faulty script prints one line naming the step (steps[i] and its "do") on standard
error and exits with status 2. The same script, seed and screen give the same output, byte
for byte.

options:
  --seed N          random seed; overrides the script's "seed" (default 1)
  --data-dir DIR    writable data folder (default: a new temporary folder, removed at the
                    end); log lines print it as <data>. A folder another copy of the game
                    holds is played on without writing anything there (a line says so)
  --assets DIR      read-only data folder (default: the build's assets)
  --screen WxH      screen size the camera fit sees (default 1080x1920)
  --mute            no music and no sound in this run, as the game's --mute (the saved
                    switches stay as they are)
  --autoplay N      instead of a script, play N whole games with the built-in policy: one
                    summary line per game, then the games per second
  --pace MS         with --autoplay: wait MS milliseconds of real time after each move, as
                    a player does (for tools/kill_test.sh)
  --help            this text

script: {"seed": N?, "settings": {...}?, "steps": [...]}
  "settings" overrides assets/Settings/Scene.json, in its layout:
  {"board": {"columns": 5, "rows": 6, "fillTime": 0.1, ...}, "cameraSize": 5.12, ...}
  within the ranges docs/scene-settings.md lists (2 to 5 columns, 2 to 6 rows,
  fillTime and equipTime 0.001 to 0.5 s, ...); a value outside them is a fault

steps (tap, touch, click and key run the one frame in which their input arrives):
  {"do": "frames", "n": N}          advance N frames
  {"do": "seconds", "s": S}         advance S seconds of real time (S*60 frames, rounded up)
  {"do": "settle", "max_s": S?}     advance one frame, then until no refill or upgrade runs,
                                    no tile is being removed or slides and no touch waits;
                                    at most S seconds (default 30)
  {"do": "tap", "cell": [x, y]}     a finger's tap at the centre of cell (x, y), through the
                                    camera and the hit test (x: column from 0 at the left,
                                    y: row from 0 at the top)
  {"do": "touch", "at": [px, py]}   a tap at a screen point (pixels, origin bottom-left):
                                    down in one frame, up in the next
  {"do": "click", "at": [px, py]}   a click at a screen point: down and up in the same frame,
                                    as a mouse click or a touchpad's tap reaches a window
  {"do": "click", "path": "A/B/C"}  a click at the centre of what the object at that path
                                    draws, through the pointer (a fault when it is hidden)
  {"do": "press", "path": "A/B/C"}  click the button at that object path, or switch its
                                    toggle on, as a finger would: nothing happens when it is
                                    not interactable or not active; the control's own click,
                                    with no touch (nothing under it sees one)
                                    (e.g. "Canvas/PanelStart/StartButton")
  {"do": "key", "key": "G"}         a key goes down, named as the window reports it: one
                                    character, letters in upper case ("G"), or a name
                                    such as "Return", "Escape", "Left Shift", "F5". The
                                    game's keys: "Left", "Right", "Up", "Down" move the cell
                                    cursor (the first shows it), "Return" or "Space" taps
                                    its cell, "Escape" closes the topmost panel or pauses
                                    and continues, "1" "2" "3" the skills, "Y" yes to a
                                    question, "N" a cancel, "G" shakes the camera
  {"do": "board", "rows": [...]}    lay out a settled board: one text per row from row 0,
                                    cells apart by spaces, each a colour letter and a level
                                    1-20 (b Brown, l Green_Light, d Green_Bottle, y Yellow,
                                    W White, G Gold) or "." for a placeholder
  {"do": "set", "what": F, "value": V}
                                    set one field (below): the field only, no event is
                                    raised and no screen changes
  {"do": "dump", "pictures": B?, "texts": B?}
                                    print a state line
  {"do": "restart", "how": H?}      end the game and start it again on the same data
                                    folder, seed and screen, back on its start screen (a
                                    new start: frames count from 0): "quit" (default) as
                                    a player closes the window, "background" as a phone
                                    ends it from the background (told only that it went
                                    there), "kill" with no word at all (what was written
                                    by then is all there is)

fields of "set":
)";
        for (const auto& f : runner::Fields())
            h += std::string("  ") + f.name + "\n      " + f.help + "\n";
        h += R"(
state line members, in this order: frame, time (game seconds), board (rows in the cell
notation), score, steps, skills [hammer, colour, move], equipMaxLevel, isGameOver, isStop,
isFill, isUsingSkills, skillIndex, timeScale, panels {name: shown} (every panel under the
canvas), log (platform log lines since the previous state line), events ([{name, args}]
raised since then), camera {orthographicSize, position, match (the scaler's),
rootPosition (what the camera fit moves)}, audio {channel: {clip, loop, playing, muted
(switched off, or --mute)}}, cursor {cell [x, y], shown} (the keyboard's cell cursor);
with pictures: pictures (rows of {ground, equip, order, clip}, null for a placeholder);
with texts: texts ([{path, text}] of every shown text label).

The game opens on its start screen: a script presses "Canvas/PanelStart/StartButton", as a
player does, and closes the guidance shown at the end of a device's first cascade
("Canvas/PanelGuidance/TipMenuEquip/CloseButton", then ".../TipMenuSkill/CloseButton").
)";
        return h;
    }();
    return help;
}
