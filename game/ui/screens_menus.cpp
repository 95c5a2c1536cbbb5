#include "game/ui/screens_menus.h"

#include <string>

#include "game/ui/flow_panels.h"
#include "game/ui/panel_guidance.h"
#include "game/ui/panel_notice.h"
#include "game/ui/ui_kit.h"

namespace screens {

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::Text;
using engine::TextAlign;
using engine::World;
using namespace uikit;
namespace pal = uikit::palette;

namespace {

/// A line of rules text.
void Rule(GameObject& page, const char* name, float y, float h, const char* text) {
    Label(page, name, Centre(0.f, y, 480.f, h), text, 25, pal::kInk, TextAlign::Left);
}

}  // namespace

void BuildGameOver(World& world, GameObject& canvas, const Pictures& pics, Built& b) {
    BuildPanel(world, canvas, "PanelGameOver", [&](GameObject& root) {
        auto& panel = root.Add<PanelGameOver>();
        b.gameOver = &panel;
        Backdrop(root);
        GameObject& card =
            Card(root, "Card", Centre(0.f, 0.f, 540.f, 900.f), pal::kParchment, pal::kWood);
        Label(card, "Title", Centre(0.f, 395.f, 460.f, 60.f), "游戏结束", 46, pal::kInk,
              TextAlign::Center, true);
        panel.tipText =
            L(Label(card, "TipText", Centre(0.f, 338.f, 460.f, 40.f), "", 24, pal::kInkSoft));
        panel.levelImg = L(Picture(card, "LevelImage", Centre(0.f, 200.f, 200.f, 200.f),
                                   pics.winLevels.empty() ? nullptr : pics.winLevels.back()));
        Label(card, "ScoreCaption", Centre(-100.f, 62.f, 200.f, 50.f), "本局得分", 26,
              pal::kInkSoft, TextAlign::Left);
        panel.currentScoreText = L(Label(card, "CurrentScore", Centre(110.f, 62.f, 200.f, 52.f),
                                         "0", 42, pal::kLeafText, TextAlign::Left, true));
        Label(card, "BestCaption", Centre(-100.f, 6.f, 200.f, 50.f), "最高分", 26, pal::kInkSoft,
              TextAlign::Left);
        panel.bestScoreText = L(Label(card, "BestScore", Centre(110.f, 6.f, 200.f, 52.f), "0", 34,
                                      pal::kAmberDark, TextAlign::Left, true));
        // Shown only when the game entered the local ranking.
        Text& rank = Label(card, "RankText", Centre(0.f, -42.f, 420.f, 32.f), "", 24,
                           pal::kLeafText, TextAlign::Center, true);
        rank.gameObject().SetActive(false);
        panel.rankText = L(rank);
        // Beside the level picture, shown only for a new best score.
        Text& record = Label(card, "RecordText", Centre(182.f, 250.f, 150.f, 44.f), "", 30,
                             pal::kBrick, TextAlign::Center, true);
        record.gameObject().SetActive(false);
        panel.recordText = L(record);

        Bind(MakeButton(root, "OneOnceButton", Centre(0.f, -110.f, 400.f, 100.f), "再来一局",
                        Primary(36)),
             panel, &PanelGameOver::OnOneOnceButtonClick);
        ListButtons(root,
                    {Centre(-140.f, -225.f, 130.f, 96.f), Centre(0.f, -225.f, 130.f, 96.f),
                     Centre(140.f, -225.f, 130.f, 96.f), 28, Centre(0.f, -340.f, 400.f, 96.f)},
                    panel,
                    {&PanelGameOver::OnTaskButtonClick, &PanelGameOver::OnOpenEquipButtonClick,
                     &PanelGameOver::OnRankingButtonClick, &PanelGameOver::OnExitButtonClick});
    });
}

void BuildStart(World& world, GameObject& canvas, const Pictures& pics, Built& b) {
    BuildPanel(world, canvas, "PanelStart", [&](GameObject& root) {
        auto& panel = root.Add<PanelStart>();
        b.start = &panel;
        GameObject& bg = Node(root, "Background", Centre(0.f, 0.f, 4000.f, 4000.f));
        AddImage(bg, pal::kField, /*takesTouches=*/true);
        // A lighter field in the middle, like a lit farmyard.
        GameObject& yard = Node(root, "Yard", Centre(0.f, 40.f, 600.f, 980.f));
        AddRounded(yard, pal::kFieldLight, 40.f);
        Label(root, "Title", Centre(0.f, 330.f, 600.f, 110.f), "田园锻造", 84, pal::kGold,
              TextAlign::Center, true);
        Label(root, "Subtitle", Centre(0.f, 250.f, 600.f, 44.f), "合成装备 · 打造你的田园", 28,
              pal::kMint);
        // Shown once a game has scored (the panel keeps it up to date).
        Text& best = Label(root, "BestScoreText", Centre(0.f, 208.f, 400.f, 36.f), "", 26,
                           pal::kGold, TextAlign::Center, true);
        best.gameObject().SetActive(false);
        panel.bestScoreText = L(best);
        GameObject& stage = Node(root, "Chicks", Centre(0.f, 112.f, 560.f, 140.f));
        AddRounded(stage, pal::kFieldEdge, 24.f);
        for (size_t i = 0; i < 4 && i < pics.chicks.size(); ++i)
            Picture(stage, "Chick" + std::to_string(i + 1),
                    Centre(-195.f + 130.f * static_cast<float>(i), 0.f, 116.f, 116.f),
                    pics.chicks[i]);
        // Shown by the panel when an earlier run left a game in progress. Gold, so that it is
        // never taken for the green start button just below it.
        const ButtonStyle resumeStyle{pal::kGold, pal::kAmberDark, pal::kInk, 38};
        Button& resume = MakeButton(root, "ContinueButton", Centre(0.f, -20.f, 400.f, 100.f),
                                    "继续游戏", resumeStyle);
        Bind(resume, panel, &PanelStart::OnContinueButtonClick);
        resume.gameObject().SetActive(false);
        panel.continueButton = L(resume);
        // A new game throws a kept one away: then it asks first (the box is built last).
        Bind(MakeButton(root, "StartButton", Centre(0.f, -135.f, 400.f, 110.f), "开始游戏",
                        Primary(40)),
             panel, &PanelStart::OnStartButtonClick);
        // The start screen has no exit button.
        ListButtons(root,
                    {Centre(-105.f, -262.f, 190.f, 96.f), Centre(105.f, -262.f, 190.f, 96.f),
                     Centre(0.f, -378.f, 400.f, 96.f), 30, Box{}},
                    panel,
                    {&PanelStart::OnTaskButtonClick, &PanelStart::OnOpenPanelEquipButtonClick,
                     &PanelStart::OnRankingButtonClick});
        // In the top corners, clear of the bottom banner.
        SoundSwitches(root, 496.f, 232.f, 152.f, 24);
        // Between them, shown by the panel while a new version waits.
        Button& update = MakeButton(root, "UpdateButton", Centre(0.f, 496.f, 290.f, 96.f),
                                    "有新版本，点击更新", Secondary(24));
        Bind(update, panel, &PanelStart::OnUpdateButtonClick);
        update.gameObject().SetActive(false);
        panel.updateButton = L(update);
        panel.newGameBox = engine::LinkTo(&BuildQuestion(
            root, "NewGameConfirm", "开始新游戏？\n当前进度将丢失", panel,
            &PanelStart::OnNewGameNoButtonClick, &PanelStart::OnNewGameYesButtonClick));
        // The keyboard's focus frame (keyboard_play.h), over everything else of the panel; it
        // fits itself round the control it is on.
        GameObject& focus = Node(root, "KeyFocus", Centre(0.f, 0.f, 100.f, 100.f));
        const struct {
            float thickness;
            engine::Color colour;
        } bands[] = {{10.f, engine::Color::FromBytes(40, 24, 10, 220)},
                     {5.f, engine::Color::FromBytes(255, 236, 140)}};
        for (const auto& band : bands) {
            const float t = band.thickness;
            const Box sides[] = {
                At(0.5f, 1.f, 0.f, 0.f, 100.f, t), At(0.5f, 0.f, 0.f, 0.f, 100.f, t),
                At(0.f, 0.5f, 0.f, 0.f, t, 100.f), At(1.f, 0.5f, 0.f, 0.f, t, 100.f)};
            for (const Box& side : sides)
                AddImage(Node(focus, "Side", side), band.colour);
        }
        focus.SetActive(false);
    });
}

void BuildGuidance(World& world, GameObject& canvas, const Pictures& pics, Built& b) {
    BuildPanel(world, canvas, "PanelGuidance", [&](GameObject& root) {
        auto& panel = root.Add<PanelGuidance>();
        b.guidance = &panel;
        Backdrop(root);
        Card(root, "Card", Centre(0.f, 0.f, 560.f, 840.f), pal::kParchment, pal::kWood);

        GameObject& one = Node(root, "TipMenuEquip", Centre(0.f, 0.f, 560.f, 840.f));
        auto& first = one.Add<TipMenuEquip>();
        first.panelGuidance = L(panel);
        Label(one, "Title", Centre(0.f, 365.f, 480.f, 56.f), "玩法说明", 40, pal::kInk,
              TextAlign::Center, true);
        Label(one, "Page", Centre(0.f, 318.f, 480.f, 30.f), "1/2", 22, pal::kInkSoft);
        Rule(one, "Merge", 230.f, 100.f,
             "点击两个或更多相连的同色方块，它们会合成到你点击的方块上，装备随之升级。");
        Rule(one, "White", 110.f, 110.f,
             "一次合成的方块越多，升级越多；装备升到10级变成白色方块，白色方块再合成会变成金色。"
             "金色方块不会再合成。");
        Rule(one, "Tasks", -5.f, 90.f,
             "完成成就可提高装备等级上限、获得技能次数，并解锁新的小鸡和装备皮肤。");
        GameObject& levels = Node(one, "Levels", Centre(0.f, -150.f, 480.f, 110.f));
        for (int i = 0; i < 3; ++i) {
            Picture(levels, "Level" + std::to_string(i + 1),
                    Centre(-160.f + 160.f * static_cast<float>(i), 0.f, 90.f, 90.f),
                    pics.firstLevels[static_cast<size_t>(i)]);
            if (i < 2)
                Label(levels, "Arrow" + std::to_string(i + 1),
                      Centre(-80.f + 160.f * static_cast<float>(i), 0.f, 60.f, 50.f), "→", 36,
                      pal::kLeafText, TextAlign::Center, true);
        }
        Bind(
            MakeButton(one, "CloseButton", Centre(0.f, -330.f, 320.f, 96.f), "下一页", Primary(32)),
            first, &TipMenuEquip::OnCloseButtonClick);
        panel.TipMenuEquip = L(first);

        GameObject& two = Node(root, "TipMenuSkill", Centre(0.f, 0.f, 560.f, 840.f));
        auto& second = two.Add<TipMenuSkill>();
        second.panelGuidance = L(panel);
        Label(two, "Title", Centre(0.f, 365.f, 480.f, 56.f), "技能说明", 40, pal::kInk,
              TextAlign::Center, true);
        Label(two, "Page", Centre(0.f, 318.f, 480.f, 30.f), "2/2", 22, pal::kInkSoft);
        struct Row {
            const char* name;
            const char* picture;
            const char* text;
        };
        const Row rows[] = {{"Hammer", "1", "锤子：拆除一个方块"},
                            {"Color", "2", "变色：把一个方块变成另一个方块的颜色"},
                            {"Move", "3", "交换：交换两个相邻的方块"}};
        engine::Link<Image>* images[] = {&second.hammerImg, &second.colorImg, &second.moveImg};
        for (int i = 0; i < 3; ++i) {
            const float y = 215.f - 130.f * static_cast<float>(i);
            GameObject& row = Node(two, rows[i].name, Centre(0.f, y, 480.f, 110.f));
            AddRounded(row, pal::kParchmentDark, 14.f);
            *images[i] = L(Picture(row, "Image", Centre(-180.f, 0.f, 88.f, 88.f),
                                   pics.Skill(rows[i].picture)));
            Label(row, "Text", Centre(50.f, 0.f, 350.f, 100.f), rows[i].text, 25, pal::kInk,
                  TextAlign::Left);
        }
        Label(two, "Note", Centre(0.f, -175.f, 480.f, 80.f),
              "没有可以合成的方块时可以使用技能；技能也用完时游戏结束。", 22, pal::kInkSoft,
              TextAlign::Left);
        Bind(
            MakeButton(two, "CloseButton", Centre(0.f, -330.f, 320.f, 96.f), "知道了", Primary(32)),
            second, &TipMenuSkill::OnCloseButtonClick);
        panel.tipMenuSkill = L(second);
    });
}

// Over every screen and touch-transparent, so the screen under it keeps working.
void BuildNotice(World& world, GameObject& canvas, Built& b) {
    BuildPanel(world, canvas, "PanelNotice", [&](GameObject& root) {
        auto& panel = root.Add<PanelNotice>();
        b.notice = &panel;
        GameObject& frame = Node(root, "Frame", Centre(0.f, 0.f, 600.f, 100.f));
        AddRounded(frame, pal::kBrickDark, 18.f);
        GameObject& face = Node(root, "Face", Centre(0.f, 0.f, 592.f, 92.f));
        AddRounded(face, pal::kBrick, 15.f);
        panel.noticeText = engine::LinkTo(&Label(root, "Text", Centre(0.f, 0.f, 560.f, 80.f), "",
                                                 28, pal::kCream, TextAlign::Center, true));
        root.SetActive(false);
    });
}

void BuildSplash(World& world, GameObject& canvas) {
    BuildPanel(world, canvas, "PanelSplashscreen", [&](GameObject& root) {
        root.Add<PanelSplashscreen>();
        GameObject& bg = Node(root, "Background", Centre(0.f, 0.f, 4000.f, 4000.f));
        AddImage(bg, pal::kField);
        Label(root, "Title", Centre(0.f, 60.f, 600.f, 110.f), "田园锻造", 84, pal::kGold,
              TextAlign::Center, true);
        root.SetActive(false);
    });
}

}  // namespace screens
