// The board model's rules on any board: the input's first two bytes give the size (1 to 16
// each way), one byte per cell its colour (any of the six, none, or the colour "Null") and level,
// then the player's level cap and the draws of a refill. Every group found must be the
// connected region of its cell's colour, start with the cell and repeat nothing; the game is
// over exactly when no cell has a group; the hints are cells of groups that would make a white
// tile; an upgrade ends within its bounds; a new tile's colour and level lie in their ranges.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/board/board_model.h"

namespace {

#define FF_CHECK(condition)                                                                    \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Answers from the input, inside the range asked for, as the engine's generator does.
class InputRandom final : public RandomStream {
  public:
    explicit InputRandom(Bytes& bytes) : bytes_(bytes) {}
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override {
        if (maxExclusive <= minInclusive) return minInclusive;
        return minInclusive + bytes_.Next() % (maxExclusive - minInclusive);
    }

  private:
    Bytes& bytes_;
};

// The cells of the connected region of (x, y)'s colour, as a mark per cell.
std::vector<uint8_t> Region(const BoardModel& m, int32_t x, int32_t y) {
    std::vector<uint8_t> in(m.CellCount(), 0);
    const int8_t colour = m.Colour(m.Index(x, y));
    std::vector<std::pair<int32_t, int32_t>> todo{{x, y}};
    in[m.Index(x, y)] = 1;
    while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        for (const auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int32_t nx = cx + dx, ny = cy + dy;
            if (!m.Inside(nx, ny) || in[m.Index(nx, ny)] || m.Colour(m.Index(nx, ny)) != colour)
                continue;
            in[m.Index(nx, ny)] = 1;
            todo.emplace_back(nx, ny);
        }
    }
    return in;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes bytes(data, size);
    const int32_t cols = 1 + bytes.Next() % 16, rows = 1 + bytes.Next() % 16;
    BoardModel m(cols, rows);
    for (size_t cell = 0; cell < m.CellCount(); ++cell) {
        const uint8_t b = bytes.Next();
        const int code = b % 8;  // 0 to 5 the colours, 6 none, 7 the colour Null
        const int8_t colour = code < 6    ? static_cast<int8_t>(code)
                              : code == 6 ? BoardModel::kNoColour
                                          : static_cast<int8_t>(ToInt(ColorType::Null));
        m.Set(cell, colour, colour == BoardModel::kNoColour ? 0 : static_cast<int8_t>(b / 8 % 20));
    }
    const int32_t cap = bytes.Next() % 20;

    GroupSearch search;
    bool anyGroup = false;
    for (int32_t x = 0; x < cols; ++x) {
        for (int32_t y = 0; y < rows; ++y) {
            const size_t start = m.Index(x, y);
            const std::vector<size_t>* group = search.Find(m, x, y);
            FF_CHECK((group != nullptr) == m.HasGroup(x, y));
            if (!group) continue;
            anyGroup = true;
            FF_CHECK(BoardModel::Joins(m.Colour(start)));
            FF_CHECK(group->size() >= 2 && group->front() == start);
            // The group is the connected region of its colour: single-coloured, connected,
            // nothing twice and nothing left out.
            const std::vector<uint8_t> region = Region(m, x, y);
            std::vector<uint8_t> seen(m.CellCount(), 0);
            int32_t lowest = 99, highest = -1;
            for (const size_t c : *group) {
                FF_CHECK(c < m.CellCount() && !seen[c] && region[c]);
                FF_CHECK(m.Colour(c) == m.Colour(start));
                seen[c] = 1;
                lowest = std::min(lowest, m.Level(c));
                highest = std::max(highest, m.Level(c));
            }
            size_t regionSize = 0;
            for (const uint8_t r : region)
                regionSize += r;
            FF_CHECK(regionSize == group->size());
            // The same search from scratch gives the same list.
            FF_CHECK(m.Group(x, y) == *group);

            const GroupRating rating = RateGroup(lowest, highest, group->size());
            const UpgradeTarget normal = UpgradeOf(SoilType::NORMAL, rating, group->size(), cap);
            FF_CHECK(normal.level <= BoardModel::kWhiteLevel);
            FF_CHECK((normal.promotion == Promotion::White) ==
                     (rating.Target() >= BoardModel::kWhiteLevel));
            const UpgradeTarget white = UpgradeOf(SoilType::WRITE, rating, group->size(), cap);
            if (white.promotion == Promotion::None) {
                FF_CHECK(white.level == rating.Target() && white.level <= BoardModel::kWhiteLevel);
            } else {
                // Gold at Eleven, or else within the cap; from a group of white tiles (all at
                // Ten, as the game makes them) never below Eleven.
                FF_CHECK(white.level == BoardModel::kGoldLevel || white.level <= cap);
                FF_CHECK(white.level >= std::min(cap, BoardModel::kGoldLevel));
                if (lowest == BoardModel::kWhiteLevel && highest == BoardModel::kWhiteLevel)
                    FF_CHECK(white.level >= BoardModel::kGoldLevel);
            }
        }
    }
    FF_CHECK(m.GameOver() == !anyGroup);

    std::vector<size_t> hints;
    m.AddHints(hints, search);
    std::vector<uint8_t> hinted(m.CellCount(), 0);
    for (const size_t c : hints) {
        FF_CHECK(c < m.CellCount() && !hinted[c]);
        hinted[c] = 1;
        const int8_t colour = m.Colour(c);
        FF_CHECK(colour != ToInt(ColorType::White) && colour != ToInt(ColorType::Gold));
        const std::vector<size_t> group =
            m.Group(static_cast<int32_t>(c / rows), static_cast<int32_t>(c % rows));
        FF_CHECK(!group.empty());
        int32_t lowest = 99, highest = -1;
        for (const size_t g : group) {
            lowest = std::min(lowest, m.Level(g));
            highest = std::max(highest, m.Level(g));
        }
        FF_CHECK(RateGroup(lowest, highest, group.size()).Target() >= BoardModel::kWhiteLevel);
    }
    const size_t before = hints.size();
    m.AddHints(hints, search);
    FF_CHECK(hints.size() == before);  // a rebuild on top of the set adds nothing

    for (int32_t x = 0; x < cols; ++x) {
        for (int32_t y = 0; y < rows; ++y) {
            const std::string name = m.PictureName(x, y);
            FF_CHECK(name.empty() || name.size() == 6);
        }
    }

    InputRandom random(bytes);
    for (int i = 0; i < 8; ++i) {
        const bool yellow = m.YellowAllowed(bytes.Next());
        const NewTile t = DrawNewTile(random, yellow, 6, 20);
        FF_CHECK(t.colour >= 0 &&
                 t.colour <= (yellow ? ToInt(ColorType::Yellow) : ToInt(ColorType::Green_Bottle)));
        FF_CHECK(t.level == 0 || t.level == 1);
    }
    return 0;
}
