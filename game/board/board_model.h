// The board's rules over plain values: the colour and the level of every cell, and what follows
// from them alone: the group of a cell, the rating and the upgrade target of a merge, the names
// of the connected pictures, the hint set, the new tiles of a refill and the game-over test.
// No scene objects and no singletons: EliminateManager keeps the tiles, the animation and the
// timing, keeps this model in step with its tiles (through SoilGrid) and asks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/core/vocabulary.h"

/// Uniform integers, drawn in the order the rules ask for them; the game feeds the engine's
/// random numbers through it, so a seed gives the same boards.
class RandomStream {
  public:
    virtual ~RandomStream() = default;
    /// Uniform integer in [minInclusive, maxExclusive); minInclusive for an empty range.
    virtual int32_t Range(int32_t minInclusive, int32_t maxExclusive) = 0;
};

class GroupSearch;

/// The colour and level of each cell, indexed [x, y] like the grid: cell (x, y) is element
/// x * Rows() + y.
class BoardModel {
  public:
    /// The colour of a cell whose tile has no colour behaviour (a placeholder), or of no tile.
    static constexpr int8_t kNoColour = -2;
    /// The level index a merge must reach to turn a normal tile white (Ten).
    static constexpr int32_t kWhiteLevel = 9;
    /// The level index of a tile that turns gold with the smallest target (Eleven).
    static constexpr int32_t kGoldLevel = 10;
    /// From this step count on, new tiles may be yellow.
    static constexpr int32_t kYellowSteps = 50;

    BoardModel() = default;
    /// A board of the given size whose cells have no colour (negative sizes count as 0).
    BoardModel(int32_t cols, int32_t rows);

    int32_t Cols() const { return cols_; }
    int32_t Rows() const { return rows_; }
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < cols_ && y < rows_; }
    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(x) * static_cast<size_t>(rows_) + static_cast<size_t>(y);
    }
    size_t CellCount() const { return colours_.size(); }

    /// ToInt of the colour of a cell's tile, or kNoColour.
    int8_t Colour(size_t cell) const { return colours_[cell]; }
    /// The level index (ToInt of the equipment level) of a cell's tile; 0 without colour.
    int32_t Level(size_t cell) const { return levels_[cell]; }
    /// A cell's tile: its colour and level as ToInt gives them; kNoColour and 0 for none.
    void Set(size_t cell, int8_t colour, int8_t level) {
        colours_[cell] = colour;
        levels_[cell] = level;
    }
    void SetColour(int32_t x, int32_t y, ColorType c) {
        colours_[Index(x, y)] = static_cast<int8_t>(ToInt(c));
    }
    void SetLevel(int32_t x, int32_t y, EquipType e) {
        levels_[Index(x, y)] = static_cast<int8_t>(ToInt(e));
    }

    /// Whether tiles of this colour join their neighbours of the same colour: every colour
    /// does but gold and none.
    static bool Joins(int8_t colour) {
        return colour != kNoColour && colour != static_cast<int8_t>(ToInt(ColorType::Gold));
    }
    /// Whether the tile of (x, y) has an orthogonal neighbour it joins, that is a group.
    bool HasGroup(int32_t x, int32_t y) const;
    /// The group of cell (x, y) (its cells, in the order the board's search finds them), or
    /// nothing when it has none. Allocates; GroupSearch reuses its lists.
    std::vector<size_t> Group(int32_t x, int32_t y) const;

    /// True when no merge is left: no tile has an orthogonal neighbour it joins.
    bool GameOver() const;

    /// The name of the connected picture of (x, y): the colour's prefix and one digit per
    /// neighbour up, right, down and left, "1" for the same colour ("1_0110"); empty for gold
    /// and for cells without one of the five ground colours.
    std::string PictureName(int32_t x, int32_t y) const;

    /// Whether a tile of the colour stands on the board, scanning row by row; a cell without
    /// colour ends the scan of its row.
    bool AnyOfColourInRows(ColorType colour) const;
    /// Whether new tiles may be yellow: from the step count on, or while a white tile stands.
    bool YellowAllowed(int32_t steps) const {
        return steps >= kYellowSteps || AnyOfColourInRows(ColorType::White);
    }

    /// Appends to `hints` the cells of every group whose merge would make a white tile, group
    /// by group in scan order (x outer, y inner), each group by ascending level, skipping white
    /// and gold cells and cells already in `hints`.
    void AddHints(std::vector<size_t>& hints, GroupSearch& search) const;

    /// Positions 0..n-1 of `cells` in ascending level, equal levels in list order.
    void InLevelOrder(const std::vector<size_t>& cells, std::vector<size_t>& order) const;

    friend bool operator==(const BoardModel&, const BoardModel&) = default;

  private:
    int32_t cols_ = 0;
    int32_t rows_ = 0;
    std::vector<int8_t> colours_;
    std::vector<int8_t> levels_;
};

/// The group search with its three work lists, as cells: the row list (found by a horizontal
/// walk, waiting for a vertical one), the column list (the other way round) and the group.
/// Each membership test is a mark per cell, and a run (a stretch of joining tiles along a row
/// or a column) walked once in a search adds nothing when walked again, so it is walked once:
/// a search costs time in proportion to the group it finds. Kept between searches so that a
/// search allocates nothing.
class GroupSearch {
  public:
    /// The group of (x, y), walked from there with the given colour (a tapped tile's own), or
    /// nullptr when it has fewer than two tiles. The group starts with (x, y) and the rest of
    /// its first run (the row if it has two tiles or more, else the column), nearest first,
    /// left or up before right or down, then the tiles of each later walk in the order found.
    const std::vector<size_t>* Find(const BoardModel& board, int32_t x, int32_t y, int8_t colour);
    const std::vector<size_t>* Find(const BoardModel& board, int32_t x, int32_t y) {
        return Find(board, x, y, board.Colour(board.Index(x, y)));
    }

    // The steps of Find, one at a time, on the lists as they are (Begin empties them).
    void Begin(const BoardModel& board);
    /// The row list becomes the row through (x, y) walked with the colour; two or more join
    /// the group, a single tile leaves the row list empty.
    void RowMath(const BoardModel& board, int32_t x, int32_t y, int8_t colour);
    void ColMath(const BoardModel& board, int32_t x, int32_t y, int8_t colour);
    /// The vertical walks from (x, y), a cell of the row list: what is new joins the column
    /// list and the group.
    void T_and_L_RowLookFor(const BoardModel& board, int32_t x, int32_t y);
    /// The horizontal walks from (x, y), a cell of the column list.
    void T_and_L_ColLookFor(const BoardModel& board, int32_t x, int32_t y);
    /// Rounds of look-fors until both work lists are empty, the row list's first (or the
    /// column list's).
    void WidenRowFirst(const BoardModel& board);
    void WidenColFirst(const BoardModel& board);
    void EmptyGroup();

    const std::vector<size_t>& RowList() const { return rows_.cells; }
    const std::vector<size_t>& ColList() const { return cols_.cells; }
    const std::vector<size_t>& Group() const { return group_; }

  private:
    struct WorkList {
        std::vector<size_t> cells;
        std::vector<std::pair<int32_t, int32_t>> at;  // the coordinates of each cell
        std::vector<uint32_t> walked;  // per cell: walked from or through along the list's axis
    };
    enum class Axis { Row, Col };
    template <Axis A>
    WorkList& ListOf() {
        return A == Axis::Row ? rows_ : cols_;
    }
    void Fit(const BoardModel& board);
    static void Empty(WorkList& list);
    static void Add(WorkList& list, size_t cell, int32_t x, int32_t y) {
        list.cells.push_back(cell);
        list.at.emplace_back(x, y);
    }
    bool InGroup(size_t cell) const { return inGroup_[cell] == groupStamp_; }
    void AddGroup(size_t cell) {
        inGroup_[cell] = groupStamp_;
        group_.push_back(cell);
    }
    template <Axis A>
    void StartRun(const BoardModel& board, int32_t x, int32_t y, int8_t colour);
    void JoinGroup(const WorkList& list, size_t from);
    template <Axis A>
    void LookAcross(const BoardModel& board, size_t from, int32_t x, int32_t y);
    template <Axis A>
    void Round(const BoardModel& board);

    WorkList rows_, cols_;
    std::vector<size_t> group_;
    std::vector<uint32_t> inGroup_;
    uint32_t groupStamp_ = 1;
    uint32_t searchStamp_ = 1;  // what the walked marks of this search hold
};

/// Match-size bonus of a group of n tiles.
int32_t SizeBonus(size_t n);

/// What a merge's group is worth: its lowest level + 1, its highest level and the size bonus.
struct GroupRating {
    int32_t minEquipIndex = 0;
    int32_t maxEquipIndex = 0;
    int32_t clearSoilNumber = 0;
    /// The level index the merge reaches before any promotion.
    int32_t Target() const { return minEquipIndex + maxEquipIndex + clearSoilNumber; }
};
GroupRating RateGroup(int32_t lowestLevel, int32_t highestLevel, size_t tiles);

/// What happens to the tapped tile of a merge.
enum class Promotion {
    None,        // it keeps its kind and colour
    White,       // a normal tile turns white
    GoldEleven,  // a white tile turns gold at Eleven
    GoldBySize,  // a white tile turns gold at the group size + 8, at most the cap
};
struct UpgradeTarget {
    int32_t level = 0;  // the level index the upgrade ends at
    Promotion promotion = Promotion::None;
};
/// The end of the upgrade of a tile of the given kind by a group of `tiles` tiles rated `r`,
/// with `cap` the highest level index the player has unlocked.
UpgradeTarget UpgradeOf(SoilType kind, const GroupRating& r, size_t tiles, int32_t cap);

/// The colour and level index of a tile the refill spawns.
struct NewTile {
    int32_t colour = 0;
    int32_t level = 0;
};
/// Draws the colour, then the level, of a new tile whose colour list has `colours` entries and
/// whose level list has `levels` entries: the last two colours (white and gold) never, yellow
/// only when allowed; One or Two with the configured twenty levels.
NewTile DrawNewTile(RandomStream& random, bool yellowAllowed, int32_t colours, int32_t levels);
