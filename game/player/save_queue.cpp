/*
 * Keeps the newest text of each document in pending_ until it is on disk. Stage stores a text and
 * calls Flush, which does nothing while a batch is open or the queue is locked; the EndBatch that
 * closes the outermost batch then writes everything together. When several texts wait, Flush first
 * puts them all in a journal, so an interrupted run can be completed from what ReadJournal
 * returns. A text leaves pending_ only after its own write succeeded, so every later Flush is also
 * a retry.
 */
#include "game/player/save_queue.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/json_depth.h"
#include "engine/log.h"

namespace {

// Four documents of at most a megabyte each, escaped.
constexpr std::uintmax_t kMaxJournalBytes = 16u << 20;

}  // namespace

// Once locked, the new text is dropped and not kept for later. Otherwise it replaces a waiting
// text of the same name, so two saves of one document inside a batch cost one write, of the second
// text.
void SaveQueue::Stage(const std::string& fileName, std::string text) {
    if (locked_) return;
    pending_[fileName] = std::move(text);
    Flush();
}

// With two nested batches the first call lowers the depth from 2 to 1 and Flush returns at once;
// the second reaches 0 and writes. The test keeps an unmatched call from pushing the depth below
// 0.
void SaveQueue::EndBatch() {
    if (batchDepth_ > 0) --batchDepth_;
    Flush();
}

// The pointer leads into pending_, so it must not be held across a Stage or Flush, which may
// replace or erase the text.
const std::string* SaveQueue::Pending(const std::string& fileName) const {
    const auto it = pending_.find(fileName);
    return it == pending_.end() ? nullptr : &it->second;
}

// One waiting text is written directly, without a journal, unless an earlier journal is still on
// disk: that one is then rewritten first, since it could otherwise bring back an older text.
void SaveQueue::Flush() {
    if (locked_ || batchDepth_ > 0) return;
    // Nothing waits, but an earlier attempt to delete the journal may have failed, so it is tried
    // again here.
    if (pending_.empty()) {
        RemoveJournal();
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        const std::string reason = "cannot create the data folder " + folder_ + ": " + ec.message();
        for (const auto& [name, text] : pending_)
            Failed(name, reason);
        return;
    }
    // Several documents belong together: the journal holds them all before any is replaced.
    const bool journaled = (pending_.size() > 1 || journalOnDisk_) && WriteJournal();
    // The names are copied first because the writing loop erases from pending_. Those in
    // writeOrder_ lead, the rest follow: with order A, B and C, B waiting, the result is B, C.
    std::vector<std::string> names;
    for (const auto& name : writeOrder_)
        if (pending_.count(name)) names.push_back(name);
    for (const auto& [name, text] : pending_)
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    for (const auto& name : names) {
        if (const auto error = engine::TryWriteFileAtomically(PathOf(name), pending_[name])) {
            Failed(name, *error);
            continue;
        }
        pending_.erase(name);
        Succeeded(name);
    }
    if (pending_.empty())
        RemoveJournal();
    else if (journaled)
        WriteJournal();  // what is left, so that a replay never brings back a written text
}

bool SaveQueue::WriteJournal() {
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const auto& [name, text] : pending_)
        files.push_back({{"name", name}, {"text", text}});
    const nlohmann::ordered_json doc{{"files", files}};
    if (const auto error = engine::TryWriteFileAtomically(PathOf(kJournalName), doc.dump())) {
        Failed(kJournalName, *error);
        return false;
    }
    // Set only once the file is in place; from here on Flush keeps the journal in step with
    // pending_ until RemoveJournal deletes it.
    journalOnDisk_ = true;
    Succeeded(kJournalName);
    return true;
}

void SaveQueue::RemoveJournal() {
    if (!journalOnDisk_) return;
    // A journal that stays behind holds only texts already written: replaying it is harmless,
    // and the next batch writes it anew.
    if (engine::RemoveFile(PathOf(kJournalName))) journalOnDisk_ = false;
}

// Logs the first failure of a file and stays quiet on repeats until Succeeded clears its mark. The
// player's notice has one flag for all files, which Succeeded leaves set.
void SaveQueue::Failed(const std::string& fileName, const std::string& reason) {
    if (!failureLogged_[fileName]) {
        failureLogged_[fileName] = true;
        engine::Log::Error("save file " + PathOf(fileName) + " could not be written (" + reason +
                           "); it is written again at the next save and at quit");
    }
    if (!noticeGiven_ && notice_) {
        noticeGiven_ = true;
        notice_("进度暂时无法保存，游戏会继续尝试");
    }
}

void SaveQueue::Succeeded(const std::string& fileName) {
    auto it = failureLogged_.find(fileName);
    if (it == failureLogged_.end() || !it->second) return;
    it->second = false;
    engine::Log::Write("save file " + PathOf(fileName) + " is written again");
}

// Only returns the entries and writes no document itself. The result is all or nothing: if the
// third entry is bad, the two good ones before it are dropped too.
std::vector<std::pair<std::string, std::string>> SaveQueue::ReadJournal(
    const std::vector<std::string>& allowedNames) {
    std::vector<std::pair<std::string, std::string>> entries;
    const std::string path = PathOf(kJournalName);
    const engine::FileRead read = engine::ReadFile(path, kMaxJournalBytes);
    using Outcome = engine::FileRead::Outcome;
    if (read.outcome == Outcome::Absent) return entries;
    if (read.outcome == Outcome::Unreadable) {
        engine::Log::Error("save journal " + path + " cannot be read (" + read.error +
                           "); it is left as it is");
        return entries;
    }
    // Set before the content is checked, so that a valid journal is later rewritten or removed by
    // Flush, and a refused one is known to SetJournalAside.
    journalOnDisk_ = true;
    auto refuse = [&](const std::string& reason) {
        SetJournalAside(reason);
        entries.clear();
        return entries;
    };
    if (read.outcome == Outcome::TooLarge) return refuse(read.error);
    if (engine::JsonNestingDepth(read.text) > engine::kJsonMaxNesting) return refuse("too deep");
    const auto doc = nlohmann::json::parse(read.text, nullptr, /*allow_exceptions=*/false);
    // A text that failed to parse gives a discarded value, which is not an object, so this test
    // catches it as well.
    if (!doc.is_object() || !doc.contains("files") || !doc["files"].is_array())
        return refuse("no \"files\" array");
    for (const auto& entry : doc["files"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            !entry.contains("text") || !entry["text"].is_string())
            return refuse("an entry without a name and a text");
        // Only the documents' own names: the journal never chooses a path.
        const std::string name = entry["name"].get<std::string>();
        if (std::find(allowedNames.begin(), allowedNames.end(), name) == allowedNames.end())
            return refuse("it names a file that is no save document");
        entries.emplace_back(name, entry["text"].get<std::string>());
    }
    return entries;
}

void SaveQueue::SetJournalAside(const std::string& reason) {
    const std::string path = PathOf(kJournalName);
    const engine::Aside aside = engine::MoveAside(path);
    // If the move failed, the flag stays true and a later Flush still replaces or removes the
    // journal.
    if (aside.error.empty()) journalOnDisk_ = false;
    engine::Log::Error("save journal " + path + " is not valid (" + reason + "); " +
                       aside.Describe());
}
