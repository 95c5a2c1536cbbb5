// Many games with a restless player: taps anywhere, skills, pauses, restarts and time-scale
// changes at random frames, often in the middle of a cascade or an upgrade. After every settle
// the board is whole and the save files read back. FF_SOAK_GAMES=N plays N games (default 16).
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board_fixture.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "game/app/autoplay_policy.h"
#include "game/player/save_documents.h"
#include "game/ui/panel_guidance.h"
#include "game/ui/ui_mangger.h"
#include "skill_steps.h"

namespace {

int SoakGames() {
    if (const char* env = std::getenv("FF_SOAK_GAMES")) {
        const int n = std::atoi(env);
        if (n > 0) return n;
    }
    return 16;
}

class Soak : public testboard::BoardTest {
  protected:
    std::mt19937 rng{20261223};
    std::deque<std::string> trail;  // the last actions, for a failure message
    int busyInterruptions = 0;      // restarts, pauses and scale changes during a move
    bool allowRestart = true;

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }

    void Note(const std::string& s) {
        trail.push_back(std::to_string(session.world().time().frameCount) + ": " + s);
        if (trail.size() > 24) trail.pop_front();
    }
    std::string Trail() const {
        std::ostringstream os;
        for (const auto& t : trail)
            os << "  " << t << "\n";
        return os.str();
    }
    bool Busy() { return session.Busy() || autoplay::AnyTileSliding(); }

    void Frames(int lo, int hi) { session.StepFrames(Pick(lo, hi)); }

    ColorType Colour(int x, int y) {
        const SoilItemColor* c = ColourAt(x, y);
        return c ? c->color : ColorType::Null;
    }
    // Cells whose tile has a neighbour of its colour (gold aside), read without touching the
    // board: the game's own group search keeps state of the move in progress.
    std::vector<std::pair<int, int>> MergingCells() {
        std::vector<std::pair<int, int>> out;
        for (int x = 0; x < board().xCol; ++x)
            for (int y = 0; y < board().yRow; ++y) {
                const ColorType c = Colour(x, y);
                if (c == ColorType::Null || c == ColorType::Gold) continue;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    if (board().arrSoil.Inside(x + dx, y + dy) && Colour(x + dx, y + dy) == c) {
                        out.push_back({x, y});
                        break;
                    }
            }
        return out;
    }

    // A tap on any cell; more often on one that merges, so that games move on.
    void Tap() {
        int x = Pick(0, board().xCol - 1), y = Pick(0, board().yRow - 1);
        const auto merging = MergingCells();
        if (!merging.empty() && Chance(0.7))
            std::tie(x, y) =
                merging[static_cast<size_t>(Pick(0, static_cast<int>(merging.size()) - 1))];
        Note("tap " + std::to_string(x) + "," + std::to_string(y));
        session.TapCell(x, y);
        Frames(1, 25);
    }

    void Pause() {
        Note(std::string("pause") + (Busy() ? " (busy)" : ""));
        busyInterruptions += Busy() ? 1 : 0;
        auto* controller = GameController::Instance();
        controller->IsStop(true);
        session.world().time().timeScale = 0.f;
        UIMangger::Instance()->ShowPanelPush();
        if (Chance(0.5)) session.TapCell(Pick(0, board().xCol - 1), Pick(0, board().yRow - 1));
        Frames(0, 40);
        // That tap may have pressed a control of the pause panel; the player closes what it
        // opened before going on, since an open panel keeps every touch off the board.
        auto* screens = UIMangger::Instance();
        screens->HidePanelTask();
        screens->HidePanelEquip();
        screens->HidePanelRanking();
        if (screens->panelGuidance && screens->panelGuidance->gameObject().ActiveSelf())
            screens->HidePanelGuidance();
        controller->IsStop(false);
        session.world().time().timeScale = 1.f;
        if (allowRestart && Chance(0.3)) {
            Note("restart from the pause");
            controller->ResetData();
        }
        UIMangger::Instance()->HidePanelPush();
    }

    void Restart() {
        Note(std::string("play again") + (Busy() ? " (busy)" : ""));
        busyInterruptions += Busy() ? 1 : 0;
        GameController::Instance()->ResetData();
        Frames(0, 10);
    }

    void Scale() {
        static const float kScales[] = {0.25f, 0.5f, 1.f, 2.f, 3.f};
        const float s = kScales[Pick(0, 4)];
        Note("time scale " + std::to_string(s) + (Busy() ? " (busy)" : ""));
        busyInterruptions += Busy() ? 1 : 0;
        session.world().time().timeScale = s;
        Frames(0, 30);
    }

    // A skill through the skill bar's and the tip panel's calls, on random tiles; confirmed or
    // cancelled. The skill bar refuses while a move runs, as the button does.
    void Skill() {
        const int32_t skill = Pick(1, 3);
        if (!testskills::ButtonAccepts(skill)) return;
        Note("skill " + std::to_string(skill));
        testskills::EnterSkill(skill);
        // Mostly a first tile and one of its neighbours (what a player picks); sometimes any
        // cells, which the board may refuse.
        std::vector<std::pair<int, int>> touches;
        const int x = Pick(0, board().xCol - 1), y = Pick(0, board().yRow - 1);
        touches.push_back({x, y});
        if (Chance(0.75)) {
            static const std::pair<int, int> kSides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            const auto [dx, dy] = kSides[Pick(0, 3)];
            if (board().arrSoil.Inside(x + dx, y + dy)) touches.push_back({x + dx, y + dy});
        } else {
            for (int i = Pick(0, 2); i > 0; --i)
                touches.push_back({Pick(0, board().xCol - 1), Pick(0, board().yRow - 1)});
        }
        for (const auto& [tx, ty] : touches) {
            Note("  touch " + std::to_string(tx) + "," + std::to_string(ty));
            testskills::Touch(session, tx, ty);
        }
        // Yes is there once the board has taken the cells; otherwise cancel, as a player can.
        if (Chance(0.85) && testskills::YesButton(session)) {
            Note("  confirm");
            testskills::Confirm(session);
        } else {
            Note("  cancel");
            autoplay::CancelSkill();
        }
        Frames(0, 10);
    }

    void ExpectSavesReadable() {
        const std::string dir = session.DataDir();
        auto check = [&](auto doc, const char* name) {
            const auto text = engine::ReadWholeFile(dir + "/" + name);
            ASSERT_TRUE(text) << name << " is missing";
            std::string reason;
            EXPECT_EQ(save::Parse(*text, doc, reason), save::ReadStatus::Ok)
                << name << ": " << reason;
        };
        check(PlayerList{}, PlayerList::kFileName);
        check(TanskList{}, TanskList::kFileName);
        check(OneEquipList{}, OneEquipList::kFileName);
        check(OtherEquipList{}, OtherEquipList::kFileName);
        if (const auto prefs = engine::ReadWholeFile(dir + "/prefs.json")) {
            std::map<std::string, int> values;
            EXPECT_TRUE(engine::Preferences::Parse(*prefs, values));
        }
    }

    // Settles with time flowing and checks everything that must hold between moves.
    void SettleAndCheck() {
        if (session.world().time().timeScale <= 0.f) session.world().time().timeScale = 1.f;
        ASSERT_TRUE(autoplay::Settle(session, 60.0)) << "the board never settled\n" << Trail();
        session.StepFrames(1);  // tiles destroyed this frame go at its end
        SCOPED_TRACE("last actions:\n" + Trail());
        ExpectInvariants();
        // A settled board is full: the end-of-move test expects a playable tile in every cell.
        for (int x = 0; x < board().xCol; ++x)
            for (int y = 0; y < board().yRow; ++y)
                if (const SoilItemData* t = At(x, y)) {
                    EXPECT_NE(t->type, SoilType::EMPTYE) << "placeholder at " << x << "," << y;
                }
        ExpectSavesReadable();
    }
};

TEST_F(Soak, RandomPlayKeepsTheBoardWholeAndTheSavesReadable) {
    const int games = SoakGames();
    int over = 0;
    session.StartGame();
    ASSERT_NO_FATAL_FAILURE(SettleAndCheck());
    UIMangger::Instance()->HidePanelGuidance();
    for (int game = 0; game < games; ++game) {
        SCOPED_TRACE("game " + std::to_string(game + 1));
        // Every other game is played to its end; the others are cut short by restarts.
        const bool restarts = game % 2 == 1;
        allowRestart = restarts;
        for (int action = 0;
             action < (restarts ? 160 : 4000) && !GameController::Instance()->IsGameOver();
             ++action) {
            const int r = Pick(0, 99);
            if (r < 55)
                Tap();
            else if (r < 65)
                Skill();
            else if (r < 72)
                Pause();
            else if (r < 76 && restarts)
                Restart();
            else if (r < 84)
                Scale();
            else
                ASSERT_NO_FATAL_FAILURE(SettleAndCheck());
            if (HasFailure()) return;
        }
        ASSERT_NO_FATAL_FAILURE(SettleAndCheck());
        over += GameController::Instance()->IsGameOver() ? 1 : 0;
        Note("next game");
        GameController::Instance()->ResetData();  // play again (or give up this one)
        session.world().time().timeScale = 1.f;
        ASSERT_NO_FATAL_FAILURE(SettleAndCheck());
        if (HasFailure()) return;
    }
    // The soak reached what it is for: games ended, and moves were cut into.
    EXPECT_GT(over, 0);
    EXPECT_GT(busyInterruptions, games);
}

// The autoplay policy plays whole games to their end, using skills when stuck.
TEST_F(Soak, TheAutoplayPolicyFinishesGamesAndUsesSkills) {
    int skills = 0;
    autoplay::PlayGames(session, 3, [&](int, const autoplay::GameSummary& g) {
        EXPECT_TRUE(g.finished);
        EXPECT_GT(g.steps, 0);
        EXPECT_EQ(g.score % 10, 0);
        skills += g.skillsUsed;
        EXPECT_TRUE(GameController::Instance()->IsGameOver());
    });
    EXPECT_GT(skills, 0);
    ASSERT_NO_FATAL_FAILURE(SettleAndCheck());
}

}  // namespace
