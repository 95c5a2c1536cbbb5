// A headless game session with a board of a chosen size, for board tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "game/app/game_scene.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/player/player_info.h"
#include "game/ui/ui_mangger.h"
#include "quiet_log.h"

namespace testboard {

inline SessionOptions Options(int columns, int rows, uint64_t seed = 7) {
    SessionOptions o;
    o.seed = seed;
    o.settingsFromAssets = false;
    o.settings.columns = columns;
    o.settings.rows = rows;
    o.settings.boardPosition = {0.f, 0.f, 0.f};
    o.settings.rootPosition = {0.f, 0.f, 0.f};
    // A camera that sees any test board whole.
    o.settings.cameraSize = static_cast<float>(std::max(columns, rows)) * 1.2f + 2.f;
    return o;
}

class BoardTest : public testing::Test {
  protected:
    explicit BoardTest(int columns = 5, int rows = 6) : session(Options(columns, rows)) {}

    EliminateManager& board() { return *EliminateManager::Instance(); }
    playerInfo& player() { return *playerInfo::Instance(); }
    SoilItemData* At(int x, int y) { return board().arrSoil.At(x, y); }
    SoilItemColor* ColourAt(int x, int y) {
        return At(x, y) ? At(x, y)->SoilItemColorCommponent() : nullptr;
    }
    int LevelAt(int x, int y) { return ToInt(ColourAt(x, y)->equipColor) + 1; }

    /// Starts a game and lets the first cascade finish, then lays the board out.
    void Lay(const std::vector<std::string>& rows) {
        if (!started_) {
            session.StartGame();
            ASSERT_TRUE(session.Settle());
            // A device's first game shows the guidance over the board, which takes the touches
            // there; the player closes it.
            UIMangger::Instance()->HidePanelGuidance();
            started_ = true;
        }
        std::string error;
        ASSERT_TRUE(session.LayOutBoard(rows, error)) << error;
        // The layout turns every hit box on for a board the player touches; a mask left by an
        // earlier end-of-move test would take those touches, so it goes too.
        UIMangger::Instance()->HidePanelMask();
        session.StepFrames(1);  // the old tiles go at the end of the frame
    }

    /// The cells of the tiles of a list, in list order.
    static std::vector<std::pair<int, int>> Cells(const std::vector<SoilLink>& list) {
        std::vector<std::pair<int, int>> out;
        for (const auto& l : list)
            out.emplace_back(l->x, l->y);
        return out;
    }

    /// Every cell holds exactly one live tile whose coordinates are its cell; every child of the
    /// board is a tile of the grid or one on its way out.
    void ExpectInvariants() {
        auto& b = board();
        std::set<const SoilItemData*> inGrid;
        for (int x = 0; x < b.xCol; ++x) {
            for (int y = 0; y < b.yRow; ++y) {
                const SoilItemData* t = b.arrSoil.At(x, y);
                ASSERT_TRUE(t) << "cell " << x << "," << y << " is empty";
                EXPECT_EQ(t->x, x);
                EXPECT_EQ(t->y, y);
                EXPECT_TRUE(inGrid.insert(t).second) << "a tile sits in two cells";
                const SoilItemColor* c = t->SoilItemColorCommponent();
                EXPECT_EQ(b.arrSoil.ColourCode(b.arrSoil.Index(x, y)),
                          c ? ToInt(c->color) : SoilGrid::kNoColour)
                    << "the grid's colour of cell " << x << "," << y << " is out of step";
                EXPECT_EQ(b.arrSoil.LevelCode(b.arrSoil.Index(x, y)), c ? ToInt(c->equipColor) : 0)
                    << "the grid's level of cell " << x << "," << y << " is out of step";
            }
        }
        for (const auto& child : b.gameObject().Children()) {
            const auto* t = child->Get<SoilItemData>();
            ASSERT_TRUE(t);
            const auto* clear = child->Get<SoilItemClear>();
            const bool leaving = child->IsDestroyed() || (clear && clear->IsClearing());
            EXPECT_TRUE(inGrid.count(t) || leaving) << "orphan tile " << t->x << "," << t->y;
        }
        EXPECT_TRUE(b.matchRowEquip.empty());
        EXPECT_TRUE(b.matchColEquip.empty());
        EXPECT_TRUE(b.finishmachingEquips.empty());
    }

    testsupport::QuietLog quiet_;  // first made, last gone: the session's lines stay off too
    GameSession session;
    bool started_ = false;
};

}  // namespace testboard
