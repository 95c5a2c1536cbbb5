// The board: the grid of tiles and everything the board operations share (work lists, counters
// and flags), set-up and refill, taps, merging and upgrades, connected pictures, hints, skills
// and the board's task checks: the tiles, the animation and the timing, asking the board model
// (board_model.h) for the rules.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/render.h"
#include "engine/world.h"
#include "game/board/board_model.h"
#include "game/core/singleton.h"
#include "game/core/vocabulary.h"

class SoilItemData;
class SoilItemColor;

using SoilLink = engine::Link<SoilItemData>;

struct SoilPrefabs {
    SoilType type = SoilType::NULL_;
    engine::Template prefab;
};

/// Tile links indexed [x, y]; cell (x, y) is element x * yRow + y of the storage.
///
/// The grid also keeps the board model (the colour and the level of each cell's tile) in step
/// with every cell write and every change of a tile's colour or level, so the rules read the
/// model without reaching the tiles.
class SoilGrid : public engine::Linkable {
  public:
    /// The colour code of a cell whose tile has no colour behaviour (or of no tile).
    static constexpr int8_t kNoColour = BoardModel::kNoColour;

    void Allocate(int32_t cols, int32_t rows);
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < cols_ && y < rows_; }
    /// The tile of a cell inside the grid (none outside it).
    SoilItemData* At(int32_t x, int32_t y) const {
        return Inside(x, y) ? cells_[Index(x, y)].get() : nullptr;
    }
    SoilLink LinkAt(int32_t x, int32_t y) const {
        return Inside(x, y) ? cells_[Index(x, y)] : SoilLink{};
    }
    void Set(int32_t x, int32_t y, SoilLink tile);
    int32_t Cols() const { return cols_; }
    int32_t Rows() const { return rows_; }

    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(x) * static_cast<size_t>(rows_) + static_cast<size_t>(y);
    }
    size_t CellCount() const { return cells_.size(); }
    SoilItemData* AtIndex(size_t cell) const { return cells_[cell].get(); }
    const SoilLink& LinkAtIndex(size_t cell) const { return cells_[cell]; }
    /// The colour of the tile in a cell as ToInt of its colour; kNoColour without a live tile
    /// with a colour behaviour.
    int8_t ColourCode(size_t cell) const {
        return cells_[cell].get() ? model_.Colour(cell) : kNoColour;
    }
    /// The level index (ToInt of the equipment level) of a cell's tile; 0 without a live tile
    /// with a colour behaviour.
    int32_t LevelCode(size_t cell) const { return cells_[cell].get() ? model_.Level(cell) : 0; }
    /// The colours and levels of the cells; a tile destroyed in its cell has left it without
    /// colour.
    const BoardModel& Model() const { return model_; }
    /// Called when a tile's colour or level changed: the cell it was last put in follows.
    void Refresh(const SoilItemData& tile, const SoilItemColor& look);
    /// Called by a tile as it is destroyed: the cell it was last put in has no colour now.
    void Leave(const SoilItemData& tile);

  private:
    // Sets the colour and level of the cell a tile was last put in, if it still holds it.
    void Describe(const SoilItemData& tile, int8_t colour, int8_t level);

    int32_t cols_ = 0;
    int32_t rows_ = 0;
    std::vector<SoilLink> cells_;
    BoardModel model_;
};

class EliminateManager : public SingletonMono<EliminateManager> {
  public:
    static constexpr const char* kTypeName = "EliminateManager";

    int32_t xCol = 7;
    int32_t yRow = 9;
    float fillTime = 0.1f;
    std::vector<SoilPrefabs> arrSoilPrefabs;
    SoilGrid arrSoil;
    std::map<SoilType, engine::Template> dictSoilPrefab;
    SoilLink hitSoil;
    // The search's work lists: MathSoil runs the model's search, which keeps them as cells;
    // they hold tiles only after one of its steps was run on its own (RowMath and the others).
    std::vector<SoilLink> matchRowEquip;
    std::vector<SoilLink> matchColEquip;
    std::vector<SoilLink> finishmachingEquips;
    std::vector<SoilLink> matchTenClassEquip;
    std::vector<SoilLink> matchFilled;
    bool isFill = false;
    int32_t minEquipIndex = 0;
    int32_t maxEquipIndex = 0;
    int32_t clearSoilNumber = 0;
    int32_t addEquipIndex = 0;
    int32_t cureentEquipIndex = 0;
    float equipTime = 0.2f;
    bool isPlayEquipAni = false;
    engine::Link<engine::GameObject> levelTextPref;
    bool isCoalesce = false;
    bool isUsingSkills = false;
    int32_t skillIndex = 0;
    SoilLink pressedSoil;
    SoilLink enteredSoil;
    int32_t guidanceIndex = 0;
    int32_t whiteSoilNumber = 0;
    std::map<std::string, engine::SpritePtr> dictBrownSprite;
    std::map<std::string, engine::SpritePtr> dicGreen_LightSprite;
    std::map<std::string, engine::SpritePtr> dicGreen_BottleSprite;
    std::map<std::string, engine::SpritePtr> dicYellowSprite;
    std::map<std::string, engine::SpritePtr> dicWhiteSprite;

    void Awake() override;
    /// The per-frame touch poll: a touch that begins while the game is not paused runs the tap
    /// and then the skill pick, in the same frame.
    void Update() override;

    engine::Vec3 CorrectPosition(int32_t x, int32_t y) const;

    // ---- set-up and refill ----
    void Init();
    /// Loads the five maps of connected pictures (new maps replace the old ones), as Init does.
    void LoadPictureMaps();
    void CreatEmpty();
    SoilItemData* CreatNewSoil(int32_t x, int32_t y, SoilType type);
    std::vector<engine::SpritePtr> LoadSoilSprite(const std::string& path);
    void StartFill();
    engine::Sequence AllFill();
    bool Fill();
    bool ClearAllMatchSoil();
    /// Switch the hit box of every tile with a colour behaviour on (off); placeholders are skipped.
    void OpenAllCollider();
    void CloseAllCollider();
    void ClearAllSoil();
    void SaveFillListData();

    // ---- tap and group search ----
    void RayHitEquipPoint();
    void HitAffter();
    /// The group of a tile (the model's search from its cell, with its own colour), left in
    /// finishmachingEquips; none, with hitSoil cleared, when it has no group.
    std::vector<SoilLink>* MathSoil(SoilItemData* equip, int32_t newX, int32_t newY);
    // The search's steps one at a time, on the board's search in progress; MathSoil takes them
    // all at once.
    void RowMath(SoilItemData* soil, int32_t newX, int32_t newY);
    void ColMath(SoilItemData* soil, int32_t newX, int32_t newY);
    void T_and_L_RowLookFor(SoilItemData* soil, int32_t newX, int32_t newY);
    void T_and_L_ColLookFor(SoilItemData* soil, int32_t newX, int32_t newY);
    bool ClearSoil(int32_t x, int32_t y);
    /// World position of the tapped tile; the board's position when there is none.
    engine::Vec3 GetHitSoil() const;
    /// The equipment picture shown by the tile whose removal starts at world position v, or
    /// none: the flying copy of a removed tile shows what the tile showed (its skin).
    engine::SpritePtr ShownEquipPictureOfClearingTileAt(engine::Vec3 v) const;
    void ClearHitSoil() { hitSoil.reset(); }

    // ---- merge and upgrade ----
    void EquipmentRating();
    void ChangeEquipSprite();
    engine::Sequence UpdateEquipClass();
    /// Match-size bonus of a group of n tiles.
    static int32_t SizeBonus(size_t n) { return ::SizeBonus(n); }

    // ---- connected pictures and game-over test ----
    void DetectionSoilCoalesce();
    bool GameOverDetection() const;

    // ---- hints ----
    void GetTenSoilTipGradualChange();
    void PlayTenSoilTipGradualChange();
    void StopTenSoilTipGradualChange();
    bool IsExistSoilByColortype(ColorType color) const;

    // ---- skills ----
    void SkillsToChoose();
    bool UserSkill();
    bool Skill_Hammer(SoilItemData* enteredSoil);
    bool Skill_Color(SoilItemData* enteredSoil, SoilItemData* pressedSoil);
    bool Skill_Move(SoilItemData* enteredSoil, SoilItemData* pressedSoil);
    static bool IsFriend(const SoilItemData* soil01, const SoilItemData* soil02);
    void ClearSoilInfo();

    // ---- task checks ----
    void TenEquipDetection();
    void OtherEquipDetection();
    void ContinuousClearDetection();
    void ContinousClearScore();
    void ContinousClearNumber();
    void ContinousAllTask();

    /// Whether a refill or an upgrade sequence of the board is running.
    bool IsBusy() const;

    bool IsFill() const { return isFill; }
    void IsFill(bool v) { isFill = v; }
    bool IsCoalesce() const { return isCoalesce; }
    void IsCoalesce(bool v) { isCoalesce = v; }
    bool IsUsingSkills() const { return isUsingSkills; }
    void IsUsingSkills(bool v) { isUsingSkills = v; }
    int32_t SkillIndex() const { return skillIndex; }
    void SkillIndex(int32_t v) { skillIndex = v; }
    bool IsPlayEquipAni() const { return isPlayEquipAni; }
    int32_t ClearNumber() const { return clearSoilNumber; }
    void ClearNumber(int32_t v) { clearSoilNumber = v; }
    int32_t GuidanceIndex() const { return guidanceIndex; }
    int32_t WhiteSoilNumber() const { return whiteSoilNumber; }
    void WhiteSoilNumber(int32_t v) { whiteSoilNumber = v; }
    /// The largest group merged in one tap this game that is no larger than `limit`, 0 when
    /// none: the one-tap tasks need exactly their number, so a larger group brings none closer.
    int32_t LargestGroupUpTo(int32_t limit) const;
    /// A new game: no group merged yet.
    void ForgetMergedGroups() { mergedGroupSizes_.clear(); }

  private:
    std::set<int32_t> mergedGroupSizes_;  // the sizes merged in one tap this game
    // Stops the board's own sequences and forgets the move in progress (a restart mid-move).
    void AbortMoveInProgress();
    // The links of the search's lists into the board's three lists.
    void ShowSearchLists();
    std::map<std::string, engine::SpritePtr>* PictureMapOf(ColorType color);

    // The search's work lists and the hint set as cells, kept so that neither allocates anew.
    GroupSearch search_;
    std::vector<size_t> hintCells_;
    engine::SequenceHandle fillSequence_;
    engine::SequenceHandle upgradeSequence_;
};
