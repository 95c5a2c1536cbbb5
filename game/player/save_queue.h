// How the save documents reach the disk without losing what a player earned.
//
// - A document whose write failed (a full disk, a folder that cannot be made) stays pending and
//   is written again at the next save of any document and at quit, until it succeeds. Each
//   document's failure is logged once, and the player is told once per run.
// - Saves made inside a batch (a task settled and its reward) are written together: when more
//   than one document is pending, their texts first go to a journal file, so a crash between
//   two of the writes is finished from the journal at the next start. The journal always holds
//   the whole pending set, so replaying it never puts back an older text.
// - A locked queue writes nothing: the documents could not be read, and writing defaults over
//   them would destroy them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class SaveQueue {
  public:
    static constexpr const char* kJournalName = "SaveJournal.json";
    using Notice = std::function<void(const std::string& text)>;

    /// The folder the documents live in; called again when it changes.
    void SetFolder(std::string folder) { folder_ = std::move(folder); }
    /// The order pending documents are written in (others follow by name). Rewards go before the
    /// task file that marks them given, for the case that the journal itself cannot be written.
    void SetWriteOrder(std::vector<std::string> names) { writeOrder_ = std::move(names); }
    /// Told once per run when a save could not be written.
    void OnFailureNotice(Notice notice) { notice_ = std::move(notice); }

    /// Queues the document's text and writes every pending document unless a batch is open.
    void Stage(const std::string& fileName, std::string text);
    /// Writes every pending document (and the journal first when they are several).
    void Flush();
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

    /// The text of a document that is queued but not yet on disk, or null.
    const std::string* Pending(const std::string& fileName) const;
    bool HasPending() const { return !pending_.empty(); }

    /// From now on nothing is written in this run.
    void Lock() { locked_ = true; }
    bool Locked() const { return locked_; }

    /// The (file name, text) pairs of a journal left by a run that stopped in the middle of a
    /// batch, limited to the given names; a journal that cannot be read is set aside and logged.
    std::vector<std::pair<std::string, std::string>> ReadJournal(
        const std::vector<std::string>& allowedNames);

    /// Keeps a journal with entries that could not be used as a broken file, for inspection.
    void SetJournalAside(const std::string& reason);

  private:
    std::string PathOf(const std::string& fileName) const { return folder_ + "/" + fileName; }
    bool WriteJournal();
    void RemoveJournal();
    void Failed(const std::string& fileName, const std::string& reason);
    void Succeeded(const std::string& fileName);

    std::string folder_;
    Notice notice_;
    std::map<std::string, std::string> pending_;
    std::vector<std::string> writeOrder_;
    std::map<std::string, bool> failureLogged_;
    int batchDepth_ = 0;
    bool locked_ = false;
    bool journalOnDisk_ = false;
    bool noticeGiven_ = false;
};
