// The board: the grid of tiles and everything the board operations share (work lists, counters
// and flags), set-up and refill, taps and the group search, merging and upgrades, connected
// pictures, hints, skills and the board's task checks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/render.h"
#include "engine/world.h"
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
/// The grid also keeps the colour and the level of each cell's tile in dense arrays, in step
/// with every cell write and every change of a tile's colour or level, so the group search and
/// the whole-board scans read them without reaching the tiles.
class SoilGrid : public engine::Linkable {
  public:
    /// The colour code of a cell whose tile has no colour behaviour (or of no tile).
    static constexpr int8_t kNoColour = -2;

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
    int8_t ColourCode(size_t cell) const { return cells_[cell].get() ? colours_[cell] : kNoColour; }
    /// Whether a cell holds a live tile of the given colour code (not kNoColour); a tile
    /// destroyed in its cell has left its colour there as kNoColour.
    bool HasColour(size_t cell, int8_t colour) const { return colours_[cell] == colour; }
    /// The level index (ToInt of the equipment level) of a cell's tile; 0 without a live tile
    /// with a colour behaviour.
    int32_t LevelCode(size_t cell) const { return cells_[cell].get() ? levels_[cell] : 0; }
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
    std::vector<int8_t> colours_;
    std::vector<int8_t> levels_;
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
    std::vector<SoilLink>* MathSoil(SoilItemData* equip, int32_t newX, int32_t newY);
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
    static int32_t SizeBonus(size_t n);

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

  private:
    // Stops the board's own sequences and forgets the move in progress (a restart mid-move).
    void AbortMoveInProgress();
    // One-dimensional walk from a cell along (dx, dy) while the cells hold tiles of the given
    // colour (gold and tiles without colour join nothing); calls reached(cell, x, y) for each.
    template <class F>
    void Walk(int32_t fx, int32_t fy, int8_t colour, int32_t dx, int32_t dy, F reached) const;
    // One of the two work lists of the group search with what the search keeps beside it: the
    // cell each entry was found in, a membership mark per cell (so each test is constant time)
    // and a mark per cell walked from along the list's axis. A run (the stretch of joining
    // tiles along a row or a column) walked once in a search adds nothing when walked again:
    // every tile of it is then in a list already, so no run is walked twice.
    struct ListCell {
        int32_t x, y;
    };
    struct WorkList {
        std::vector<SoilLink>* tiles;  // matchRowEquip or matchColEquip
        std::vector<ListCell> cells;
        std::vector<uint32_t> in, walked;
        uint32_t stamp = 1;
    };
    // A list's axis, fixed where the code is compiled so the walks cost no more than written
    // out by hand.
    enum class Axis { Row, Col };
    template <Axis A>
    WorkList& ListOf() {
        return A == Axis::Row ? rows_ : cols_;
    }
    void MarkListsAsTheyAre();
    void MarkList(WorkList& list);
    bool In(const WorkList& list, size_t cell) const { return list.in[cell] == list.stamp; }
    bool InGroup(size_t cell) const { return group_[cell] == groupStamp_; }
    void Add(WorkList& list, size_t cell, int32_t x, int32_t y, SoilLink tile);
    void AddGroup(size_t cell, const SoilLink& tile);
    void Empty(WorkList& list);
    void EmptyGroup();
    // The run through the start tile along an axis; a run of two or more is the group.
    template <Axis A>
    void StartRun(SoilItemData* soil);
    // The tiles of a list from a position on join the group, unless they are in it already.
    void JoinGroup(const WorkList& list, size_t from);
    // The run along an axis through a tile of the other list; what is new joins both.
    template <Axis A>
    void LookAcross(int32_t x, int32_t y);
    // Each tile of the list of an axis looks across into the other list; then it is emptied.
    template <Axis A>
    void Round();
    void WidenRowFirst();
    void WidenColFirst();
    std::map<std::string, engine::SpritePtr>* PictureMapOf(ColorType color);
    const std::vector<size_t>& InLevelOrder(int32_t min, int32_t max,
                                            std::vector<size_t>& order) const;

    WorkList rows_{&matchRowEquip, {}, {}, {}};
    WorkList cols_{&matchColEquip, {}, {}, {}};
    std::vector<uint32_t> group_;  // membership marks of finishmachingEquips
    uint32_t groupStamp_ = 1;
    uint32_t searchStamp_ = 1;        // what the walked marks of this search hold
    std::vector<size_t> groupCells_;  // the cell of each tile of finishmachingEquips
    engine::SequenceHandle fillSequence_;
    engine::SequenceHandle upgradeSequence_;
};
