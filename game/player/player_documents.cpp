// The player state's four documents: read at start (after the journal of an unfinished run is
// written), made from the tables when absent, changed record by record and saved through the
// save queue; and the picture lists built from them.
#include "game/player/player_info.h"

#include <algorithm>
#include <cstdint>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/config/config_manager.h"
#include "game/config/csv_table.h"
#include "game/core/counts.h"
#include "game/player/const_manager.h"
#include "game/services/debug_manager.h"
#include "game/ui/ui_mangger.h"

namespace {

void Debug(const std::string& line) {
    DebugManager::Instance()->MyDebug(line);
}

// The tables make documents of a few kilobytes; anything far past that is no save of ours, and
// reading it again at every game start would stall the game.
constexpr std::uintmax_t kMaxDocumentBytes = 1u << 20;

const std::vector<std::string>& DocumentNames() {
    static const std::vector<std::string> names = {PlayerList::kFileName, OneEquipList::kFileName,
                                                   OtherEquipList::kFileName, TanskList::kFileName};
    return names;
}

// What is wrong with a journal's text for the document at path, or nothing. The journal holds
// texts the game wrote for that very file: whole documents of its type, with the records of the
// file they replace (when that file reads) and no task progress taken back.
template <class Doc>
std::optional<std::string> JournalTextFault(const std::string& path, const std::string& text) {
    Doc doc;
    std::string reason;
    if (save::Parse(text, doc, reason, /*whole=*/true) != save::ReadStatus::Ok)
        return reason.empty() ? std::string("an empty text") : reason;
    const engine::FileRead read = engine::ReadFile(path, kMaxDocumentBytes);
    Doc onDisk;
    if (!read.Ok() || save::Parse(read.text, onDisk, reason) != save::ReadStatus::Ok)
        return std::nullopt;
    return save::Follows(onDisk, doc);
}

std::optional<std::string> JournalTextFault(const std::string& folder, const std::string& fileName,
                                            const std::string& text) {
    const std::string path = folder + "/" + fileName;
    if (fileName == PlayerList::kFileName) return JournalTextFault<PlayerList>(path, text);
    if (fileName == TanskList::kFileName) return JournalTextFault<TanskList>(path, text);
    if (fileName == OneEquipList::kFileName) return JournalTextFault<OneEquipList>(path, text);
    if (fileName == OtherEquipList::kFileName) return JournalTextFault<OtherEquipList>(path, text);
    return "no save document";
}

void ShowNotice(const std::string& text) {
    UIMangger::Instance()->ShowNotice(text);
}

// Stored numbers outside the game's ranges are brought into them, and the log says so.
void ClampStored(const char* name, int32_t& value, int32_t lo, int32_t hi) {
    const int32_t clamped = std::clamp(value, lo, hi);
    if (clamped == value) return;
    engine::Log::Write(std::string("save file ") + PlayerList::kFileName + ": " + name + " " +
                       std::to_string(value) + " is out of range, clamped to " +
                       std::to_string(clamped));
    value = clamped;
}

}  // namespace

void playerInfo::Start() {
    PrepareSaves();
    if (world().files().WritableDirHeldElsewhere()) {
        // Another copy of the game owns the folder (the log says so): its journal is its own.
        saves_.Lock();
        ShowNotice("游戏已在另一个窗口中运行，本次进度不会保存");
    } else {
        ReplayUnfinishedSaves();
    }
    LoadPlayerList();
    LoadTanskList();
    LoadOneEquipList();
    LoadOtherEquipList();
    CompoundOneEquipNumber();
}

void playerInfo::OnApplicationQuit() {
    saves_.Flush();
}

// ---- saved documents ----

std::string playerInfo::DataPath(const std::string& fileName) const {
    return world().files().WritableDir() + "/" + fileName;
}

void playerInfo::PrepareSaves() {
    saves_.SetFolder(world().files().WritableDir());
    saves_.SetWriteOrder(DocumentNames());
    saves_.OnFailureNotice(ShowNotice);
}

// A run that stopped in the middle of a settlement left its documents in the journal: they are
// written now, before anything is read.
void playerInfo::ReplayUnfinishedSaves() {
    const auto entries = saves_.ReadJournal(DocumentNames());
    for (const auto& [name, text] : entries) {
        if (const auto fault = JournalTextFault(world().files().WritableDir(), name, text)) {
            saves_.SetJournalAside("its text for " + name + " is no valid document: " + *fault);
            return;
        }
    }
    if (!entries.empty())
        engine::Log::Write("finishing the saves that an earlier run left unfinished (" +
                           std::to_string(entries.size()) + " files)");
    SaveBatch batch(*this);  // at its end the journal is written over or removed
    for (const auto& [name, text] : entries)
        saves_.Stage(name, text);
}

void playerInfo::LockSaves(const std::string& path, const std::string& reason) {
    if (saves_.Locked()) return;
    saves_.Lock();
    engine::Log::Error("save file " + path + " cannot be read (" + reason +
                       "); playing with the defaults, and no save file is written in this run so "
                       "that none is overwritten");
    ShowNotice("存档无法读取，本次进度不会保存");
}

template <class Doc>
void playerInfo::SaveObjectToJsonFile(const Doc& obj, const std::string& fileName) {
    const std::string path = DataPath(fileName);
    Debug("json路径：" + path);
    saves_.SetFolder(world().files().WritableDir());
    saves_.Stage(fileName, save::Serialize(obj));
}

template <class Doc>
std::optional<Doc> playerInfo::LoadObjectFormJsonField(const std::string& fileName) {
    const std::string path = DataPath(fileName);
    Debug("Json路径：" + path);
    Doc doc;
    std::string reason;
    // A save still waiting to reach the disk is newer than the file.
    if (const std::string* pending = saves_.Pending(fileName)) {
        if (save::Parse(*pending, doc, reason) == save::ReadStatus::Ok) return doc;
        return std::nullopt;
    }
    const engine::FileRead read = engine::ReadFile(path, kMaxDocumentBytes);
    using Outcome = engine::FileRead::Outcome;
    switch (read.outcome) {
        case Outcome::Absent:
            return std::nullopt;
        case Outcome::Unreadable:
            LockSaves(path, read.error);
            return std::nullopt;
        case Outcome::TooLarge:
            reason = "far larger than a save can be: " + read.error;
            break;
        case Outcome::Ok:
            switch (save::Parse(read.text, doc, reason)) {
                case save::ReadStatus::Ok:
                    return doc;
                case save::ReadStatus::Absent:
                    return std::nullopt;
                case save::ReadStatus::Invalid:
                    break;
            }
            break;
    }
    // Never lose what a player earned: keep the unreadable file beside the new one.
    const std::string kept = world().files().WritableDirHeldElsewhere()
                                 ? "left as it is"
                                 : engine::MoveAside(path).Describe();
    engine::Log::Write("save file " + path + " is not a valid document (" + reason + "); " + kept +
                       "; starting from the defaults");
    return std::nullopt;
}

template <class Doc>
void playerInfo::LoadOrMakeDefault(Doc& doc, void (playerInfo::*addDefaults)()) {
    if (auto read = LoadObjectFormJsonField<Doc>(Doc::kFileName)) {
        doc = std::move(*read);
        return;
    }
    doc = {};
    (this->*addDefaults)();
}

void playerInfo::LoadPlayerList() {
    LoadOrMakeDefault(playerList, &playerInfo::AddDefusePlayerInfo);
    ClampStoredPlayer();
}

void playerInfo::ClampStoredPlayer() {
    for (Player& p : playerList.data) {
        ClampStored("equipMaxLevel", p.equipMaxLevel, 0, counts::kMaxLevelIndex);
        ClampStored("hammerNumber", p.hammerNumber, 0, counts::kMaxSkillUses);
        ClampStored("colorNumber", p.colorNumber, 0, counts::kMaxSkillUses);
        ClampStored("moveNumber", p.moveNumber, 0, counts::kMaxSkillUses);
    }
}

void playerInfo::LoadTanskList() {
    LoadOrMakeDefault(tanskList, &playerInfo::AddDefuseTansk);
}
void playerInfo::LoadOneEquipList() {
    LoadOrMakeDefault(oneEquipList, &playerInfo::AddDefuseOneEquip);
}
void playerInfo::LoadOtherEquipList() {
    LoadOrMakeDefault(otherEquipList, &playerInfo::AddDefuseOtherEquip);
}

void playerInfo::AddDefusePlayerInfo() {
    player =
        Player{10, ConstManager::HammerNumber, ConstManager::ColorNumber, ConstManager::MoveNumber};
    playerList.data.push_back(player);
    SavePlayerList();
}

void playerInfo::AddDefuseTansk() {
    for (const auto& row : ConfigManager::Instance()->GetAllTaskInfoData())
        tanskList.data.push_back(Task{row->ID(), false, false});
    SaveTanskList();
    Debug("任务json数量为：" + std::to_string(tanskList.data.size()));
}

void playerInfo::AddDefuseOneEquip() {
    const auto rows = ConfigManager::Instance()->GetAllEquipInfoData();
    if (!rows.empty())
        oneEquipList.data.push_back(
            OneEquip{rows[0]->ID(), rows[0]->EquipName(), rows[0]->EquipIcon()});
    SaveOneEquipList();
}

void playerInfo::AddDefuseOtherEquip() {
    const auto rows = ConfigManager::Instance()->GetAllEquipInfoData();
    for (size_t k = 1; k < rows.size(); ++k) {
        OtherEquip rec{rows[k]->ID(), rows[k]->EquipName(), {}};
        // Levels Two to Eleven start with their first skin unlocked and selected.
        const bool firstOpen = k <= 10;
        bool first = true;
        for (auto& icon : config::Split(rows[k]->EquipIcon(), '|')) {
            const bool on = firstOpen && first;
            rec.otherEquipStruct.push_back(OtherEquipStruct{std::move(icon), on, on});
            first = false;
        }
        otherEquipList.data.push_back(std::move(rec));
    }
    SaveOtherEquipList();
}

Player& playerInfo::GetPlayerData() {
    return playerList.data.empty() ? player : playerList.data.front();
}

OneEquip* playerInfo::GetOneEquipByEquipID(int32_t equipID) {
    for (auto& e : oneEquipList.data)
        if (e.equipID == equipID) return &e;
    return nullptr;
}

OtherEquip* playerInfo::GetOtherEquipByEquipID(int32_t equipID) {
    for (auto& e : otherEquipList.data)
        if (e.equipID == equipID) return &e;
    return nullptr;
}

void playerInfo::ChangeTaskDataByTaskID(int32_t taskID, bool isOn, bool isOK) {
    for (auto& t : tanskList.data) {
        if (t.tanskID != taskID) continue;
        t.isAchieveTansk = isOn;
        t.isOK = isOK;
    }
    SaveTanskList();
}

void playerInfo::ChangeOneEquipJsonData(int32_t equipID, const std::string& iconStr) {
    for (auto& e : oneEquipList.data)
        if (e.equipID == equipID) e.equipIcon += "&" + iconStr;
    SaveOneEquipList();
}

void playerInfo::ChangeOtherEquipJsonDataToOpen(int32_t equipID, const std::string& iconStr) {
    bool changed = false;
    for (auto& e : otherEquipList.data) {
        if (e.equipID != equipID) continue;
        for (auto& s : e.otherEquipStruct) {
            if (s.equipIcon != iconStr) continue;
            s.isOpen = true;
            changed = true;
            break;
        }
    }
    if (changed) SaveOtherEquipList();
}

void playerInfo::ChangeOtherEquipJsonDataToMask(int32_t equipID, const std::string& iconStr) {
    for (auto& e : otherEquipList.data) {
        if (e.equipID != equipID) continue;
        for (auto& s : e.otherEquipStruct)
            s.isMask = s.equipIcon == iconStr;
    }
    SaveOtherEquipList();
}

void playerInfo::CompoundOneEquipNumber() {
    arrOneSprite.clear();
    const auto& folder = world().resources().LoadSprites("1");
    const OneEquip* record = GetOneEquipByEquipID(ConstManager::EquipStartIndex);
    if (!record) return;
    for (const auto& name : config::Split(record->equipIcon, '&')) {
        for (const auto& sprite : folder) {
            if (sprite->name != name) continue;
            if (std::find(arrOneSprite.begin(), arrOneSprite.end(), sprite) == arrOneSprite.end())
                arrOneSprite.push_back(sprite);
        }
    }
}

void playerInfo::CompoundOtherEquipNumber() {
    arrOtherSprite.clear();
    if (auto doc = LoadObjectFormJsonField<OtherEquipList>(OtherEquipList::kFileName))
        arrOtherSprite = std::move(doc->data);
}

// The inline savers of player_info.h and the other files of the player state use these.
template void playerInfo::SaveObjectToJsonFile(const PlayerList&, const std::string&);
template void playerInfo::SaveObjectToJsonFile(const TanskList&, const std::string&);
template void playerInfo::SaveObjectToJsonFile(const OneEquipList&, const std::string&);
template void playerInfo::SaveObjectToJsonFile(const OtherEquipList&, const std::string&);
template std::optional<PlayerList> playerInfo::LoadObjectFormJsonField(const std::string&);
template std::optional<TanskList> playerInfo::LoadObjectFormJsonField(const std::string&);
template std::optional<OneEquipList> playerInfo::LoadObjectFormJsonField(const std::string&);
template std::optional<OtherEquipList> playerInfo::LoadObjectFormJsonField(const std::string&);
