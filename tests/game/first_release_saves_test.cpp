// The saves a player of the first release kept (tests/data/first_release: three games played by
// the first build whose game kept its files), read by today's game. Each file is still a whole
// document, each value still means what it meant then, and playing on keeps all of it. The
// numbers in those files are the vocabulary's: a level cap is an EquipType's number, so a
// renumbered EquipType would change what every kept cap means, and this is where it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/app/autoplay_policy.h"
#include "game/app/game_scene.h"
#include "game/config/config_manager.h"
#include "game/core/vocabulary.h"
#include "game/player/const_manager.h"
#include "game/player/player_info.h"
#include "game/player/save_documents.h"
#include "game/player/score_ranking.h"
#include "game/ui/equip_spri_item.h"
#include "quiet_log.h"
#include "session_fixture.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testdata::DataWorld;
using testdata::TempDir;

const std::string kFixture = std::string(FF_TEST_DATA_DIR) + "/first_release";
const std::vector<std::string> kFiles = {"prefs.json", "PlayerListText.Json", "TaskListText.Json",
                                         "EquipOneListText.Json", "EquipOtherListText.Json"};

// What the three games earned, as the files say it.
constexpr int32_t kBestScore = 1660;
// The level cap: index 18 of the levels One (0) to Twenty (19), level nineteen, which task 1008
// (white tiles made: the next game goes up to level 19) gave.
constexpr int32_t kLevelCap = 18;
const std::set<int32_t> kSettledTasks = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1011,
                                         1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020,
                                         1021, 1022, 1023, 1031, 1032, 1033, 1034, 1035, 1036};
// The level-one pictures unlocked: the four a player starts with and six won.
const std::vector<std::string> kChicks = {
    "chick_yellow", "chick_brown", "chick_white", "chick_black",   "chick_pink",
    "chick_blue",   "chick_red",   "chick_green", "chick_rainbow", "chick_gold"};

struct Skin {
    int32_t equipID;
    const char* icon;
    bool open;
    bool chosen;  // the skin the board shows for its level
};
const std::vector<Skin> kSkins = {
    {2002, "sprout_iron", true, true},     {2002, "sprout_bronze", true, false},
    {2002, "sprout_crystal", true, false}, {2004, "sickle_iron", true, true},
    {2004, "sickle_bronze", false, false}, {2004, "sickle_crystal", true, false},
    {2008, "scythe_bronze", false, false}, {2008, "scythe_crystal", false, false},
    {2019, "castle_gold", true, true},     {2020, "crown_gold", false, false},
};

/// The fixture copied into a scratch folder, which the game may write.
struct FirstReleaseFolder {
    TempDir dir;
    FirstReleaseFolder() {
        for (const std::string& f : kFiles)
            fs::copy_file(kFixture + "/" + f, dir.File(f));
    }
};

using testsupport::FilesIn;

const OtherEquipStruct* SkinOf(playerInfo& p, const Skin& s) {
    const OtherEquip* e = p.GetOtherEquipByEquipID(s.equipID);
    if (!e) return nullptr;
    for (const OtherEquipStruct& k : e->otherEquipStruct)
        if (k.equipIcon == s.icon) return &k;
    return nullptr;
}

/// Nothing the three games earned is gone; `played` says whether a game of today's came since.
void ExpectEarned(playerInfo& p, engine::Preferences& prefs, bool played) {
    EXPECT_GE(prefs.GetInt("HeightScore_3"), kBestScore);
    if (!played) {
        EXPECT_EQ(prefs.GetInt("HeightScore_3"), kBestScore);
    }
    EXPECT_EQ(prefs.GetInt("GuidanceIndex_6"), 1) << "the rules were read in the first game";
    EXPECT_GE(p.GetPlayerData().equipMaxLevel, kLevelCap);
    EXPECT_GE(p.UnlockedLevelCap(), kLevelCap);
    for (const Task& t : p.tanskList.data)
        if (kSettledTasks.count(t.tanskID)) {
            EXPECT_TRUE(t.isAchieveTansk && t.isOK) << "task " << t.tanskID << " is no longer done";
        } else if (!played) {
            EXPECT_FALSE(t.isAchieveTansk || t.isOK) << "task " << t.tanskID << " was not done";
        }
    for (const Skin& s : kSkins) {
        const OtherEquipStruct* k = SkinOf(p, s);
        ASSERT_NE(k, nullptr) << s.icon;
        if (s.open) {
            EXPECT_TRUE(k->isOpen) << s.icon << " was unlocked";
        }
        if (!played) {
            EXPECT_EQ(k->isOpen, s.open) << s.icon;
            EXPECT_EQ(k->isMask, s.chosen) << s.icon;
        }
    }
    const OneEquip* chicks = p.GetOneEquipByEquipID(2001);
    ASSERT_NE(chicks, nullptr);
    for (const std::string& c : kChicks)
        EXPECT_NE(chicks->equipIcon.find(c), std::string::npos) << c << " was unlocked";
}

TEST(FirstReleaseSaves, EachFileIsStillAWholeDocument) {
    auto whole = [](const std::string& name, auto doc) {
        std::string reason;
        const auto text = engine::ReadWholeFile(kFixture + "/" + name);
        ASSERT_TRUE(text) << name;
        EXPECT_EQ(save::Parse(*text, doc, reason, /*whole=*/true), save::ReadStatus::Ok)
            << name << ": " << reason;
    };
    whole(PlayerList::kFileName, PlayerList{});
    whole(TanskList::kFileName, TanskList{});
    whole(OneEquipList::kFileName, OneEquipList{});
    whole(OtherEquipList::kFileName, OtherEquipList{});
}

TEST(FirstReleaseSaves, TodaysGameReadsWhatThePlayerEarned) {
    const testsupport::QuietLog quiet;
    FirstReleaseFolder folder;
    engine::LogCapture log;
    {
        DataWorld data(folder.dir.Path());
        playerInfo& p = data.player();
        ASSERT_EQ(p.tanskList.data.size(), 40u);
        ExpectEarned(p, data.world.prefs(), /*played=*/false);
        // The skills left for the next game, as the skill bar counts them.
        EXPECT_EQ(p.GetPlayerData().hammerNumber, 5);
        EXPECT_EQ(p.GetPlayerData().colorNumber, 5);
        EXPECT_EQ(p.GetPlayerData().moveNumber, 4);
        // The stored cap is a level index: the vocabulary's level Nineteen, the castle's row.
        EXPECT_EQ(p.GetPlayerData().equipMaxLevel, kLevelCap);
        EXPECT_EQ(EquipTypeFromInt(p.GetPlayerData().equipMaxLevel), EquipType::Nineteen);
        EXPECT_EQ(p.UnlockedLevelCap(), kLevelCap) << "task 1008 gives this very cap today";
        const auto row = ConfigManager::Instance()->GetEquipInfoDataByID(
            ConstManager::EquipStartIndex + p.GetPlayerData().equipMaxLevel);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->EquipIcon(), "castle_gold");
    }
    std::vector<std::string> files = kFiles;
    std::sort(files.begin(), files.end());
    EXPECT_EQ(FilesIn(folder.dir.Path()), files) << "a file was set aside or added";
    // Nothing refused, set aside or clamped: the values were the game's own.
    for (const std::string& line : log.Lines())
        for (const char* fault : {"cannot be read", "not a valid", "broken", "clamped"})
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
}

// A session of today on the folder: the board, the skill bar and the game-over card show what
// the files hold, and a game played on keeps all of it and ranks its score.
TEST(FirstReleaseSaves, TodaysGameShowsThemAndAGamePlayedOnKeepsThem) {
    const testsupport::QuietLog quiet;
    FirstReleaseFolder folder;
    int score = 0;
    {
        GameSession session(testsession::On(folder.dir.Path(), 5));
        session.StartGame();
        ASSERT_TRUE(session.Settle());
        EXPECT_FALSE(testsession::Shown(session, "Canvas/PanelGuidance"))
            << "the rules, read in the first release, came back";
        const std::string bar = "Canvas/PanelMain/PanelButtom/";
        auto count = [&](const char* skill) {
            const engine::GameObject* o = session.world().FindPath(bar + skill + "/Count/Text");
            const engine::Text* t = o ? o->Get<engine::Text>() : nullptr;
            return t ? t->text : "no text";
        };
        EXPECT_EQ(count("HammerButton"), "5");
        EXPECT_EQ(count("ColorButton"), "5");
        EXPECT_EQ(count("MoveButton"), "4");
        // Each level's picture is the skin the files chose: the sickle's iron for level four,
        // the castle for level nineteen (the cap).
        auto* pictures = EquipSpriItem::Instance();
        ASSERT_NE(pictures, nullptr);
        const auto four = pictures->SetEquipSprite(EquipType::Four);
        const auto nineteen = pictures->SetEquipSprite(EquipTypeFromInt(kLevelCap));
        ASSERT_TRUE(four && nineteen);
        EXPECT_EQ(four->name, "sickle_iron");
        EXPECT_EQ(nineteen->name, "castle_gold");

        const autoplay::GameSummary game = autoplay::PlayOn(session);
        ASSERT_TRUE(game.finished) << game.moves << " moves";
        score = game.score;
        const engine::GameObject* best =
            session.world().FindPath("Canvas/PanelGameOver/Card/BestScore");
        const engine::Text* bestText = best ? best->Get<engine::Text>() : nullptr;
        ASSERT_NE(bestText, nullptr);
        EXPECT_NE(bestText->text.find(std::to_string(std::max(score, kBestScore))),
                  std::string::npos)
            << bestText->text;
    }
    DataWorld after(folder.dir.Path());
    ExpectEarned(after.player(), after.world.prefs(), /*played=*/true);
    EXPECT_EQ(after.world.prefs().GetInt("HeightScore_3"), std::max(score, kBestScore));
    // The first release kept no ranking: its one entry is the game played on.
    std::vector<RankEntry> ranking;
    std::string reason;
    const auto text = engine::ReadWholeFile(folder.dir.File(ScoreRanking::kFileName));
    ASSERT_TRUE(text);
    ASSERT_TRUE(ScoreRanking::Parse(*text, ranking, reason)) << reason;
    ASSERT_EQ(ranking.size(), 1u);
    EXPECT_EQ(ranking[0].score, score);
}

}  // namespace
