#include "game/board/board_model.h"

#include <algorithm>
#include <limits>

// ---- BoardModel ----

BoardModel::BoardModel(int32_t cols, int32_t rows)
    : cols_(cols > 0 ? cols : 0), rows_(rows > 0 ? rows : 0) {
    const size_t cells = static_cast<size_t>(cols_) * static_cast<size_t>(rows_);
    colours_.assign(cells, kNoColour);
    levels_.assign(cells, 0);
}

bool BoardModel::HasGroup(int32_t x, int32_t y) const {
    const int8_t c = colours_[Index(x, y)];
    if (!Joins(c)) return false;
    return (x > 0 && colours_[Index(x - 1, y)] == c) ||
           (x + 1 < cols_ && colours_[Index(x + 1, y)] == c) ||
           (y > 0 && colours_[Index(x, y - 1)] == c) ||
           (y + 1 < rows_ && colours_[Index(x, y + 1)] == c);
}

std::vector<size_t> BoardModel::Group(int32_t x, int32_t y) const {
    GroupSearch search;
    const std::vector<size_t>* group = search.Find(*this, x, y);
    return group ? *group : std::vector<size_t>{};
}

bool BoardModel::GameOver() const {
    for (int32_t x = 0; x < cols_; ++x) {
        for (int32_t y = 0; y < rows_; ++y) {
            const int8_t colour = colours_[Index(x, y)];
            if (!Joins(colour)) continue;
            // Looking right and down finds every pair of neighbours once.
            if (x + 1 < cols_ && colours_[Index(x + 1, y)] == colour) return false;
            if (y + 1 < rows_ && colours_[Index(x, y + 1)] == colour) return false;
        }
    }
    return true;
}

namespace {

const char* PrefixOf(int8_t colour) {
    switch (ColorTypeFromInt(colour)) {
        case ColorType::Brown:
            return "1_";
        case ColorType::Green_Light:
            return "2_";
        case ColorType::Green_Bottle:
            return "4_";
        case ColorType::Yellow:
            return "3_";
        case ColorType::White:
            return "5_";
        default:
            return nullptr;
    }
}

}  // namespace

std::string BoardModel::PictureName(int32_t x, int32_t y) const {
    const int8_t colour = colours_[Index(x, y)];
    const char* prefix = PrefixOf(colour);
    if (!prefix) return {};
    auto same = [&](int32_t nx, int32_t ny) {
        return Inside(nx, ny) && colours_[Index(nx, ny)] == colour ? '1' : '0';
    };
    std::string name(prefix);
    name += same(x, y - 1);
    name += same(x + 1, y);
    name += same(x, y + 1);
    name += same(x - 1, y);
    return name;
}

bool BoardModel::AnyOfColourInRows(ColorType colour) const {
    const int8_t wanted = static_cast<int8_t>(ToInt(colour));
    for (int32_t y = 0; y < rows_; ++y) {
        for (int32_t x = 0; x < cols_; ++x) {
            const int8_t c = colours_[Index(x, y)];
            if (c == kNoColour) break;  // a tile without colour ends its row
            if (c == wanted) return true;
        }
    }
    return false;
}

void BoardModel::InLevelOrder(const std::vector<size_t>& cells, std::vector<size_t>& order) const {
    // A counting sort: levels are small numbers, and it is stable.
    order.resize(cells.size());
    if (cells.empty()) return;
    int32_t min = std::numeric_limits<int32_t>::max();
    int32_t max = std::numeric_limits<int32_t>::min();
    for (const size_t c : cells) {
        min = std::min(min, Level(c));
        max = std::max(max, Level(c));
    }
    std::vector<size_t> start(static_cast<size_t>(max - min) + 2, 0);
    for (const size_t c : cells)
        ++start[static_cast<size_t>(Level(c) - min) + 1];
    for (size_t level = 1; level < start.size(); ++level)
        start[level] += start[level - 1];
    for (size_t i = 0; i < cells.size(); ++i)
        order[start[static_cast<size_t>(Level(cells[i]) - min)]++] = i;
}

void BoardModel::AddHints(std::vector<size_t>& hints, GroupSearch& search) const {
    // Two shortcuts keep the pass linear in the number of cells and change no result: a cell of
    // a group already searched in this pass would find the same group again, and a cell with no
    // neighbour of its colour has no group to search.
    const size_t cells = CellCount();
    std::vector<uint8_t> covered(cells, 0);
    std::vector<uint8_t> inHints(cells, 0);
    for (const size_t c : hints)
        if (c < cells) inHints[c] = 1;
    const int8_t white = static_cast<int8_t>(ToInt(ColorType::White));
    const int8_t gold = static_cast<int8_t>(ToInt(ColorType::Gold));
    std::vector<size_t> order;
    for (int32_t x = 0; x < cols_; ++x) {
        for (int32_t y = 0; y < rows_; ++y) {
            if (covered[Index(x, y)] || !HasGroup(x, y)) continue;
            const std::vector<size_t>* group = search.Find(*this, x, y);
            if (!group) continue;
            int32_t min = std::numeric_limits<int32_t>::max();
            int32_t max = std::numeric_limits<int32_t>::min();
            for (const size_t c : *group) {
                covered[c] = 1;
                min = std::min(min, Level(c));
                max = std::max(max, Level(c));
            }
            if (RateGroup(min, max, group->size()).Target() >= kWhiteLevel) {
                InLevelOrder(*group, order);
                for (const size_t i : order) {
                    const size_t c = (*group)[i];
                    if (colours_[c] == white || colours_[c] == gold || inHints[c]) continue;
                    inHints[c] = 1;
                    hints.push_back(c);
                }
            }
            search.EmptyGroup();
        }
    }
}

// ---- GroupSearch ----

namespace {

// One-dimensional walk from a cell along (dx, dy) while the cells hold tiles of the given
// colour (gold and tiles without colour join nothing); calls reached(cell, x, y) for each.
template <class F>
[[gnu::always_inline]] inline void Walk(const BoardModel& board, int32_t fx, int32_t fy,
                                        int8_t colour, int32_t dx, int32_t dy, F reached) {
    if (!BoardModel::Joins(colour)) return;
    const int32_t steps = dx < 0   ? fx
                          : dx > 0 ? board.Cols() - 1 - fx
                          : dy < 0 ? fy
                                   : board.Rows() - 1 - fy;
    const ptrdiff_t stride = static_cast<ptrdiff_t>(dx) * board.Rows() + dy;
    size_t cell = board.Index(fx, fy);
    for (int32_t step = 1; step <= steps; ++step) {
        cell += static_cast<size_t>(stride);
        if (board.Colour(cell) != colour) return;
        reached(cell, fx + dx * step, fy + dy * step);
    }
}

}  // namespace

void GroupSearch::Fit(const BoardModel& board) {
    const size_t cells = board.CellCount();
    if (inGroup_.size() == cells) return;
    for (WorkList* list : {&rows_, &cols_}) {
        list->walked.assign(cells, 0);
        list->cells.clear();
        list->at.clear();
    }
    inGroup_.assign(cells, 0);
    group_.clear();
    groupStamp_ = searchStamp_ = 1;
}

void GroupSearch::Empty(WorkList& list) {
    list.cells.clear();
    list.at.clear();
}

void GroupSearch::EmptyGroup() {
    group_.clear();
    ++groupStamp_;
}

void GroupSearch::Begin(const BoardModel& board) {
    Fit(board);
    // New stamps: marks of earlier searches mean nothing from here on.
    ++searchStamp_;
    Empty(rows_);
    Empty(cols_);
    EmptyGroup();
}

// The start cell is walked from with the given colour, whatever the board holds there.
template <GroupSearch::Axis A>
void GroupSearch::StartRun(const BoardModel& board, int32_t x, int32_t y, int8_t colour) {
    constexpr int32_t dx = A == Axis::Row ? 1 : 0, dy = A == Axis::Row ? 0 : 1;
    WorkList& list = ListOf<A>();
    Empty(list);
    const size_t start = board.Index(x, y);
    Add(list, start, x, y);
    list.walked[start] = searchStamp_;
    // The two walks go apart from the start: no cell is reached twice.
    auto reach = [&](size_t cell, int32_t cx, int32_t cy) {
        list.walked[cell] = searchStamp_;
        Add(list, cell, cx, cy);
    };
    Walk(board, x, y, colour, -dx, -dy, reach);
    Walk(board, x, y, colour, dx, dy, reach);
    if (list.cells.size() < 2) {
        Empty(list);
        return;
    }
    JoinGroup(list, 0);
}

void GroupSearch::JoinGroup(const WorkList& list, size_t from) {
    for (size_t i = from; i < list.cells.size(); ++i)
        if (!InGroup(list.cells[i])) AddGroup(list.cells[i]);
}

// Every cell of a work list is in the group (a first run joins it whole, and a look-for adds
// each new cell to both), so "in neither the list nor the group" is "not in the group", and
// a new cell joins the group as it is reached: in the order the rules append it after the
// walks, as the two walks reach different cells.
template <GroupSearch::Axis A>
void GroupSearch::LookAcross(const BoardModel& board, size_t from, int32_t x, int32_t y) {
    constexpr int32_t dx = A == Axis::Row ? 1 : 0, dy = A == Axis::Row ? 0 : 1;
    WorkList& list = ListOf<A>();
    if (list.walked[from] == searchStamp_) return;
    list.walked[from] = searchStamp_;
    auto reach = [&](size_t cell, int32_t cx, int32_t cy) {
        list.walked[cell] = searchStamp_;
        if (InGroup(cell)) return;
        Add(list, cell, cx, cy);
        AddGroup(cell);
    };
    const int8_t colour = board.Colour(from);
    Walk(board, x, y, colour, -dx, -dy, reach);
    Walk(board, x, y, colour, dx, dy, reach);
}

template <GroupSearch::Axis A>
void GroupSearch::Round(const BoardModel& board) {
    WorkList& from = ListOf<A>();
    for (size_t i = 0; i < from.cells.size(); ++i) {
        const auto [x, y] = from.at[i];
        // A cell of the row list looks along its column, and the other way round.
        if constexpr (A == Axis::Row)
            LookAcross<Axis::Col>(board, from.cells[i], x, y);
        else
            LookAcross<Axis::Row>(board, from.cells[i], x, y);
    }
    Empty(from);
}

void GroupSearch::RowMath(const BoardModel& board, int32_t x, int32_t y, int8_t colour) {
    Fit(board);
    StartRun<Axis::Row>(board, x, y, colour);
}
void GroupSearch::ColMath(const BoardModel& board, int32_t x, int32_t y, int8_t colour) {
    Fit(board);
    StartRun<Axis::Col>(board, x, y, colour);
}
void GroupSearch::T_and_L_RowLookFor(const BoardModel& board, int32_t x, int32_t y) {
    Fit(board);
    LookAcross<Axis::Col>(board, board.Index(x, y), x, y);
}
void GroupSearch::T_and_L_ColLookFor(const BoardModel& board, int32_t x, int32_t y) {
    Fit(board);
    LookAcross<Axis::Row>(board, board.Index(x, y), x, y);
}

void GroupSearch::WidenRowFirst(const BoardModel& board) {
    Fit(board);
    while (!rows_.cells.empty() || !cols_.cells.empty()) {
        Round<Axis::Row>(board);
        Round<Axis::Col>(board);
    }
}

void GroupSearch::WidenColFirst(const BoardModel& board) {
    Fit(board);
    while (!rows_.cells.empty() || !cols_.cells.empty()) {
        Round<Axis::Col>(board);
        Round<Axis::Row>(board);
    }
}

const std::vector<size_t>* GroupSearch::Find(const BoardModel& board, int32_t x, int32_t y,
                                             int8_t colour) {
    Begin(board);
    if (!board.Inside(x, y)) return nullptr;
    StartRun<Axis::Row>(board, x, y, colour);
    WidenRowFirst(board);
    if (group_.size() >= 2) {
        ++searchStamp_;
        return &group_;
    }
    EmptyGroup();
    StartRun<Axis::Col>(board, x, y, colour);
    WidenColFirst(board);
    ++searchStamp_;  // a step run on its own later starts with nothing walked
    if (group_.size() >= 2) return &group_;
    EmptyGroup();
    return nullptr;
}

// ---- merge, upgrade and refill ----

int32_t SizeBonus(size_t n) {
    if (n <= 2) return 0;
    if (n <= 4) return 1;
    if (n <= 8) return 2;
    if (n <= 12) return 3;
    if (n <= 16) return 4;
    if (n <= 20) return 5;
    if (n <= 22) return 6;
    if (n <= 24) return 7;
    return 8;
}

GroupRating RateGroup(int32_t lowestLevel, int32_t highestLevel, size_t tiles) {
    return {lowestLevel + 1, highestLevel, SizeBonus(tiles)};
}

UpgradeTarget UpgradeOf(SoilType kind, const GroupRating& r, size_t tiles, int32_t cap) {
    const int32_t target = r.Target();
    if (target >= BoardModel::kWhiteLevel && kind == SoilType::NORMAL)
        return {BoardModel::kWhiteLevel, Promotion::White};
    if (kind != SoilType::WRITE || target <= BoardModel::kWhiteLevel)
        return {target, Promotion::None};
    // A white tile turns gold: at Eleven while the cap (without the size bonus) allows no more.
    const int32_t capped = target - r.clearSoilNumber > cap ? cap : target;
    if (capped <= BoardModel::kGoldLevel) return {BoardModel::kGoldLevel, Promotion::GoldEleven};
    const int32_t bySize =
        static_cast<int32_t>(std::min<size_t>(tiles, std::numeric_limits<int32_t>::max() - 8)) + 8;
    return {bySize >= cap ? cap : bySize, Promotion::GoldBySize};
}

NewTile DrawNewTile(RandomStream& random, bool yellowAllowed, int32_t colours, int32_t levels) {
    NewTile tile;
    tile.colour = random.Range(0, colours - (yellowAllowed ? 2 : 3));
    tile.level = random.Range(0, levels - 18);
    return tile;
}
