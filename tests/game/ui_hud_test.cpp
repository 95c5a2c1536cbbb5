// The in-game labels and the overlay of flying tiles and level labels, fed by real moves and
// by the events the game logic raises.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/resources.h"
#include "game/config/config_manager.h"
#include "game/events/event_manager.h"
#include "game/ui/hud.h"
#include "ui_fixture.h"

namespace {

using testui::UiTest;

class Hud : public UiTest {
  protected:
    SoilMenu& Overlay() { return *screens().soilMenu; }
    engine::Camera& Camera() { return *world().MainCamera(); }
    EventManager& Hub() { return *EventManager::Instance(); }
    std::vector<SoiImagelItem*> Flying() {
        std::vector<SoiImagelItem*> out;
        for (const auto& l : Overlay().listSoiImagelItem)
            if (l) out.push_back(l.get());
        return out;
    }
    std::vector<LevelText*> LevelLabels() {
        std::vector<LevelText*> out;
        for (const auto& child : Overlay().gameObject().Children())
            if (auto* t = child->Get<LevelText>(); t && !child->IsDestroyed()) out.push_back(t);
        return out;
    }
    size_t OverlayChildren() {
        size_t n = 0;
        for (const auto& child : Overlay().gameObject().Children())
            n += child->IsDestroyed() ? 0 : 1;
        return n;
    }
};

TEST_F(Hud, ScoreAndStepLabelsShowPlainDecimalDigits) {
    StartAndCloseGuidance();
    for (int v : {0, 7, 12345, -5, 1000000}) {
        Hub().OnTriggerEventSetCurrentScoreMenu(v);
        Hub().OnTriggerEventSetStepNumberText(v);
        EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/ScoreMenu/Value"), std::to_string(v));
        EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/StepNumberMenu/Value"), std::to_string(v));
    }
    // IndependentMenu has no sender: it keeps its laid-out (empty) texts until told.
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/IndependentMenu/CurrentLevel"), "");
    Hub().OnTriggerEventSetMyLevelAndScore("青铜农夫", 350);
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/IndependentMenu/CurrentLevel"), "青铜农夫");
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/IndependentMenu/MyScore"), "350");
}

TEST_F(Hud, EveryClearedTileFliesToTheTappedTileAndThenGoes) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    const engine::Vec3 target =
        Camera().WorldToScreenPoint(board().arrSoil.At(1, 5)->transform().Position());
    const engine::Vec3 left =
        Camera().WorldToScreenPoint(board().arrSoil.At(0, 5)->transform().Position());
    const engine::Vec3 right =
        Camera().WorldToScreenPoint(board().arrSoil.At(2, 5)->transform().Position());
    // Level-one tiles show one of the unlocked chicks: each image shows its own tile's.
    auto shown = [&](int x) {
        return board().arrSoil.At(x, 5)->SoilItemColorCommponent()->equipSprite->sprite;
    };
    for (const auto& picture : world().resources().LoadSprites("1"))
        if (picture != shown(2))
            board().arrSoil.At(0, 5)->SoilItemColorCommponent()->equipSprite->sprite = picture;
    const engine::SpritePtr leftPicture = shown(0), rightPicture = shown(2);
    ASSERT_NE(leftPicture, rightPicture);
    session->TapCell(1, 5);
    session->StepFrames(1);  // the frame of the touch: the tap, the removals, the images
    auto images = Flying();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(Overlay().GetListSoiImagelItemCount(), 2);
    for (SoiImagelItem* item : images) {
        EXPECT_TRUE(item->isMoveTarget);
        EXPECT_TRUE(item->IsAnimating());
        EXPECT_NEAR(engine::Distance(item->tarpos, target), 0.f, 0.01f);
        EXPECT_EQ(item->soilImg->sprite->name, "Brown");
        // Each starts on its cleared tile, showing that tile's picture.
        const engine::Vec3 p = item->transform().Position();
        const bool fromLeft = engine::Distance(p, left) < 0.01f;
        EXPECT_TRUE(fromLeft || engine::Distance(p, right) < 0.01f);
        EXPECT_EQ(item->equipImg->sprite, fromLeft ? leftPicture : rightPicture);
    }

    // Each frame brings them closer; they go once within 5 pixels, and leave the list then.
    std::map<SoiImagelItem*, float> last;
    for (auto* item : images)
        last[item] = engine::Distance(item->transform().Position(), item->tarpos);
    int frames = 0;
    while (Overlay().GetListSoiImagelItemCount() > 0 && frames < 240) {
        session->StepFrames(1);
        ++frames;
        for (SoiImagelItem* item : Flying()) {
            const float d = engine::Distance(item->transform().Position(), item->tarpos);
            EXPECT_LT(d, last[item]) << "frame " << frames;
            EXPECT_GE(d, 5.f);  // closer than that it would have gone
            last[item] = d;
        }
    }
    EXPECT_EQ(Overlay().GetListSoiImagelItemCount(), 0);
    EXPECT_LT(frames, 120);
    session->StepFrames(1);
    for (const auto& child : Overlay().gameObject().Children())
        EXPECT_FALSE(child->Get<SoiImagelItem>()) << "an image outlived its travel";
}

TEST_F(Hud, FlyingTilesStandStillWhileThePauseHoldsTime) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    TapCell(1, 5);
    ASSERT_EQ(Flying().size(), 2u);
    Tap("Canvas/PanelMain/HUD/PauseButton");
    ASSERT_EQ(world().time().timeScale, 0.f);
    const auto images = Flying();
    ASSERT_EQ(images.size(), 2u);
    const engine::Vec3 p0 = images[0]->transform().Position();
    session->StepFrames(30);
    ASSERT_EQ(Flying().size(), 2u);
    EXPECT_EQ(images[0]->transform().Position(), p0);
    Tap("Canvas/PanelPush/ContinueButton");
    ASSERT_TRUE(
        session->loop().RunUntil([&] { return Overlay().GetListSoiImagelItemCount() == 0; }, 240));
}

TEST_F(Hud, AnImageBornWithinFivePixelsOfItsTargetGoesInItsFirstFrame) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    SoilItemData* tapped = board().arrSoil.At(1, 5);
    board().hitSoil = engine::LinkTo(tapped);
    const engine::Vec3 near = tapped->transform().Position() + engine::Vec3{0.02f, 0.f, 0.f};
    Hub().OnTriggerEventInStantiateEquip(ColorType::Yellow, EquipType::Three, near);
    ASSERT_EQ(Overlay().GetListSoiImagelItemCount(), 1);
    EXPECT_EQ(Flying()[0]->soilImg->sprite->name, "Yellow");
    session->StepFrames(1);
    EXPECT_EQ(Overlay().GetListSoiImagelItemCount(), 0);
    board().hitSoil.reset();
}

TEST_F(Hud, AClearedTileWithoutATappedTileMakesNoImage) {
    StartAndCloseGuidance();
    board().hitSoil.reset();
    const size_t before = OverlayChildren();
    Hub().OnTriggerEventInStantiateEquip(ColorType::Brown, EquipType::One, {0.f, 0.f, 0.f});
    EXPECT_EQ(Overlay().GetListSoiImagelItemCount(), 0);
    EXPECT_EQ(OverlayChildren(), before);
    session->StepFrames(2);
    EXPECT_EQ(OverlayChildren(), before);
}

TEST_F(Hud, AnUpgradeShowsAFloatingLevelLabelThatGoesAtItsEnd) {
    StartAndCloseGuidance();
    Lay(testui::BoardWithOneGroup());
    session->TapCell(1, 5);
    session->StepFrames(1);
    auto labels = LevelLabels();
    ASSERT_EQ(labels.size(), 1u);
    ASSERT_TRUE(session->loop().RunUntil(
        [&] { return LevelLabels().empty() || LevelLabels()[0]->isClear; }, 600));
    ASSERT_EQ(LevelLabels().size(), 1u);
    // Three level-one tiles: the tapped tile ends on level three.
    EXPECT_EQ(LevelLabels()[0]->levelText->text, "LEVEL3");
    ASSERT_TRUE(session->Settle());
    session->StepSeconds(1.0);
    EXPECT_TRUE(LevelLabels().empty());
}

TEST_F(Hud, ALevelLabelStartsAtTheUpgradingTilesOwnLevel) {
    StartAndCloseGuidance();
    Lay({"b1 l1 b1 l1 b1", "l1 b1 l1 b1 l1", "b1 l1 b1 l1 b1", "l1 b1 l1 b1 l1", "d1 y1 d1 y1 d1",
         "b1 b6 b1 l1 y1"});
    session->TapCell(1, 5);
    session->StepFrames(1);
    const auto labels = LevelLabels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->levelText->text, "LEVEL6");
}

struct RaiseCase {
    float frameTime;
    float raise;  // canvas units above the tile's point
};

class LevelLabelRaise : public Hud, public testing::WithParamInterface<RaiseCase> {};

TEST_P(LevelLabelRaise, IsOneStepTowardFiveHundredUnitsUp) {
    StartAndCloseGuidance();
    session->loop().SetFrameTime(GetParam().frameTime);
    session->StepFrames(1);
    const engine::Vec3 v{0.5f, -1.f, 0.f};
    const engine::Link<engine::GameObject> label = Hub().OnTriggerEventInStantiateLevelText(v);
    ASSERT_TRUE(label);
    const engine::Vec3 p = Camera().WorldToScreenPoint(v);
    const float scale = std::fabs(Overlay().transform().LossyScale().y);
    const engine::Vec3 at = label->transform().Position();
    EXPECT_NEAR(at.x, p.x, 0.01f);
    EXPECT_NEAR((at.y - p.y) / scale, GetParam().raise, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, LevelLabelRaise,
                         testing::Values(RaiseCase{1.f / 60.f, 500.f / 12.f},
                                         RaiseCase{0.1f, 250.f}, RaiseCase{0.2f, 500.f},
                                         RaiseCase{0.5f, 500.f}));

TEST_F(Hud, ALevelLabelShowsTheLevelNumberAndGoesAfterItsClipInGameTime) {
    StartAndCloseGuidance();
    const auto label = Hub().OnTriggerEventInStantiateLevelText({0.f, 0.f, 0.f});
    ASSERT_TRUE(label);
    LevelText* text = label->Get<LevelText>();
    Hub().OnTriggerEventSetLevelTextData(label, 0);
    EXPECT_EQ(text->levelText->text, "LEVEL1");
    Hub().OnTriggerEventSetLevelTextData(label, 10);
    EXPECT_EQ(text->levelText->text, "LEVEL11");
    EXPECT_EQ(text->ani->LastStarted(), text->clearAni->name);

    Hub().OnTriggerEventClearLevelText(label);
    EXPECT_TRUE(text->isClear);
    // While the game is paused the removal waits too.
    world().time().timeScale = 0.f;
    session->StepSeconds(2.0);
    EXPECT_TRUE(label);
    world().time().timeScale = 1.f;
    const int frames = static_cast<int>(std::ceil(text->clearAni->length * 60.f));
    session->StepFrames(frames - 2);
    EXPECT_TRUE(label);
    session->StepFrames(3);
    EXPECT_FALSE(label);
    // A label that has gone takes no more events.
    Hub().OnTriggerEventSetLevelTextData(label, 3);
    Hub().OnTriggerEventClearLevelText(label);
}

TEST_F(Hud, ATaskTipShowsTheRewardAndEachTipPlaysItsOwnSequence) {
    StartAndCloseGuidance();
    TaskTipMenu* tip = Obj("Canvas/PanelMain/HUD/TaskTipMenu")->Get<TaskTipMenu>();
    engine::LogCapture log;
    Hub().OntriggerEventSetTaskTipText("解锁红色小鸡");
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/TaskTipMenu/TaskTipText/Text"), "解锁红色小鸡");
    EXPECT_TRUE(log.Contains("我的成就：解锁红色小鸡"));
    EXPECT_TRUE(tip->ani->IsPlaying());
    EXPECT_EQ(tip->ani->LastStarted(), tip->taskTipAni->name);
    session->StepSeconds(0.5);
    Hub().OntriggerEventSetTaskTipText("解锁蓝色小鸡");
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/TaskTipMenu/TaskTipText/Text"), "解锁蓝色小鸡");
    EXPECT_EQ(tip->RunningSequenceCount(), 2u);
    session->StepSeconds(tip->taskTipAni->length + 0.1);
    EXPECT_EQ(tip->RunningSequenceCount(), 0u);
    // The text stays until the next tip; the clip has faded it out.
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/TaskTipMenu/TaskTipText/Text"), "解锁蓝色小鸡");
    EXPECT_EQ(Obj("Canvas/PanelMain/HUD/TaskTipMenu/TaskTipText")->transform().animAlpha, 0.f);
}

TEST_F(Hud, AMergeOfSixRaisesItsTaskTip) {
    StartAndCloseGuidance();
    // Six brown tiles: the bottom row and the one above its left end.
    Lay({"b1 l1 b1 l1 b1", "l1 b1 l1 b1 l1", "b1 l1 b1 l1 b1", "l1 b1 l1 b1 l1", "b1 y1 d1 y1 d1",
         "b1 b1 b1 b1 b1"});
    TapCell(1, 5);
    ASSERT_TRUE(session->Settle());
    const auto rows = ConfigManager::Instance()->GetAllTaskInfoData();
    std::string reward;
    for (const auto& row : rows)
        if (row->ContinuousNumber() == 6) reward = row->TaskRewardDescription();
    ASSERT_FALSE(reward.empty());
    EXPECT_EQ(TextOf("Canvas/PanelMain/HUD/TaskTipMenu/TaskTipText/Text"), reward);
}

}  // namespace
