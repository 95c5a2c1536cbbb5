// The collection, task and ranking panels, built from the tables and the saved files at every
// opening, and the skin choice the collection saves.
#include <fstream>
#include <sstream>

#include "data_fixture.h"
#include "engine/resources.h"
#include "game/config/config_manager.h"
#include "game/player/save_documents.h"
#include "game/ui/panel_equip.h"
#include "game/ui/panel_ranking.h"
#include "game/ui/panel_task.h"
#include "game/ui/ui_kit.h"
#include "test_files.h"
#include "ui_fixture.h"

namespace {

using testui::UiTest;

const std::string kCells = "Canvas/PanelEquip/OneEquipMenu/OneEquipList";
const std::string kRows = "Canvas/PanelEquip/OtherEquipMenu/OtherEquipList";
const std::string kTasks = "Canvas/PanelTask/TaskList";

using testsupport::ReadText;

class Panels : protected testdata::TempDir, public UiTest {
  protected:
    Panels() : UiTest(Options()) {}

    SessionOptions Options() const {
        SessionOptions o;
        o.dataDir = Path();
        return o;
    }
    /// Changes a save file written by the first launch, then launches again on it.
    template <class Doc, class F>
    void EditSaveAndRelaunch(F edit) {
        const std::string path = File(Doc::kFileName);
        Doc doc;
        std::string reason;
        ASSERT_EQ(save::Parse(ReadText(path), doc, reason), save::ReadStatus::Ok) << reason;
        edit(doc);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << save::Serialize(doc);
        Launch(Options());
    }
    /// Children of a container that are not on their way out.
    std::vector<engine::GameObject*> Live(const std::string& path) {
        std::vector<engine::GameObject*> out;
        for (const auto& c : Obj(path)->Children())
            if (!c->IsDestroyed()) out.push_back(c.get());
        return out;
    }
    /// The mask is up (its row may sit on another page of the list).
    static bool MaskShown(const engine::Link<engine::Image>& mask) {
        return mask && mask->gameObject().ActiveSelf();
    }
    std::vector<ToggleEquip*> Skins(engine::GameObject* row) {
        std::vector<ToggleEquip*> out;
        for (const auto& c : row->FindChild("OtherEquipItem")->Children())
            if (!c->IsDestroyed()) out.push_back(c->Get<ToggleEquip>());
        return out;
    }
    std::string SavedOther() { return ReadText(File(OtherEquipList::kFileName)); }
};

TEST_F(Panels, TheStartScreenShowsTheChicksANewPlayerHas) {
    const auto starting = ConfigManager::Instance()->StartingOneEquipIcons();
    ASSERT_EQ(starting.size(), 4u);
    for (size_t i = 0; i < starting.size(); ++i) {
        auto* chick = Obj("Canvas/PanelStart/Chicks/Chick" + std::to_string(i + 1));
        ASSERT_TRUE(chick) << i;
        const auto* image = chick->Get<engine::Image>();
        ASSERT_TRUE(image && image->sprite) << i;
        EXPECT_EQ(image->sprite->name, starting[i]);
    }
}

TEST_F(Panels, LevelOneCellsOpenForTheStartingPiecesAndThoseUnlockedAfterThem) {
    auto pictures = world().resources().LoadSprites("UIEquip_1");
    ASSERT_GE(pictures.size(), 6u);
    const std::vector<std::string> starting = {"chick_yellow", "chick_brown", "chick_white",
                                               "chick_black"};
    auto isStarting = [&](const std::string& name) {
        return std::find(starting.begin(), starting.end(), name) != starting.end();
    };
    // The shipped record lists the four starting chicks: those are owned, the rest masked.
    Tap("Canvas/PanelStart/EquipButton");
    auto cells = Live(kCells);
    ASSERT_EQ(cells.size(), pictures.size());
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(MaskShown(cells[i]->Get<OneEquipImgPrefab>()->maskImg),
                  !isStarting(pictures[i]->name))
            << pictures[i]->name;

    // Pieces from the fifth on open their cells; the first four are the starting pictures, so a
    // record that names others there opens nothing for them.
    std::vector<std::string> others;
    for (const auto& p : pictures)
        if (!isStarting(p->name)) others.push_back(p->name);
    ASSERT_GE(others.size(), 3u);
    const std::string first = others[0], fifth = others[1], sixth = others[2];
    EditSaveAndRelaunch<OneEquipList>([&](OneEquipList& doc) {
        for (auto& e : doc.data)
            if (e.equipID == 2001)
                e.equipIcon = first + "&b&c&d&" + fifth + "&" + sixth + "&no_such_chick";
    });
    pictures = world().resources().LoadSprites("UIEquip_1");  // the new run's
    Tap("Canvas/PanelStart/EquipButton");
    cells = Live(kCells);
    ASSERT_EQ(cells.size(), pictures.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const auto* cell = cells[i]->Get<OneEquipImgPrefab>();
        ASSERT_TRUE(cell->equipImg->sprite);
        EXPECT_EQ(cell->equipImg->sprite, pictures[i]);  // folder order
        EXPECT_EQ(cell->equipImg->transform().RectSize().x,
                  static_cast<float>(pictures[i]->width));  // at its own size
        const std::string& name = pictures[i]->name;
        // A picture named like the first piece stays masked unless it is a starting one.
        EXPECT_EQ(MaskShown(cell->maskImg), name != fifth && name != sixth && !isStarting(name))
            << name;
    }
    // Opening again rebuilds: still one cell per picture.
    Tap("Canvas/PanelEquip/CloseButton");
    Tap("Canvas/PanelStart/EquipButton");
    EXPECT_EQ(Live(kCells).size(), pictures.size());
}

TEST_F(Panels, LevelRowsShowEachSkinLockedOpenOrChosenAndBuildingSavesNothing) {
    EditSaveAndRelaunch<OtherEquipList>([](OtherEquipList& doc) {
        ASSERT_GE(doc.data.size(), 2u);
        auto& two = doc.data[0].otherEquipStruct;
        ASSERT_EQ(two.size(), 3u);
        two[0] = {two[0].equipIcon, true, false};
        two[1] = {two[1].equipIcon, true, true};
        two[2] = {two[2].equipIcon, false, false};
        auto& three = doc.data[1].otherEquipStruct;
        three[0] = {three[0].equipIcon, true, false};
        three[2] = {three[2].equipIcon, false, true};  // locked but chosen
    });
    const auto equipRows = ConfigManager::Instance()->GetAllEquipInfoData();
    const std::string before = SavedOther();
    Tap("Canvas/PanelStart/EquipButton");
    session->StepFrames(2);
    EXPECT_EQ(SavedOther(), before);

    const auto rows = Live(kRows);
    ASSERT_EQ(rows.size(), equipRows.size());  // the caption, then one row per level from two
    EXPECT_EQ(rows[0]->Name(), "Caption");
    for (size_t k = 1; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k]->Find("TextBG/Text")->Get<engine::Text>()->text,
                  std::to_string(k + 1) + "级");
        const auto skins = Skins(rows[k]);
        const auto icons = config::Split(equipRows[k]->EquipIcon(), '|');
        ASSERT_EQ(skins.size(), icons.size());
        for (size_t i = 0; i < skins.size(); ++i) {
            EXPECT_EQ(skins[i]->equipID, equipRows[k]->ID());
            EXPECT_EQ(skins[i]->iconStr, icons[i]);
            ASSERT_TRUE(skins[i]->equipImg->sprite);
            EXPECT_EQ(skins[i]->equipImg->sprite->name, icons[i]);
        }
    }
    const auto two = Skins(rows[1]);
    EXPECT_TRUE(two[0]->toggle->interactable);
    EXPECT_FALSE(two[0]->toggle->IsOn());
    EXPECT_FALSE(MaskShown(two[0]->maskImg));
    EXPECT_TRUE(two[1]->toggle->interactable);
    EXPECT_TRUE(two[1]->toggle->IsOn());
    EXPECT_FALSE(two[2]->toggle->interactable);
    EXPECT_TRUE(MaskShown(two[2]->maskImg));
    const auto three = Skins(rows[2]);
    EXPECT_FALSE(three[2]->toggle->interactable);
    EXPECT_TRUE(three[2]->toggle->IsOn());
    EXPECT_TRUE(MaskShown(three[2]->maskImg));

    // Switching a skin on saves it as the chosen one; the skin the group switches off saves
    // nothing (had it saved, it would be chosen again).
    Tap(two[0]->gameObject());
    EXPECT_TRUE(two[0]->toggle->IsOn());
    EXPECT_FALSE(two[1]->toggle->IsOn());
    OtherEquipList saved;
    std::string reason;
    ASSERT_EQ(save::Parse(SavedOther(), saved, reason), save::ReadStatus::Ok);
    EXPECT_TRUE(saved.data[0].otherEquipStruct[0].isMask);
    EXPECT_FALSE(saved.data[0].otherEquipStruct[1].isMask);
    EXPECT_FALSE(saved.data[0].otherEquipStruct[2].isMask);
    EXPECT_TRUE(saved.data[1].otherEquipStruct[2].isMask);  // other levels untouched
    // A locked skin does not take the press; the chosen one cannot be switched off.
    const std::string chosen = SavedOther();
    two[2]->toggle->Click();
    two[0]->toggle->Click();
    EXPECT_TRUE(two[0]->toggle->IsOn());
    EXPECT_EQ(SavedOther(), chosen);
}

TEST_F(Panels, LevelRowsComePageByPage) {
    Tap("Canvas/PanelStart/EquipButton");
    auto* layout = Obj(kRows)->Get<uikit::ListLayout>();
    const auto rows = Live(kRows);
    const int perPage = layout->rowsPerPage;
    ASSERT_GT(static_cast<int>(rows.size()), perPage);
    auto shownRows = [&] {
        std::vector<std::string> names;
        for (auto* r : Live(kRows))
            if (r->ActiveSelf())
                names.push_back(r->Name() == "Caption"
                                    ? "Caption"
                                    : r->Find("TextBG/Text")->Get<engine::Text>()->text);
        return names;
    };
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"Caption", "2级", "3级", "4级"}));
    EXPECT_FALSE(ButtonAt("Canvas/PanelEquip/Pager/PreviousButton")->interactable);
    Tap("Canvas/PanelEquip/Pager/NextButton");
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"5级", "6级", "7级", "8级"}));
    EXPECT_EQ(TextOf("Canvas/PanelEquip/Pager/PageText"),
              "2/" + std::to_string(layout->PageCount()));
    // Opening again starts on the first page.
    Tap("Canvas/PanelEquip/CloseButton");
    Tap("Canvas/PanelStart/EquipButton");
    EXPECT_EQ(shownRows().front(), "Caption");
}

TEST_F(Panels, WithASingleEquipmentRowOnlyTheFirstChildStays) {
    // A table with the level-one row only.
    auto& table = ConfigManager::Instance()->dictEquipInfoCfg;
    auto row = std::make_shared<EquipInfoCfg>(*table.All().front());
    table.Clear();
    table.Put(row->ID(), row);
    Tap("Canvas/PanelStart/EquipButton");
    session->StepFrames(1);
    const auto rows = Live(kRows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->Name(), "Caption");
}

TEST_F(Panels, TasksAreMaskedUntilSettledUnderTheirOwnID) {
    EditSaveAndRelaunch<TanskList>([](TanskList& doc) {
        ASSERT_GE(doc.data.size(), 3u);
        doc.data[0].isAchieveTansk = true;  // settled
        doc.data[0].isOK = true;
        doc.data[1].isAchieveTansk = true;  // achieved, not settled
        doc.data[2].isAchieveTansk = true;  // settled, under another ID
        doc.data[2].isOK = true;
        doc.data[2].tanskID = 9999;
    });
    const auto taskRows = ConfigManager::Instance()->GetAllTaskInfoData();
    Tap("Canvas/PanelStart/TaskButton");
    const auto rows = Live(kTasks);
    ASSERT_EQ(rows.size(), taskRows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        const auto* item = rows[k]->Get<TaskItem>();
        EXPECT_EQ(item->taskID, taskRows[k]->ID());
        EXPECT_EQ(item->TaskRequireDescriptionText->text,
                  "条件：" + taskRows[k]->TaskRequireDescription());
        EXPECT_EQ(item->TaskRewardDescriptionText->text,
                  "奖赏：" + taskRows[k]->TaskRewardDescription());
        ASSERT_TRUE(item->taskIcon->sprite);
        EXPECT_EQ(item->taskIcon->sprite->name, taskRows[k]->TaskIcon());
        EXPECT_EQ(item->taskIcon->transform().RectSize().x,
                  static_cast<float>(item->taskIcon->sprite->width));
        EXPECT_EQ(MaskShown(item->maskImage), k != 0) << "row " << k;
    }
    // Five rows a page (each row has its progress line).
    EXPECT_TRUE(rows[4]->ActiveSelf());
    EXPECT_FALSE(rows[5]->ActiveSelf());
    Tap("Canvas/PanelTask/Pager/NextButton");
    EXPECT_FALSE(rows[4]->ActiveSelf());
    EXPECT_TRUE(rows[5]->ActiveSelf());
}

TEST_F(Panels, AMergeOfSixSettlesItsTaskAndUnlocksItsChick) {
    StartAndCloseGuidance();
    // Six brown tiles: the bottom row and the one above its left end.
    Lay({"b1 l1 b1 l1 b1", "l1 b1 l1 b1 l1", "b1 l1 b1 l1 b1", "l1 b1 l1 b1 l1", "b1 y1 d1 y1 d1",
         "b1 b1 b1 b1 b1"});
    TapCell(1, 5);
    ASSERT_TRUE(session->Settle());
    std::shared_ptr<TaskInfoCfg> sixTask;
    for (const auto& row : ConfigManager::Instance()->GetAllTaskInfoData())
        if (row->ContinuousNumber() == 6) sixTask = row;
    ASSERT_TRUE(sixTask);

    Tap("Canvas/PanelMain/HUD/PauseButton");
    Tap("Canvas/PanelPush/TaskButton");
    bool found = false;
    for (auto* row : Live(kTasks)) {
        const auto* item = row->Get<TaskItem>();
        if (item->taskID != sixTask->ID()) continue;
        found = true;
        EXPECT_FALSE(MaskShown(item->maskImage));
    }
    EXPECT_TRUE(found);
    Tap("Canvas/PanelTask/CloseButton");
    Tap("Canvas/PanelPush/EquipButton");
    const auto starting = ConfigManager::Instance()->StartingOneEquipIcons();
    for (auto* cell : Live(kCells)) {
        const auto* c = cell->Get<OneEquipImgPrefab>();
        const std::string& name = c->equipImg->sprite->name;
        const bool owned = name == sixTask->ChickenSkinIcon() ||
                           std::find(starting.begin(), starting.end(), name) != starting.end();
        EXPECT_EQ(MaskShown(c->maskImg), !owned) << name;
    }
}

TEST_F(Panels, TheRankingListIsEmptiedAtEveryOpening) {
    Tap("Canvas/PanelStart/RankingButton");
    EXPECT_TRUE(Live("Canvas/PanelRanking/RankList").empty());
    EXPECT_TRUE(Shown("Canvas/PanelRanking/EmptyText"));
    auto* panel = Obj("Canvas/PanelRanking")->Get<PanelRanking>();
    world().Instantiate(panel->rankItemPrefab, Obj("Canvas/PanelRanking/RankList"));
    session->StepFrames(1);
    EXPECT_FALSE(Shown("Canvas/PanelRanking/EmptyText"));
    Tap("Canvas/PanelRanking/CloseButton");
    Tap("Canvas/PanelStart/RankingButton");
    EXPECT_TRUE(Live("Canvas/PanelRanking/RankList").empty());
    EXPECT_TRUE(Shown("Canvas/PanelRanking/EmptyText"));
}

struct RankCase {
    int rank;
    bool background;
    int icon;  // position in "LevelIcon", or -1 for none
    engine::Color colour;
};

class RankRow : public Panels, public testing::WithParamInterface<RankCase> {};

TEST_P(RankRow, ShowsRankIconAndScoreColour) {
    const RankCase& c = GetParam();
    Tap("Canvas/PanelStart/RankingButton");
    auto* panel = Obj("Canvas/PanelRanking")->Get<PanelRanking>();
    auto& row = world().Instantiate(panel->rankItemPrefab, Obj("Canvas/PanelRanking/RankList"));
    auto* item = row.Get<ScoreItem>();
    const auto& icons = world().resources().LoadSprites("LevelIcon");
    ASSERT_EQ(item->arrLevelIcon.size(), 3u);
    item->ScoreItemPrefabData(c.rank, 4321);
    EXPECT_EQ(item->CurrentIndex, c.rank);
    EXPECT_EQ(item->NumberScore->text, std::to_string(c.rank));
    EXPECT_EQ(item->bgImage->gameObject().ActiveSelf(), c.background);
    EXPECT_EQ(item->levelIcon->gameObject().ActiveSelf(), c.icon >= 0);
    if (c.icon >= 0) {
        EXPECT_EQ(item->levelIcon->sprite, icons[static_cast<size_t>(c.icon)]);
    }
    EXPECT_EQ(item->scoreText->text, "4321");
    EXPECT_EQ(item->CurrentScore, 4321);
    EXPECT_EQ(item->scoreText->color, c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Ranks, RankRow,
    testing::Values(RankCase{1, true, 0, engine::Color::FromBytes(242, 244, 125, 128)},
                    RankCase{2, false, 1, engine::Color::FromBytes(128, 128, 128, 128)},
                    RankCase{3, true, 2, engine::Color::FromBytes(255, 206, 161, 255)},
                    RankCase{4, false, -1, engine::Color::FromBytes(255, 255, 255, 255)},
                    RankCase{7, true, -1, engine::Color::FromBytes(255, 255, 255, 255)},
                    // Below 1 there is no icon to look up.
                    RankCase{0, false, -1, engine::Color::FromBytes(255, 255, 255, 255)},
                    RankCase{-1, true, -1, engine::Color::FromBytes(255, 255, 255, 255)}));

TEST_F(Panels, ARankWithoutItsIconInTheFolderHidesTheIcon) {
    Tap("Canvas/PanelStart/RankingButton");
    auto* panel = Obj("Canvas/PanelRanking")->Get<PanelRanking>();
    auto& row = world().Instantiate(panel->rankItemPrefab, Obj("Canvas/PanelRanking/RankList"));
    auto* item = row.Get<ScoreItem>();
    item->arrLevelIcon.resize(1);
    item->ScoreItemPrefabData(2, 10);
    EXPECT_FALSE(item->levelIcon->gameObject().ActiveSelf());
    item->ScoreItemPrefabData(1, 10);
    EXPECT_TRUE(item->levelIcon->gameObject().ActiveSelf());
}

}  // namespace
