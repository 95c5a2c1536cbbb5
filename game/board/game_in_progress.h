// The game in progress, kept in a file of its own ("GameInProgress.json" in the writable data
// folder) so that a game the platform closes in the background, or that the player quits, is
// still there at the next start.
//
// Only settled moments are kept: the end of a refill, the end of a skill that needs none, and
// the pause, background and quit of a game at such a moment. While a cascade, an upgrade or a
// skill's question runs, the file keeps the last settled moment, so a kill at any time leaves
// a whole game that can go on. Each write is atomic (a temporary file renamed over the old one).
// A new game removes the file. The four save documents are not touched: a settlement reaches
// them as it always has, so a resumed game counts nothing twice.
//
// The file is never ahead of the settlement its moment implies: the end of a refill keeps the
// game only once that refill's tasks are settled and their documents are on the disk, and
// nothing is kept while a document waits to be written. A kill in between leaves the moment
// before, whose next move meets the settled tasks as achieved and gives nothing again.
//
// A game over keeps the finished game (waited for) before its score raises the best score and
// enters the ranking, and removes the file once the ranking is on the disk. A finished game in
// the file (no merge and no skill use left) is therefore one owed its ranking entry: the start
// ranks it, unless the ranking names it as the game it took last (an identity of the file's
// text), and removes it; it is never offered to be continued.
//
// A removal that fails (a read-only folder) leaves a game the player gave up on the disk: it
// is never offered again in this run, and it is written over or removed as soon as the folder
// allows (the next kept moment, the background, quit, the next removal).
//
// The file itself, its writing and its reading: kept_game.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/board/kept_game.h"

namespace kept {

/// The limits of the saves this run read; nothing when they could not be read, so that no game
/// is judged by the defaults played with then.
std::optional<Limits> StoredLimits();

/// The game on the board now, when it is at a settled moment: a game in play (or, with
/// finished, one just over), no refill, upgrade or skill under way, and a playable tile in
/// every cell. Nothing otherwise.
std::optional<KeptGame> Capture(bool finished = false);

}  // namespace kept

/// Keeps the game in progress in its file, finds it at start and puts it back on the board.
class GameInProgress {
  public:
    /// At start, before the start screen shows: reads the file of an earlier run. A file that
    /// is no game in progress, whose board is not of this size, or that holds more than the
    /// saves allow (kept::StoredLimits), is set aside as ".broken"
    /// (one log line); one that is there but cannot be read is logged and left alone, and this
    /// run writes nothing over it.
    void Open(const std::string& folder, int32_t columns, int32_t rows);
    /// Whether the start screen offers to continue.
    bool HasGame() const { return found_.has_value(); }
    const std::optional<KeptGame>& Found() const { return found_; }
    /// A finished game found at start, owed its ranking entry unless the ranking has its
    /// identity (FinishedIdentity); never offered.
    const std::optional<KeptGame>& Owed() const { return owed_; }

    /// While a hold lasts (the end of a refill, until its tasks are settled), Keep only notes
    /// the moment; the end of the last hold keeps it.
    class Hold {
      public:
        explicit Hold(GameInProgress& keeper) : keeper_(keeper) { ++keeper_.holds_; }
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        GameInProgress& keeper_;
    };

    /// Writes the game on the board when it is at a settled moment (nothing otherwise, and
    /// nothing when the text is the one written last). The write is made by the engine's
    /// background writer, so the move does not wait for the disk.
    void Keep();
    /// A new game or the end of one: the file goes (waited for), and the start screen's game
    /// with it. When it cannot go, the game is marked given up in memory and removed later.
    void Discard();
    /// A game over: the finished game is written (waited for) before it is ranked, so that a
    /// kill before the ranking has it leaves it owed. Its identity, for the ranking; empty when
    /// it could not be kept.
    std::string KeepFinished();
    /// The identity of the finished game kept last (by KeepFinished, or found owed at start).
    const std::string& FinishedIdentity() const { return finishedIdentity_; }
    /// Waits until the file holds what was kept last (the application going to the
    /// background, where the platform may end it without a word).
    void Flush();
    /// Puts the game found at start on the board as it was: counters, board and pictures, and
    /// the HUD's numbers; the screens show it through ShowRestored. False, with nothing
    /// changed, when there is none to put back.
    bool Restore();
    /// What the screens show of a game put back (the in-game screen, the skill buttons its
    /// uses allow), called by Restore once the player state's counters hold the kept ones and
    /// before the HUD hears the steps and score. The screens register it, so that the keeper
    /// calls none of them.
    using ShowRestored = std::function<void()>;
    void OnRestored(ShowRestored show) { showRestored_ = std::move(show); }

    /// Off: nothing is written or removed (to measure what keeping the game costs).
    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }

  private:
    std::string Path() const { return folder_ + "/" + kept::kFileName; }
    bool CanWrite() const;
    // Logs the first failure of the background writes; the next settled moment writes again.
    // True when there was one.
    bool CheckFailures();
    // Writes the text now or, while the settlement is not on the disk, leaves it.
    void Write(std::string text);
    // Removes a given-up game that a failed removal left, when the folder allows.
    void RemoveGivenUp();

    std::string folder_;
    std::optional<KeptGame> found_;
    std::optional<KeptGame> owed_;
    std::string finishedIdentity_;
    std::optional<std::string> held_;  // the moment noted during a hold
    int holds_ = 0;
    bool givenUpOnDisk_ = false;          // a removal failed: the file holds a game given up
    std::optional<std::string> written_;  // the text the file holds, as far as this run knows
    bool enabled_ = true;
    bool unreadable_ = false;  // the file could not be read: never write over it
    bool shared_ = false;      // the folder is another process's: never write to it
    bool failureLogged_ = false;
    ShowRestored showRestored_;
};
