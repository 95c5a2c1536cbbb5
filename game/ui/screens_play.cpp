#include "game/ui/screens_play.h"

#include <string>

#include "engine/animation.h"
#include "game/board/eliminate_manager.h"
#include "game/ui/flow_panels.h"
#include "game/ui/hud.h"
#include "game/ui/hud_placement.h"
#include "game/ui/panel_buttom.h"
#include "game/ui/panel_tip.h"
#include "game/ui/restart_question.h"
#include "game/ui/screens_templates.h"
#include "game/ui/ui_kit.h"

namespace screens {

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::SpritePtr;
using engine::Text;
using engine::TextAlign;
using engine::World;
using namespace uikit;
namespace pal = uikit::palette;

namespace {

// The stuck board's message over the HUD: from the HUD's left edge (-310) to just short of the
// pause button (whose left edge is at 214).
constexpr float kMaskCardWidth = 516.f;
constexpr float kMaskCardX = -310.f + kMaskCardWidth * 0.5f;

/// A stat card of the HUD: a small caption over a large value; returns the value label.
Text& StatCard(GameObject& card, const std::string& caption, int valueSize,
               engine::Color valueColour) {
    const engine::Vec2 size = card.transform().Rect().size;
    GameObject& frame = Node(card, "Frame", Centre(0.f, 0.f, size.x, size.y));
    AddRounded(frame, pal::kFieldEdge, 16.f);
    GameObject& face = Node(card, "Face", Centre(0.f, 0.f, size.x - 6.f, size.y - 6.f));
    AddRounded(face, pal::kFieldLight, 13.f);
    Label(card, "Caption", Centre(0.f, 24.f, size.x - 12.f, 26.f), caption, 20, pal::kMint);
    return Label(card, "Value", Centre(0.f, -11.f, size.x - 12.f, 48.f), "0", valueSize,
                 valueColour, TextAlign::Center, true);
}

/// A skill button of the bar: picture, name and the uses left in a badge.
Button& SkillButton(GameObject& bar, const char* name, float x, const std::string& title,
                    const SpritePtr& picture, Text*& count) {
    const ButtonStyle style{pal::kParchment, pal::kWood, pal::kInk, 24};
    Button& button = MakeButton(bar, name, Centre(x, 0.f, 180.f, 140.f), "", style);
    GameObject& obj = button.gameObject();
    auto* look = obj.Get<ControlLook>();
    Image& icon = Picture(obj, "Icon", Centre(0.f, 16.f, 80.f, 80.f), picture);
    Text& label = Label(obj, "Name", Centre(0.f, -42.f, 160.f, 30.f), title, 24, pal::kInk,
                        TextAlign::Center, true);
    GameObject& badge = Node(obj, "Count", Centre(70.f, 52.f, 48.f, 48.f));
    auto badgeImages = AddRounded(badge, pal::kBrick, 24.f);
    count = &Label(badge, "Text", Centre(0.f, 0.f, 48.f, 44.f), "0", 24, pal::kWhite,
                   TextAlign::Center, true);
    if (look) {
        look->Add(icon);
        look->Add(label);
        for (auto* image : badgeImages)
            look->Add(*image);
        look->Add(*count);
    }
    return button;
}

}  // namespace

void BuildMain(World& world, GameObject& canvas, const Pictures& pics, Built& b) {
    BuildPanel(world, canvas, "PanelMain", [&](GameObject& root) {
        b.main = &root.Add<PanelMain>();
        // The HUD: between the top banner's area and the board's top edge, where its placement
        // puts it on each screen shape.
        GameObject& hud = Node(root, "HUD", At(0.5f, 1.f, 0.f, -124.f, 620.f, 88.f));
        b.hud = &hud;
        auto& placement = hud.Add<HudPlacement>();
        if (GameObject* grid = world.FindPath("GameRoot/Board"))
            placement.board = engine::LinkTo(grid->Get<EliminateManager>());

        GameObject& steps = Node(hud, "StepNumberMenu", Centre(-200.f, 0.f, 150.f, 86.f));
        steps.Add<StepNumberMenu>().creenStepNumberText =
            L(StatCard(steps, "步数", 38, pal::kWhite));

        GameObject& score = Node(hud, "ScoreMenu", Centre(-20.f, 0.f, 190.f, 86.f));
        score.Add<ScoreMenu>().scoreText = L(StatCard(score, "分数", 42, pal::kGold));

        GameObject& independent = Node(hud, "IndependentMenu", Centre(140.f, 0.f, 110.f, 86.f));
        auto& menu = independent.Add<IndependentMenu>();
        menu.currentLevelText = L(
            Label(independent, "CurrentLevel", Centre(0.f, 22.f, 110.f, 30.f), "", 20, pal::kMint));
        menu.myScoreText = L(Label(independent, "MyScore", Centre(0.f, -16.f, 110.f, 40.f), "", 26,
                                   pal::kWhite, TextAlign::Center, true));

        Button& pause =
            MakeButton(hud, "PauseButton", Centre(258.f, 0.f, 88.f, 88.f), "暂停", Secondary(26));
        Bind(pause, pause.gameObject().Add<ButtonMenu>(), &ButtonMenu::OnPushButtonClick);

        // The task tip covers the HUD for a moment; it takes no touches, so the pause button
        // beneath it still works.
        GameObject& tipMenu = Node(hud, "TaskTipMenu", Centre(0.f, 0.f, 620.f, 88.f));
        GameObject& toast = Node(tipMenu, "TaskTipText", Centre(0.f, 0.f, 600.f, 86.f));
        const engine::AnimationClipPtr clip = TaskTipClip();
        toast.Add<engine::AnimationPlayer>().clips = {clip};
        toast.transform().animAlpha = 0.f;  // nothing shows until the first tip
        GameObject& frame = Node(toast, "Frame", Centre(0.f, 0.f, 600.f, 86.f));
        AddRounded(frame, pal::kAmberDark, 18.f);
        GameObject& face = Node(toast, "Face", Centre(0.f, 0.f, 592.f, 78.f));
        AddRounded(face, pal::kGold, 15.f);
        Label(toast, "Title", Centre(0.f, 24.f, 560.f, 26.f), "成就达成", 20, pal::kInkSoft,
              TextAlign::Center, true);
        Text& tipText = Label(toast, "Text", Centre(0.f, -11.f, 560.f, 44.f), "", 30, pal::kInk,
                              TextAlign::Center, true);
        auto& taskTip = tipMenu.Add<TaskTipMenu>();
        taskTip.taskTipText = L(tipText);
        taskTip.taskTipAni = clip;
        PassTouches(tipMenu);

        // The skill bar: under the board's bottom edge.
        GameObject& barObject = Node(root, "PanelButtom", At(0.5f, 0.f, 0.f, 100.f, 620.f, 150.f));
        b.bar = &barObject.Add<PanelButtom>();
        Text* count = nullptr;
        Button& hammer =
            SkillButton(barObject, "HammerButton", -205.f, "锤子", pics.Skill("1"), count);
        b.bar->HammerButton = L(hammer);
        b.bar->HammerNumberText = engine::LinkTo(count);
        Button& colour = SkillButton(barObject, "ColorButton", 0.f, "变色", pics.Skill("2"), count);
        b.bar->ColorButton = L(colour);
        b.bar->ColorNumberText = engine::LinkTo(count);
        Button& move = SkillButton(barObject, "MoveButton", 205.f, "交换", pics.Skill("3"), count);
        b.bar->MoveButton = L(move);
        b.bar->MoveNumberText = engine::LinkTo(count);
        Bind(hammer, *b.bar, &PanelButtom::OnHammerButtonClick);
        Bind(colour, *b.bar, &PanelButtom::OnColorButtonClick);
        Bind(move, *b.bar, &PanelButtom::OnMoveButtonClick);
    });
}

void BuildSoilMenu(World& world, GameObject& canvas, const Pictures& pics, Built& b) {
    BuildPanel(world, canvas, "SoilMenu", [&](GameObject& root) {
        auto& menu = root.Add<SoilMenu>();
        menu.soilImgItemPref = FlyingTileTemplate(pics);
        menu.soillevelText = LevelLabelTemplate();
        b.soilMenu = &menu;
    });
}

void BuildMask(World& world, GameObject& canvas, Built& b) {
    BuildPanel(world, canvas, "PanelMask", [&](GameObject& root) {
        b.mask = &root.Add<PanelMask>();
        // Over the board only: the HUD and the skill bar stay usable. It takes the touches on
        // the board it covers.
        GameObject& dim = Node(root, "Dim", Centre(0.f, 3.f, kWidth, 760.f));
        AddImage(dim, engine::Color::FromBytes(6, 12, 8, 128), /*takesTouches=*/true);
        // The message goes over the HUD, where the panel keeps it: the steps and the score,
        // not the pause button. The player studies the board to choose a skill's tiles.
        GameObject& card =
            Card(root, "Card", At(0.5f, 1.f, kMaskCardX, -124.f, kMaskCardWidth, 86.f),
                 pal::kParchment, pal::kWood);
        Label(card, "Message", Centre(0.f, 17.f, kMaskCardWidth - 20.f, 36.f),
              "没有可以合成的方块了，请使用技能", 26, pal::kInk, TextAlign::Center, true);
        Label(card, "Hint", Centre(0.f, -22.f, kMaskCardWidth - 20.f, 28.f),
              "点击下方的技能按钮继续", 20, pal::kInkSoft);
        b.mask->card = engine::LinkTo(&card);
        b.mask->hud = engine::LinkTo(b.hud);
    });
}

void BuildTip(World& world, GameObject& canvas, const Pictures& pics, Built& b) {
    BuildPanel(world, canvas, "PanelTip", [&](GameObject& root) {
        b.tip = &root.Add<PanelTip>();
        // Over the skill bar, clear of the tiles the player is asked to choose.
        const Box band = At(0.5f, 0.f, 0.f, 100.f, 620.f, 168.f);
        Card(root, "Card", band, pal::kParchment, pal::kWood);

        GameObject& textPart = Node(root, "TextTipMenu", band);
        auto& textMenu = textPart.Add<TextTipMenu>();
        Label(textPart, "Title", Centre(-75.f, 56.f, 420.f, 30.f), "选择方块", 20, pal::kLeafText,
              TextAlign::Left, true);
        textMenu.tipText = L(Label(textPart, "TipText", Centre(-75.f, -10.f, 420.f, 110.f), "", 24,
                                   pal::kInk, TextAlign::Left));
        b.tip->textTipMenu = L(textMenu);

        GameObject& confirmPart = Node(root, "ButtonTipMenu", band);
        b.tip->buttonTipMenu = L(confirmPart.Add<ButtonTipMenu>());
        GameObject& content = Node(confirmPart, "TipMenu", Centre(0.f, 0.f, 620.f, 168.f));
        auto& tipMenu = content.Add<TipMenu>();
        tipMenu.skillExpendImage =
            L(Picture(content, "SkillImage", Centre(-235.f, 0.f, 90.f, 90.f), pics.Skill("1")));
        tipMenu.tipText = L(Label(content, "TipText", Centre(-25.f, 0.f, 300.f, 130.f), "", 26,
                                  pal::kInk, TextAlign::Center, true));
        Button& yes = MakeButton(confirmPart, "YesButton", Centre(222.f, 0.f, 150.f, 96.f), "确定",
                                 Primary(30));
        Bind(yes, *b.tip, &PanelTip::OnYesButtonClick);

        Button& close = MakeButton(root, "CloseButton", At(0.5f, 0.f, 222.f, 100.f, 150.f, 96.f),
                                   "取消", Danger(30));
        Bind(close, *b.tip, &PanelTip::OnCloseButtonClick);
        b.tip->closeButton = L(close);
    });
}

void BuildPush(World& world, GameObject& canvas, Built& b) {
    BuildPanel(world, canvas, "PanelPush", [&](GameObject& root) {
        auto& panel = root.Add<PanelPush>();
        b.push = &panel;
        Backdrop(root);
        // Down to the row of the sound switches under the exit button.
        GameObject& card =
            Card(root, "Card", Centre(0.f, -54.f, 500.f, 808.f), pal::kParchment, pal::kWood);
        Label(card, "Title", Centre(0.f, 346.f, 420.f, 60.f), "游戏暂停", 44, pal::kInk,
              TextAlign::Center, true);
        Bind(MakeButton(root, "ContinueButton", Centre(0.f, 190.f, 380.f, 96.f), "继续游戏",
                        Primary(32)),
             panel, &PanelPush::OnContinueButtonClick);
        // Restart throws the game away: it asks first (the box is built last, over the rest).
        auto& question = root.Add<RestartQuestion>();
        question.panelPush = L(panel);
        Bind(MakeButton(root, "RestartButton", Centre(0.f, 82.f, 380.f, 96.f), "重新开始",
                        Secondary(30)),
             question, &RestartQuestion::Ask);
        Bind(MakeButton(root, "RegulationButton", Centre(0.f, -26.f, 380.f, 96.f), "游戏规则",
                        Secondary(30)),
             panel, &PanelPush::OnRegulationButtonClick);
        ListButtons(root,
                    {Centre(-130.f, -134.f, 120.f, 96.f), Centre(0.f, -134.f, 120.f, 96.f),
                     Centre(130.f, -134.f, 120.f, 96.f), 28, Centre(0.f, -242.f, 380.f, 96.f)},
                    panel,
                    {&PanelPush::OnTaskButtonClick, &PanelPush::OnOpenEquipClick,
                     &PanelPush::OnRankingButtonClick, &PanelPush::OnExitButtonClick});
        SoundSwitches(root, -350.f, 96.f, 184.f, 28);
        question.box = engine::LinkTo(
            &BuildQuestion(root, "RestartConfirm", "确定重新开始？\n本局进度将丢失", question,
                           &RestartQuestion::OnNoButtonClick, &RestartQuestion::OnYesButtonClick));
    });
}

}  // namespace screens
