// The end-of-move test: game over, the blocking mask, or play on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/log.h"
#include "skill_steps.h"

namespace {

using testboard::BoardTest;

// Equal colours touch only diagonally.
const std::vector<std::string> kNoMerge{"l1 d1 l1 d1 l1", "d1 l1 d1 l1 d1", "l1 d1 l1 d1 l1",
                                        "d1 l1 d1 l1 d1", "l1 d1 l1 d1 y1", "d1 l1 d1 l1 d1"};

class EndOfMove : public BoardTest {
  protected:
    // Whether every tile's hit box is on (off); mixed boards answer neither.
    bool AllHitBoxes(bool on) {
        for (int x = 0; x < board().xCol; ++x)
            for (int y = 0; y < board().yRow; ++y)
                if (At(x, y)->BoxColliser()->enabled != on) return false;
        return true;
    }
    void SetSkills(int hammer, int colour, int move) {
        player().HammerNumber(hammer);
        player().ColorNumber(colour);
        player().MoveNumber(move);
    }
    static bool HasLineStarting(const engine::LogCapture& log, const std::string& start) {
        return std::any_of(log.Lines().begin(), log.Lines().end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }
};

struct EndCase {
    const char* name;
    std::vector<std::string> rows;
    int hammer, colour, move;
    bool over;
    bool hitBoxesOn;  // false: the mask or the game-over screen covers the board
};

class EndOfMoveCases : public EndOfMove, public testing::WithParamInterface<EndCase> {};

TEST_P(EndOfMoveCases, OverMaskOrPlayOn) {
    const EndCase& c = GetParam();
    Lay(c.rows);
    SetSkills(c.hammer, c.colour, c.move);
    // Start from the other state of the hit boxes, so the test shows who switched them.
    if (c.hitBoxesOn)
        board().CloseAllCollider();
    else
        board().OpenAllCollider();
    engine::LogCapture log;
    GameController::Instance()->OnEndGame();
    EXPECT_EQ(GameController::Instance()->IsGameOver(), c.over);
    EXPECT_TRUE(AllHitBoxes(c.hitBoxesOn));
    EXPECT_EQ(log.Contains("游戏结束"), c.over);
    EXPECT_EQ(HasLineStarting(log, "提示音效："), c.over);
}

std::vector<std::string> WithPair() {
    auto rows = kNoMerge;
    rows[5] = "d1 l1 d1 l1 l1";
    return rows;
}
std::vector<std::string> GoldPairOnly() {
    auto rows = kNoMerge;
    rows[0] = "G11 G11 l1 d1 l1";
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfMoveCases,
    testing::Values(EndCase{"no_merge_skills_left_shows_the_mask", kNoMerge, 0, 0, 1, false, false},
                    EndCase{"no_merge_no_skill_ends", kNoMerge, 0, 0, 0, true, false},
                    EndCase{"merge_and_skills_plays_on", WithPair(), 2, 2, 2, false, true},
                    EndCase{"merge_without_skills_plays_on", WithPair(), 0, 0, 0, false, true},
                    EndCase{"gold_pair_is_no_merge", GoldPairOnly(), 0, 0, 0, true, false},
                    EndCase{"gold_pair_with_a_skill_shows_the_mask", GoldPairOnly(), 1, 0, 0, false,
                            false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndOfMove, SpendingTheLastSkillEndsTheGameAtTheNextTest) {
    Lay(kNoMerge);
    SetSkills(0, 1, 0);
    GameController::Instance()->OnEndGame();
    ASSERT_FALSE(GameController::Instance()->IsGameOver());
    ASSERT_TRUE(AllHitBoxes(false));  // the mask
    // Recolour (0,0) yellow: its neighbours are dark green, so still no merge.
    testskills::EnterSkill(2);
    EXPECT_TRUE(AllHitBoxes(true));
    testskills::Touch(session, 0, 0);
    testskills::Touch(session, 4, 4);
    ASSERT_EQ(testskills::CellOf(board().pressedSoil), (testskills::Cell{{4, 4}}));
    engine::LogCapture log;
    ASSERT_TRUE(testskills::Confirm(session).used);
    EXPECT_EQ(ColourAt(0, 0)->color, ColorType::Yellow);
    EXPECT_EQ(player().ColorNumber(), 0);
    EXPECT_TRUE(GameController::Instance()->IsGameOver());
    EXPECT_EQ(log.Count("游戏结束"), 1u);
    EXPECT_TRUE(HasLineStarting(log, "提示音效："));
    EXPECT_TRUE(AllHitBoxes(false));
}

TEST_F(EndOfMove, AMergeLeftHidesTheMaskAgain) {
    Lay(kNoMerge);
    GameController::Instance()->OnEndGame();
    ASSERT_TRUE(AllHitBoxes(false));
    ColourAt(1, 0)->SetColor(ColorType::Green_Light);  // joins (0,0)
    GameController::Instance()->OnEndGame();
    EXPECT_FALSE(GameController::Instance()->IsGameOver());
    EXPECT_TRUE(AllHitBoxes(true));
}

}  // namespace
