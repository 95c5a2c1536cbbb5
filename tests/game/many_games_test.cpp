// Whole games one after another, with taps and skills at random moments: the board stays whole,
// every task is announced once, the save files stay readable and rewards reach the next game.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/files.h"
#include "game/config/config_manager.h"
#include "game/events/event_manager.h"
#include "game/player/save_documents.h"
#include "skill_steps.h"

namespace {

using testboard::BoardTest;
using CellXY = std::pair<int, int>;

class TipLog : public engine::Behaviour {
  public:
    std::vector<std::string> tips;
    void SetTaskTipText(const std::string& s) { tips.push_back(s); }
};

class ManyGames : public BoardTest {
  protected:
    ManyGames() {
        auto& obj = session.world().CreateObject("TaskTip");
        tips_ = &obj.Add<TipLog>();
        EventManager::Instance()->eventSetTaskTipText.Subscribe(tips_, &TipLog::SetTaskTipText);
    }

    ColorType Colour(int x, int y) { return ColourAt(x, y)->color; }
    // At rest every cell holds a tile with a colour: no free cell is left behind.
    bool AllPlayable() {
        for (int x = 0; x < board().xCol; ++x)
            for (int y = 0; y < board().yRow; ++y)
                if (!At(x, y) || !At(x, y)->CanColor()) return false;
        return true;
    }
    bool WhiteOrGold(int x, int y) {
        return Colour(x, y) == ColorType::White || Colour(x, y) == ColorType::Gold;
    }
    // A tap here merges: an orthogonal neighbour of the same colour, gold aside.
    bool Merges(int x, int y) {
        if (Colour(x, y) == ColorType::Gold) return false;
        for (auto [nx, ny] :
             {CellXY{x - 1, y}, CellXY{x + 1, y}, CellXY{x, y - 1}, CellXY{x, y + 1}})
            if (board().arrSoil.Inside(nx, ny) && Colour(nx, ny) == Colour(x, y)) return true;
        return false;
    }
    int Pick(size_t n) {
        return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(rng_);
    }
    int32_t Left(int skill) {
        return skill == 1   ? player().HammerNumber()
               : skill == 2 ? player().ColorNumber()
                            : player().MoveNumber();
    }

    // Picks a skill that has uses and tiles it can take, picks its tiles by touch and confirms.
    void UseRandomSkill() {
        std::vector<CellXY> all, plain;
        for (int x = 0; x < board().xCol; ++x)
            for (int y = 0; y < board().yRow; ++y) {
                all.push_back({x, y});
                if (!WhiteOrGold(x, y)) plain.push_back({x, y});
            }
        std::vector<int> skills;
        for (int s : {1, 2, 3})
            if (Left(s) > 0 && testskills::ButtonAccepts(s)) skills.push_back(s);
        ASSERT_FALSE(skills.empty());
        std::shuffle(skills.begin(), skills.end(), rng_);
        for (int skill : skills) {
            CellXY first{};
            std::optional<CellXY> second;
            if (skill == 1) {
                if (plain.empty()) continue;
                first = plain[static_cast<size_t>(Pick(plain.size()))];
            } else if (skill == 2) {
                if (plain.empty()) continue;
                first = plain[static_cast<size_t>(Pick(plain.size()))];
                std::vector<CellXY> sources;
                for (auto c : plain)
                    if (Colour(c.first, c.second) != Colour(first.first, first.second))
                        sources.push_back(c);
                if (sources.empty()) continue;
                second = sources[static_cast<size_t>(Pick(sources.size()))];
            } else {
                first = all[static_cast<size_t>(Pick(all.size()))];
                std::vector<CellXY> near;
                for (auto [dx, dy] : {CellXY{-1, 0}, CellXY{1, 0}, CellXY{0, -1}, CellXY{0, 1}})
                    if (board().arrSoil.Inside(first.first + dx, first.second + dy))
                        near.push_back({first.first + dx, first.second + dy});
                second = near[static_cast<size_t>(Pick(near.size()))];
            }
            const int32_t before = Left(skill);
            testskills::EnterSkill(skill);
            testskills::Touch(session, first.first, first.second);
            ASSERT_EQ(testskills::CellOf(board().enteredSoil), testskills::Cell{first});
            if (second) {
                testskills::Touch(session, second->first, second->second);
                ASSERT_EQ(testskills::CellOf(board().pressedSoil), second);
            }
            ASSERT_TRUE(testskills::Confirm(session).used);
            EXPECT_EQ(Left(skill), before - 1);
            ++skillsUsed_;
            return;
        }
        FAIL() << "no skill could take any tile";
    }

    // Every achieved task announced exactly once; settled tasks stay settled.
    void CheckTasks() {
        const auto rows = ConfigManager::Instance()->GetAllTaskInfoData();
        const auto& records = player().GetAllTaskListData();
        ASSERT_EQ(records.size(), rows.size());
        std::map<std::string, size_t> achieved;
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string& d = rows[i]->TaskRewardDescription();
            achieved[d] += records[i].isAchieveTansk ? 1 : 0;
            if (records[i].isOK) {
                EXPECT_TRUE(records[i].isAchieveTansk) << rows[i]->ID();
                settled_.insert(rows[i]->ID());
            } else {
                EXPECT_FALSE(settled_.count(rows[i]->ID())) << rows[i]->ID() << " unsettled";
            }
        }
        for (const auto& [text, n] : achieved)
            EXPECT_EQ(static_cast<size_t>(std::count(tips_->tips.begin(), tips_->tips.end(), text)),
                      n)
                << text;
    }

    template <class Doc>
    void CheckFile() {
        Doc doc;
        std::string reason;
        const auto text = engine::ReadWholeFile(session.DataDir() + "/" + Doc::kFileName);
        ASSERT_TRUE(text) << Doc::kFileName;
        EXPECT_EQ(save::Parse(*text, doc, reason), save::ReadStatus::Ok)
            << Doc::kFileName << ": " << reason;
    }
    void CheckFiles() {
        CheckFile<PlayerList>();
        CheckFile<TanskList>();
        CheckFile<OneEquipList>();
        CheckFile<OtherEquipList>();
    }

    std::mt19937 rng_{20240611};
    TipLog* tips_ = nullptr;
    std::set<int32_t> settled_;
    int skillsUsed_ = 0;
};

TEST_F(ManyGames, SkillsAtRandomMomentsKeepBoardTasksAndSavesSound) {
    constexpr int kGames = 5;
    constexpr int kMaxMoves = 200;
    auto* controller = GameController::Instance();
    session.StartGame();
    ASSERT_TRUE(session.Settle());
    UIMangger::Instance()->HidePanelGuidance();  // the first game of the device shows it
    int gamesOver = 0;
    int rewardsCarried = 0;
    Player atStart = player().GetPlayerData();
    for (int game = 0; game < kGames; ++game) {
        for (int move = 0; move < kMaxMoves && !controller->IsGameOver(); ++move) {
            std::vector<CellXY> merges;
            for (int x = 0; x < board().xCol; ++x)
                for (int y = 0; y < board().yRow; ++y)
                    if (Merges(x, y)) merges.push_back({x, y});
            const bool skill = player().isExistSkill() && (merges.empty() || Pick(6) == 0);
            if (skill) {
                UseRandomSkill();
                if (HasFatalFailure()) return;
            } else {
                ASSERT_FALSE(merges.empty()) << "no merge and no skill, and the game goes on";
                const CellXY c = merges[static_cast<size_t>(Pick(merges.size()))];
                session.TapCell(c.first, c.second);
            }
            ASSERT_TRUE(session.Settle()) << "game " << game << " move " << move;
            ExpectInvariants();
            ASSERT_TRUE(AllPlayable()) << "game " << game << " move " << move;
            CheckTasks();
            CheckFiles();
            if (HasFatalFailure() || HasFailure()) return;
        }
        gamesOver += controller->IsGameOver() ? 1 : 0;
        const Player stored = player().GetPlayerData();
        controller->ResetData();
        ASSERT_TRUE(session.Settle());
        // What this game earned is what the next game plays with.
        EXPECT_EQ(player().EquipMaxLevel(), stored.equipMaxLevel);
        EXPECT_EQ(player().HammerNumber(), stored.hammerNumber);
        EXPECT_EQ(player().ColorNumber(), stored.colorNumber);
        EXPECT_EQ(player().MoveNumber(), stored.moveNumber);
        rewardsCarried += stored.equipMaxLevel != atStart.equipMaxLevel ||
                          stored.hammerNumber != atStart.hammerNumber ||
                          stored.colorNumber != atStart.colorNumber ||
                          stored.moveNumber != atStart.moveNumber;
        atStart = stored;
        ExpectInvariants();
        CheckFiles();
    }
    // The run must have exercised what it checks.
    EXPECT_GE(gamesOver, kGames - 1);
    EXPECT_GT(skillsUsed_, 3 * kGames);
    EXPECT_FALSE(settled_.empty());
    EXPECT_GT(rewardsCarried, 0) << "no game of the run earned a reward for the next one";
}

}  // namespace
