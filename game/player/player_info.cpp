#include "game/player/player_info.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/board/eliminate_manager.h"
#include "game/board/soil_item.h"
#include "game/config/config_manager.h"
#include "game/config/csv_table.h"
#include "game/core/counts.h"
#include "game/events/event_manager.h"
#include "game/player/const_manager.h"
#include "game/services/debug_manager.h"
#include "game/ui/panel_buttom.h"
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

// ---- game start and scoring ----

void playerInfo::Init() {
    CompoundOtherEquipNumber();
    EliminateManager::Instance()->WhiteSoilNumber(0);
    stepNumber = 0;
    scoreNumber = 0;
    const Player& p = GetPlayerData();
    hammerNumber = p.hammerNumber;
    colorNumber = p.colorNumber;
    moveNumber = p.moveNumber;
    equipMaxLevel = p.equipMaxLevel;
    RaiseSkillNumbers();
    EventManager::Instance()->OnTriggerEventSetStepNumberText(stepNumber);
    EventManager::Instance()->OnTriggerEventSetCurrentScoreMenu(scoreNumber);
}

void playerInfo::ResetData() {
    EliminateManager::Instance()->WhiteSoilNumber(0);
    stepNumber = 0;
    scoreNumber = 0;
    const Player& p = GetPlayerData();
    hammerNumber = p.hammerNumber;
    colorNumber = p.colorNumber;
    moveNumber = p.moveNumber;
    equipMaxLevel = p.equipMaxLevel;
    CompoundOneEquipNumber();
    CompoundOtherEquipNumber();
    EventManager::Instance()->OnTriggerEventSetStepNumberText(stepNumber);
    EventManager::Instance()->OnTriggerEventSetCurrentScoreMenu(scoreNumber);
    RaiseSkillNumbers();
}

void playerInfo::AddStepNumber() {
    stepNumber = counts::AddSaturating(stepNumber, 1);
    EventManager::Instance()->OnTriggerEventSetStepNumberText(stepNumber);
}

void playerInfo::AddScoreNumber() {
    scoreNumber = counts::AddSaturating(scoreNumber, ConstManager::DefultAddScore);
    EventManager::Instance()->OnTriggerEventSetCurrentScoreMenu(scoreNumber);
}

void playerInfo::RaiseSkillNumbers() {
    EventManager::Instance()->OnTriggerEventSetSkillNumberData(
        std::to_string(hammerNumber), std::to_string(colorNumber), std::to_string(moveNumber));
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

// ---- task conditions and settlement ----

bool playerInfo::CompoundOtherEquipByNumber(
    const std::vector<engine::Link<SoilItemData>>& matchFilled, int32_t number,
    int32_t level) const {
    int32_t count = 0;
    for (const auto& link : matchFilled) {
        const SoilItemData* tile = link.get();
        const SoilItemColor* color = tile ? tile->SoilItemColorCommponent() : nullptr;
        if (color && ToInt(color->EquipColor()) + 1 == level) ++count;
    }
    return count == number;
}

bool playerInfo::ContinuousClearByNum(
    const std::vector<engine::Link<SoilItemData>>& finishmachingEquips, int32_t /*time*/,
    int32_t number) const {
    return static_cast<int32_t>(finishmachingEquips.size()) == number;
}

void playerInfo::TaskCloseAnAccount() {
    SaveBatch batch(*this);  // the rewards and the settled flags reach the disk together
    const auto rows = ConfigManager::Instance()->GetAllTaskInfoData();
    // Records and rows pair by position; a file made under a shorter or longer table pairs
    // only as far as both go.
    const size_t count = std::min(rows.size(), tanskList.data.size());
    for (size_t i = 0; i < count; ++i) {
        const Task& record = tanskList.data[i];
        if (!record.isAchieveTansk || record.isOK) continue;
        const TaskInfoCfg& row = *rows[i];
        if (row.CompoundEquipLevel() != 0) {
            Player& stored = GetPlayerData();
            // Kept within the levels that exist and the uses a counter holds, without overflow.
            const std::string task = "task " + std::to_string(row.ID()) + " ";
            if (row.ID() <= 1010) {
                stored.equipMaxLevel = counts::LevelCapFromUnlockLevel(row.UnlockLevelEquip(),
                                                                       task + "UnlockLevelEquip");
            } else {
                stored.hammerNumber = counts::AddSkillUsesCapped(
                    stored.hammerNumber, row.SkillHammerNumber(), task + "SkillHammerNumber");
                stored.colorNumber = counts::AddSkillUsesCapped(
                    stored.colorNumber, row.SkillColorNumber(), task + "SkillColorNumber");
                stored.moveNumber = counts::AddSkillUsesCapped(
                    stored.moveNumber, row.SkillMoveNumber(), task + "SkillMoveNumber");
            }
        } else if (row.ContinuousNumber() != 0) {
            ChangeOneEquipJsonData(row.UnlockSkinID(), row.ChickenSkinIcon());
        } else if (row.TargetScore() != 0 || row.ClearNum() != 0) {
            ChangeOtherEquipJsonDataToOpen(row.UnlockSkinID(), row.EquipSkinIcon());
        } else {
            continue;  // nothing selects a reward: it stays achieved and unsettled
        }
        ChangeTaskDataByTaskID(row.ID(), true, true);
    }
    SavePlayerList();
}

int32_t playerInfo::UnlockedLevelCap() {
    int32_t cap = GetPlayerData().equipMaxLevel;
    const auto rows = ConfigManager::Instance()->GetAllTaskInfoData();
    const size_t count = std::min(rows.size(), tanskList.data.size());
    for (size_t i = 0; i < count; ++i) {
        const TaskInfoCfg& row = *rows[i];
        // The rows whose settlement sets the cap, as TaskCloseAnAccount chooses them.
        if (tanskList.data[i].isOK && row.CompoundEquipLevel() != 0 && row.ID() <= 1010)
            cap = std::max(cap, counts::LevelCapFromUnlockLevel(row.UnlockLevelEquip()));
    }
    return cap;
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

// ---- skills ----

namespace {

PanelButtom* SkillBar() {
    return UIMangger::Instance()->panelButton.get();
}

}  // namespace

// Adding uses makes the skill's button usable again; the counter stops at 999.
void playerInfo::AddSkillUses(int32_t& counter, int32_t num, void (PanelButtom::*open)()) {
    if (auto* bar = SkillBar()) (bar->*open)();
    counter = counts::AddSkillUsesCapped(counter, num);
    RaiseSkillNumbers();
}

// Spending the last use makes the skill's button stop taking presses; never below 0.
void playerInfo::ReduceSkillUses(int32_t& counter, int32_t num, void (PanelButtom::*close)()) {
    // Taken as a sum, so that a negative num cannot overflow it.
    counter =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{counter} - num, 0, counts::kMaxSkillUses));
    if (counter <= 0) {
        if (auto* bar = SkillBar()) (bar->*close)();
        counter = 0;
    }
    RaiseSkillNumbers();
}

void playerInfo::AddHammerNumber(int32_t num) {
    AddSkillUses(hammerNumber, num, &PanelButtom::OpenHammerInteractable);
}
void playerInfo::AddColorNumber(int32_t num) {
    AddSkillUses(colorNumber, num, &PanelButtom::OpenColorInteractable);
}
void playerInfo::AddMoveNumber(int32_t num) {
    AddSkillUses(moveNumber, num, &PanelButtom::OpenMoveInteractable);
}
void playerInfo::ReduceHammerNumber(int32_t num) {
    ReduceSkillUses(hammerNumber, num, &PanelButtom::CloseHammerInteractable);
}
void playerInfo::ReduceColorNumber(int32_t num) {
    ReduceSkillUses(colorNumber, num, &PanelButtom::CloseColorInteractable);
}
void playerInfo::ReduceMoveNumber(int32_t num) {
    ReduceSkillUses(moveNumber, num, &PanelButtom::CloseMoveInteractable);
}
