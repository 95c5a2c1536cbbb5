// The player state: the counters of the game in progress (player_info.cpp), the four saved
// documents and the picture lists built from them (player_documents.cpp), and the settlement
// of achieved tasks (player_settlement.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/link.h"
#include "engine/render.h"
#include "game/core/singleton.h"
#include "game/player/save_documents.h"
#include "game/player/save_queue.h"

class SoilItemData;

class playerInfo : public SingletonMono<playerInfo> {
  public:
    static constexpr const char* kTypeName = "playerInfo";

    // ---- counters of the game in progress ----
    int32_t stepNumber = 0;
    int32_t scoreNumber = 0;
    int32_t highestScore = 0;
    int32_t hammerNumber = 0;
    int32_t colorNumber = 0;
    int32_t moveNumber = 0;
    bool isSendJson = false;
    bool isOpenRank = false;
    int32_t equipMaxLevel = 11;
    // ---- saved documents ----
    TanskList tanskList;
    PlayerList playerList;
    OneEquipList oneEquipList;
    OtherEquipList otherEquipList;
    Player player;
    // ---- pictures unlocked ----
    std::vector<engine::SpritePtr> arrOneSprite;
    std::vector<OtherEquip> arrOtherSprite;

    int32_t StepNumber() const { return stepNumber; }
    void StepNumber(int32_t v) { stepNumber = v; }
    int32_t ScoreNumber() const { return scoreNumber; }
    void ScoreNumber(int32_t v) { scoreNumber = v; }
    int32_t HighestScore() const { return highestScore; }
    void HighestScore(int32_t v) { highestScore = v; }
    int32_t HammerNumber() const { return hammerNumber; }
    void HammerNumber(int32_t v) { hammerNumber = v; }
    int32_t ColorNumber() const { return colorNumber; }
    void ColorNumber(int32_t v) { colorNumber = v; }
    int32_t MoveNumber() const { return moveNumber; }
    void MoveNumber(int32_t v) { moveNumber = v; }
    bool IsSendJson() const { return isSendJson; }
    void IsSendJson(bool v) { isSendJson = v; }
    bool IsOpenRank() const { return isOpenRank; }
    void IsOpenRank(bool v) { isOpenRank = v; }
    int32_t EquipMaxLevel() const { return equipMaxLevel; }
    void EquipMaxLevel(int32_t v) { equipMaxLevel = v; }

    void Start() override;
    /// Writes whatever could not be written before.
    void OnApplicationQuit() override;

    // ---- game start and scoring ----
    void Init();
    void ResetData();
    void AddStepNumber();
    void AddScoreNumber();

    // ---- saved documents ----
    /// Writes a document to its file in the writable data folder (atomically).
    template <class Doc>
    void SaveObjectToJsonFile(const Doc& obj, const std::string& fileName);
    /// Reads a document; nothing when the file is absent or empty. A file that is not a valid
    /// document is moved aside (kept, with a suffix) and answers nothing too.
    template <class Doc>
    std::optional<Doc> LoadObjectFormJsonField(const std::string& fileName);

    /// Saves made between BeginSaves and EndSaves reach the disk together, all or nothing
    /// across files (a settlement and its reward). Batches nest.
    void BeginSaves() { saves_.BeginBatch(); }
    void EndSaves() { saves_.EndBatch(); }
    struct SaveBatch {
        explicit SaveBatch(playerInfo& p) : player(p) { player.BeginSaves(); }
        ~SaveBatch() { player.EndSaves(); }
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;
        playerInfo& player;
    };
    /// True while some save has not reached the disk (a failed write waiting to be retried).
    bool HasUnsavedDocuments() const { return saves_.HasPending(); }
    /// True when a document could not be read this run: nothing is written over the files.
    bool SavesLocked() const { return saves_.Locked(); }

    void SavePlayerList() { SaveObjectToJsonFile(playerList, PlayerList::kFileName); }
    void SaveTanskList() { SaveObjectToJsonFile(tanskList, TanskList::kFileName); }
    void SaveOneEquipList() { SaveObjectToJsonFile(oneEquipList, OneEquipList::kFileName); }
    void SaveOtherEquipList() { SaveObjectToJsonFile(otherEquipList, OtherEquipList::kFileName); }
    void LoadPlayerList();
    void LoadTanskList();
    void LoadOneEquipList();
    void LoadOtherEquipList();
    void AddDefusePlayerInfo();
    void AddDefuseTansk();
    void AddDefuseOneEquip();
    void AddDefuseOtherEquip();

    /// The first player record (the default record when the document has none).
    Player& GetPlayerData();
    std::vector<Task>& GetAllTaskListData() { return tanskList.data; }
    std::vector<OneEquip>& GetAllOneEquipListData() { return oneEquipList.data; }
    std::vector<OtherEquip>& GetAllOtherEquipListData() { return otherEquipList.data; }
    OneEquip* GetOneEquipByEquipID(int32_t equipID);
    OtherEquip* GetOtherEquipByEquipID(int32_t equipID);

    void ChangeTaskDataByTaskID(int32_t taskID, bool isOn, bool isOK);
    void ChangeOneEquipJsonData(int32_t equipID, const std::string& iconStr);
    void ChangeOtherEquipJsonDataToOpen(int32_t equipID, const std::string& iconStr);
    void ChangeOtherEquipJsonDataToMask(int32_t equipID, const std::string& iconStr);

    // ---- task conditions and settlement ----
    bool CompoundTenEquipByNumber(int32_t equipLevel, int32_t number) const {
        return equipLevel == number;
    }
    /// The tiles of the list whose level index + 1 is `level`.
    int32_t CountEquipOfLevel(const std::vector<engine::Link<SoilItemData>>& tiles,
                              int32_t level) const;
    bool CompoundOtherEquipByNumber(const std::vector<engine::Link<SoilItemData>>& matchFilled,
                                    int32_t number, int32_t level) const;
    bool ContinuousClearByNum(const std::vector<engine::Link<SoilItemData>>& finishmachingEquips,
                              int32_t time, int32_t number) const;
    bool ReachTargetScore(int32_t myScore, int32_t targetScore) const {
        return myScore >= targetScore;
    }
    bool ClearNumberReachNumber(int32_t myNumber, int32_t targetNumber) const {
        return myNumber == targetNumber;
    }
    void TaskCloseAnAccount();
    /// The highest level cap the stored progress gives: the stored record's, or the cap a
    /// settled task gave when that is higher (a settlement sets the cap rather than raising it,
    /// so a task settled late can leave the record below the cap a game was started with).
    int32_t UnlockedLevelCap();

    void CompoundOneEquipNumber();
    void CompoundOtherEquipNumber();
    const std::vector<engine::SpritePtr>& GetOneEquipSprite() const { return arrOneSprite; }
    const std::vector<OtherEquip>& GetAllOtherEquip() const { return arrOtherSprite; }

    // ---- skills ----
    bool isExistSkill() const { return hammerNumber > 0 || colorNumber > 0 || moveNumber > 0; }
    /// Raise a counter (at most 999) and make its skill button usable again.
    void AddHammerNumber(int32_t num);
    void AddColorNumber(int32_t num);
    void AddMoveNumber(int32_t num);
    /// Lower a counter (never below 0); at 0 its skill button stops taking presses.
    void ReduceHammerNumber(int32_t num);
    void ReduceColorNumber(int32_t num);
    void ReduceMoveNumber(int32_t num);
    enum class Skill { Hammer, Colour, Move };
    /// What the screens do when a skill's uses are added (usable) or run out (not): its button
    /// takes presses or stops. The screens register it (the skill bar), so that the player
    /// state calls no screen; without it only the counters change.
    using SkillUsable = std::function<void(Skill, bool usable)>;
    void OnSkillUsable(SkillUsable show) { skillUsable_ = std::move(show); }

  private:
    void PrepareSaves();
    void ReplayUnfinishedSaves();
    void LockSaves(const std::string& path, const std::string& reason);
    void ClampStoredPlayer();
    // Reads the document from its file, or makes the defaults and saves them.
    template <class Doc>
    void LoadOrMakeDefault(Doc& doc, void (playerInfo::*addDefaults)());
    void RaiseSkillNumbers();
    void AddSkillUses(int32_t& counter, int32_t num, Skill skill);
    void ReduceSkillUses(int32_t& counter, int32_t num, Skill skill);
    std::string DataPath(const std::string& fileName) const;

    SaveQueue saves_;
    SkillUsable skillUsable_;
};
