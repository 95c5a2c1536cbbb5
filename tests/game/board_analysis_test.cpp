// Whole-board scans: connected ground pictures, the drawing order of the equipment pictures,
// the test for any merge left; and the picture a level-one tile shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_model_layout.h"
#include "engine/resources.h"
#include "game/ui/equip_spri_item.h"

namespace {

using testboard::BoardTest;

// Folder and picture-name prefix of each colour letter of the board notation.
struct Folder {
    char letter;
    const char* folder;
    const char* prefix;
};
constexpr Folder kFolders[] = {{'b', "泥地", "1_"},
                               {'l', "浅草地", "2_"},
                               {'d', "深草地", "4_"},
                               {'y', "麦田", "3_"},
                               {'W', "银色", "5_"}};

engine::SpritePtr Picture(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->width = s->height = 100;
    return s;
}

std::vector<std::vector<std::string>> Split(const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> cells;
    for (const auto& r : rows) {
        std::vector<std::string> line;
        std::string cur;
        for (char ch : r + ' ') {
            if (ch != ' ') {
                cur += ch;
            } else if (!cur.empty()) {
                line.push_back(cur);
                cur.clear();
            }
        }
        cells.push_back(line);
    }
    return cells;
}

// The picture a cell of a layout should show, worked out from the layout text alone.
std::string ExpectedPicture(const std::vector<std::vector<std::string>>& cells, int x, int y) {
    const char letter = cells[y][x][0];
    if (letter == 'G') return "Gold";  // no connected picture: the plain one stays
    const char* prefix = nullptr;
    for (const auto& f : kFolders)
        if (f.letter == letter) prefix = f.prefix;
    auto same = [&](int nx, int ny) {
        if (ny < 0 || ny >= static_cast<int>(cells.size()) || nx < 0 ||
            nx >= static_cast<int>(cells[ny].size()))
            return '0';
        return cells[ny][nx][0] == letter ? '1' : '0';
    };
    return std::string(prefix) + same(x, y - 1) + same(x + 1, y) + same(x, y + 1) + same(x - 1, y);
}

// ---- connected pictures ----

class ConnectedPictures : public BoardTest {
  protected:
    // The eighty pictures go into their folders before the board's set-up loads them.
    ConnectedPictures() : BoardTest(7, 9) {
        for (const auto& f : kFolders)
            for (int bits = 0; bits < 16; ++bits) {
                std::string digits;
                for (int b = 3; b >= 0; --b)
                    digits += (bits >> b & 1) ? '1' : '0';
                session.world().resources().AddSprite(f.folder, Picture(f.prefix + digits));
            }
    }
    std::string GroundAt(int x, int y) {
        const auto* r = ColourAt(x, y)->sr.get();
        return r && r->sprite ? r->sprite->name : "";
    }
    engine::SpriteRenderer* PetAt(int x, int y) {
        return At(x, y)->gameObject().FindChild("PetSprite")->Get<engine::SpriteRenderer>();
    }

    const std::vector<std::string> layout{
        "b1 b1 l1 d1 y1 W10 G11", "b1 d1 y1 l1 d1 W10 G11", "l1 y1 d1 y1 l1 d1 l1",
        "d1 l1 y1 d1 y1 l1 d1",   "y1 d1 l1 b1 l1 y1 b1",   "l1 y1 d1 l1 d1 b1 y1",
        "d1 l1 y1 d1 y1 d1 l1",   "y1 d1 l1 y1 l1 y1 d1",   "G11 y1 d1 l1 d1 G11 y1"};
};

TEST_F(ConnectedPictures, EveryTileShowsItsNeighboursOfTheSameColour) {
    Lay(layout);
    // Named cases first, then the whole board against the layout.
    EXPECT_EQ(GroundAt(0, 0), "1_0110");  // top-left brown, brown right and below
    EXPECT_EQ(GroundAt(2, 0), "2_0000");  // a lone green-light tile
    EXPECT_EQ(GroundAt(3, 0), "4_0000");  // green-bottle is "4_"
    EXPECT_EQ(GroundAt(4, 0), "3_0000");  // yellow is "3_"
    EXPECT_EQ(GroundAt(5, 0), "5_0010");  // white, white below
    EXPECT_EQ(GroundAt(6, 0), "Gold");    // two golds side by side: no connected picture
    EXPECT_EQ(GroundAt(6, 1), "Gold");
    const auto cells = Split(layout);
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 9; ++y)
            EXPECT_EQ(GroundAt(x, y), ExpectedPicture(cells, x, y)) << x << "," << y;
    EXPECT_FALSE(board().IsCoalesce());
}

TEST_F(ConnectedPictures, AMissingPictureKeepsTheCurrentOne) {
    Lay(layout);
    // (0,0) loses its brown neighbour below: its new picture 1_0100 is not there.
    board().dictBrownSprite.erase("1_0100");
    ColourAt(0, 1)->SetColor(ColorType::Yellow);
    board().DetectionSoilCoalesce();
    EXPECT_EQ(GroundAt(0, 0), "1_0110");
    EXPECT_EQ(GroundAt(0, 1), "3_0000");  // the recoloured tile does get its picture
    EXPECT_EQ(ColourAt(0, 0)->color, ColorType::Brown);
}

TEST_F(ConnectedPictures, EquipmentPicturesAreDrawnByRowGoldIncluded) {
    Lay(layout);
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 9; ++y)
            PetAt(x, y)->sortingOrder = -1;
    board().DetectionSoilCoalesce();
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 9; ++y)
            EXPECT_EQ(PetAt(x, y)->sortingOrder, y + 3) << x << "," << y;
    EXPECT_EQ(PetAt(0, 8)->sortingOrder, 11);  // a gold tile in the last row
}

TEST_F(ConnectedPictures, DuringARefillNothingChangesAndTheFlagStays) {
    Lay(layout);
    ColourAt(0, 1)->SetColor(ColorType::Yellow);  // back to the plain yellow picture
    PetAt(3, 4)->sortingOrder = -1;
    board().IsFill(true);
    board().IsCoalesce(true);
    board().DetectionSoilCoalesce();
    EXPECT_EQ(GroundAt(0, 1), "Yellow");
    EXPECT_EQ(GroundAt(0, 0), "1_0110");
    EXPECT_EQ(PetAt(3, 4)->sortingOrder, -1);
    EXPECT_TRUE(board().IsCoalesce());
    board().IsFill(false);
    board().DetectionSoilCoalesce();
    EXPECT_EQ(GroundAt(0, 1), "3_0000");
    EXPECT_EQ(GroundAt(0, 0), "1_0100");
    EXPECT_EQ(PetAt(3, 4)->sortingOrder, 7);
    EXPECT_FALSE(board().IsCoalesce());
}

// ---- game-over test ----

struct GameOverCase {
    const char* name;
    std::vector<std::string> rows;
    bool over;
};

class GameOver : public testing::TestWithParam<GameOverCase> {};

TEST_P(GameOver, TrueOnlyWithoutOrthogonalEqualNeighbours) {
    const BoardModel model = testboard::ModelOf(GetParam().rows);
    EXPECT_EQ(model.GameOver(), GetParam().over);
    // The same as asking every cell for a group (the search finds one exactly where a tile has
    // a neighbour it joins).
    bool anyGroup = false;
    for (int x = 0; x < model.Cols(); ++x)
        for (int y = 0; y < model.Rows(); ++y) {
            EXPECT_EQ(model.HasGroup(x, y), !model.Group(x, y).empty()) << x << "," << y;
            anyGroup |= model.HasGroup(x, y);
        }
    EXPECT_EQ(model.GameOver(), !anyGroup);
}

// The checkerboard background has equal colours only on its diagonals.
INSTANTIATE_TEST_SUITE_P(
    Boards, GameOver,
    testing::Values(GameOverCase{"diagonal_only",
                                 {"l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1",
                                  "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1"},
                                 true},
                    GameOverCase{"gold_pair_is_no_merge",
                                 {"G11 G11 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1",
                                  "d1 l1 d1 l1 d1", "l1 G11 l1 d1 l1", "d1 G11 d1 l1 G11"},
                                 true},
                    GameOverCase{"pair_in_the_last_cell",
                                 {"l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1",
                                  "d1 l1 d1 l1 d1", "l1 d1 l1 d1 y1", "d1 l1 d1 l1 y1"},
                                 false},
                    GameOverCase{"white_pair_across_a_row",
                                 {"l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 W10 W12 l1",
                                  "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1"},
                                 false},
                    GameOverCase{"free_cells_join_nothing",
                                 {". . l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1",
                                  "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 ."},
                                 true},
                    GameOverCase{"different_levels_still_merge",
                                 {"b3 b9 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1",
                                  "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1"},
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the picture of a level-one tile ----

class LevelOnePicture : public BoardTest {
  protected:
    const std::vector<std::string> kLevelThree{"b3 l1 d1 l1 d1", "d1 l1 d1 l1 d1",
                                               "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1",
                                               "l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1"};
    engine::SpriteRenderer* PetAt(int x, int y) { return ColourAt(x, y)->equipSprite.get(); }
};

TEST_F(LevelOnePicture, NoUnlockedPictureKeepsTheCurrentOne) {
    Lay(kLevelThree);
    player().arrOneSprite.clear();
    const auto marker = Picture("shown before");
    PetAt(0, 0)->sprite = marker;
    ColourAt(0, 0)->SetEquipClor(EquipType::One);
    EXPECT_EQ(ColourAt(0, 0)->equipColor, EquipType::One);
    EXPECT_EQ(PetAt(0, 0)->sprite, marker);
}

TEST_F(LevelOnePicture, UnlockedPicturesArePickedFrom) {
    Lay(kLevelThree);
    auto& res = session.world().resources();
    for (const std::string name : {"chick_yellow", "chick_black"}) {
        const auto& folder = res.LoadSprites("1");
        if (std::none_of(folder.begin(), folder.end(),
                         [&](const engine::SpritePtr& s) { return s->name == name; }))
            res.AddSprite("1", Picture(name));
    }
    // The record's names in its order, each once; a name without a picture adds nothing.
    player().GetOneEquipByEquipID(2001)->equipIcon =
        "chick_black&chick_yellow&chick_never_shipped&chick_black";
    player().CompoundOneEquipNumber();
    std::vector<std::string> names;
    for (const auto& s : player().GetOneEquipSprite())
        names.push_back(s->name);
    ASSERT_EQ(names, (std::vector<std::string>{"chick_black", "chick_yellow"}));
    std::set<std::string> shown;
    for (int i = 0; i < 40; ++i) {
        ColourAt(0, 0)->SetEquipClor(EquipType::One);
        ASSERT_TRUE(PetAt(0, 0)->sprite);
        shown.insert(PetAt(0, 0)->sprite->name);
    }
    EXPECT_EQ(shown, (std::set<std::string>{"chick_black", "chick_yellow"}));
}

}  // namespace
