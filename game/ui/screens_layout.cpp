#include "game/ui/screens_layout.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/resources.h"
#include "game/board/eliminate_manager.h"
#include "game/config/config_manager.h"
#include "game/ui/flow_panels.h"
#include "game/ui/hud.h"
#include "game/ui/hud_placement.h"
#include "game/ui/keyboard_play.h"
#include "game/ui/panel_buttom.h"
#include "game/ui/panel_equip.h"
#include "game/ui/panel_guidance.h"
#include "game/ui/panel_notice.h"
#include "game/ui/panel_ranking.h"
#include "game/ui/panel_task.h"
#include "game/ui/panel_tip.h"
#include "game/ui/restart_question.h"
#include "game/ui/sound_switch.h"
#include "game/ui/ui_kit.h"
#include "game/ui/ui_mangger.h"

namespace {

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::SpritePtr;
using engine::Template;
using engine::Text;
using engine::TextAlign;
using engine::World;
using namespace uikit;
namespace pal = uikit::palette;

constexpr float kWidth = 640.f;
constexpr float kHeight = 1136.f;
constexpr int kColourCount = 6;  // Brown to White
constexpr int kLevelCount = 20;  // One to Twenty
// The stuck board's message over the HUD: from the HUD's left edge (-310) to just short of the
// pause button (whose left edge is at 214).
constexpr float kMaskCardWidth = 516.f;
constexpr float kMaskCardX = -310.f + kMaskCardWidth * 0.5f;

template <class T>
engine::Link<T> L(T& t) {
    return engine::LinkTo(&t);
}

/// Binds a control to a handler of a behaviour; the binding goes with the behaviour.
template <class T>
void Bind(Button& button, T& target, void (T::*method)()) {
    button.AddListener([link = engine::LinkTo(&target), method] {
        if (T* t = link.get()) (t->*method)();
    });
}

/// The pictures the layout hands to the screens, loaded once.
struct Pictures {
    std::vector<SpritePtr> skills;       // "技能": "1", "2", "3"
    std::vector<SpritePtr> winLevels;    // "WinLevel"
    std::vector<SpritePtr> chicks;       // "UIEquip_1"
    std::vector<SpritePtr> grounds;      // plain ground of each colour
    std::vector<SpritePtr> firstLevels;  // first picture of each level folder "1".."20"

    SpritePtr Skill(const std::string& name) const {
        for (const auto& s : skills)
            if (s->name == name) return s;
        return nullptr;
    }
};

SpritePtr Flat(const std::string& name, engine::Color tint, int size = 100) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->width = s->height = size;
    s->tint = tint;
    return s;
}

Pictures LoadPictures(World& world) {
    engine::Resources& res = world.resources();
    Pictures p;
    p.skills = res.LoadSprites("技能");
    p.winLevels = res.LoadSprites("WinLevel");
    // The start screen shows the chicks a new player has: the starting pictures.
    const auto& chicks = res.LoadSprites("UIEquip_1");
    for (const auto& name : ConfigManager::Instance()->StartingOneEquipIcons())
        for (const auto& s : chicks)
            if (s->name == name) p.chicks.push_back(s);
    if (p.chicks.empty()) p.chicks = chicks;
    static const char* const kColourNames[kColourCount] = {"Brown",  "Green_Light", "Green_Bottle",
                                                           "Yellow", "Gold",        "White"};
    static const engine::Color kTints[kColourCount] = {
        engine::Color::FromBytes(150, 104, 64), engine::Color::FromBytes(150, 214, 96),
        engine::Color::FromBytes(46, 128, 70),  engine::Color::FromBytes(238, 200, 76),
        engine::Color::FromBytes(242, 186, 36), engine::Color::FromBytes(232, 236, 240)};
    const auto& plain = res.LoadSprites("SoilPlain");
    for (int c = 0; c < kColourCount; ++c) {
        SpritePtr found;
        for (const auto& s : plain)
            if (s->name == kColourNames[c]) found = s;
        p.grounds.push_back(found ? found : Flat(kColourNames[c], kTints[c]));
    }
    for (int l = 1; l <= kLevelCount; ++l) {
        const auto& folder = res.LoadSprites(std::to_string(l));
        p.firstLevels.push_back(folder.empty() ? nullptr : folder.front());
    }
    return p;
}

/// An image that shows a picture, or nothing when there is none.
Image& Picture(GameObject& parent, std::string name, const Box& box, const SpritePtr& sprite) {
    GameObject& obj = Node(parent, std::move(name), box);
    Image& image = AddImage(obj, pal::kWhite);
    image.sprite = sprite;
    image.preserveAspect = true;
    image.enabled = static_cast<bool>(sprite);
    return image;
}

/// Builds one panel under the canvas from a template, so its fields are set before it awakes.
template <class F>
GameObject& BuildPanel(World& world, GameObject& canvas, const char* name, F&& build) {
    Template t{name, [&build](GameObject& root) {
                   Place(root, Centre(0.f, 0.f, kWidth, kHeight));
                   build(root);
               }};
    return world.Instantiate(t, &canvas);
}

struct Pager {
    GameObject* root = nullptr;
    Button* previous = nullptr;
    Button* next = nullptr;
    Text* label = nullptr;
};

/// "上一页 1/3 下一页" under a list.
Pager MakePager(GameObject& panel, float y) {
    Pager p;
    p.root = &Node(panel, "Pager", Centre(0.f, y, 540.f, 96.f));
    p.previous = &MakeButton(*p.root, "PreviousButton", Centre(-170.f, 0.f, 160.f, 88.f), "上一页",
                             Secondary(26));
    p.label = &Label(*p.root, "PageText", Centre(0.f, 0.f, 140.f, 44.f), "1/1", 26, pal::kInk,
                     TextAlign::Center, true);
    p.next = &MakeButton(*p.root, "NextButton", Centre(170.f, 0.f, 160.f, 88.f), "下一页",
                         Secondary(26));
    return p;
}

void Attach(uikit::ListLayout& layout, const Pager& p) {
    layout.pager = engine::LinkTo(p.root);
    layout.pageLabel = engine::LinkTo(p.label);
    layout.previousButton = engine::LinkTo(p.previous);
    layout.nextButton = engine::LinkTo(p.next);
    Bind(*p.previous, layout, &uikit::ListLayout::PreviousPage);
    Bind(*p.next, layout, &uikit::ListLayout::NextPage);
}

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

// ---- clips ----

engine::AnimationClipPtr LevelTextClip() {
    // A pop at every level step; the label holds, then rises and fades (the removal waits for
    // the whole clip). A step comes well within the hold, so the label stays up between steps.
    return engine::AnimationClipBuilder("LevelTextPop", 0.55f)
        .Scale(0.f, {1.35f, 1.35f, 1.f})
        .Scale(0.12f, {1.f, 1.f, 1.f})
        .Offset(0.f, {0.f, 0.f, 0.f})
        .Offset(0.3f, {0.f, 0.f, 0.f})
        .Offset(0.55f, {0.f, 40.f, 0.f})
        .Alpha(0.f, 1.f)
        .Alpha(0.3f, 1.f)
        .Alpha(0.55f, 0.f)
        .Build();
}

engine::AnimationClipPtr TaskTipClip() {
    return engine::AnimationClipBuilder("TaskTipShow", 2.6f)
        .Alpha(0.f, 0.f)
        .Alpha(0.25f, 1.f)
        .Alpha(2.25f, 1.f)
        .Alpha(2.6f, 0.f)
        .Scale(0.f, {0.85f, 0.85f, 1.f})
        .Scale(0.25f, {1.04f, 1.04f, 1.f})
        .Scale(0.4f, {1.f, 1.f, 1.f})
        .Build();
}

// ---- templates of the lists and overlays ----

Template FlyingTileTemplate(const Pictures& pics) {
    std::vector<SoilImgType> grounds;
    for (int c = 0; c < kColourCount; ++c)
        grounds.push_back({pics.grounds[static_cast<size_t>(c)], static_cast<ColorType>(c)});
    std::vector<EquipImgType> levels;
    for (int l = 0; l < kLevelCount; ++l)
        levels.push_back({pics.firstLevels[static_cast<size_t>(l)], static_cast<EquipType>(l)});
    return {"SoilImgItem", [grounds, levels](GameObject& root) {
                Place(root, Centre(0.f, 0.f, 64.f, 64.f));
                // It flies over the board while the player goes on tapping tiles.
                Image& soil = AddImage(root, pal::kWhite, /*takesTouches=*/false);
                GameObject& equip = Node(root, "Equip", Centre(0.f, 0.f, 80.f, 80.f));
                equip.transform().LocalScale({0.62f, 0.62f, 1.f});
                Image& equipImage = AddImage(equip, pal::kWhite, /*takesTouches=*/false);
                auto& item = root.Add<SoiImagelItem>();
                item.moveSpeed = 8.f;
                item.soilImg = L(soil);
                item.equipImg = L(equipImage);
                item.arrSoilImgType = grounds;
                item.arrEquipImgType = levels;
            }};
}

Template LevelLabelTemplate() {
    const engine::AnimationClipPtr clip = LevelTextClip();
    return {"LevelText", [clip](GameObject& root) {
                Place(root, Centre(0.f, 0.f, 176.f, 50.f));
                // It pops up over the board, which still takes the taps beneath it.
                AddImage(root, engine::Color::FromBytes(30, 20, 10, 190), /*takesTouches=*/false);
                auto& text = root.Add<Text>();
                text.fontSize = 32;
                text.bold = true;
                text.color = pal::kGold;
                text.raycastTarget = false;
                text.text = "LEVEL1";
                root.Add<engine::AnimationPlayer>().clips = {clip};
                root.Add<LevelText>().clearAni = clip;
            }};
}

/// The lock over a cell or skin: a dim square with "未解锁".
Image& LockMask(GameObject& parent, float size) {
    GameObject& mask = Node(parent, "Mask", Centre(0.f, 0.f, size, size));
    Image& image = AddImage(mask, engine::Color::FromBytes(20, 14, 8, 150));
    Label(mask, "Lock", Centre(0.f, -size * 0.5f + 16.f, size, 26.f), "未解锁", 18, pal::kCream,
          TextAlign::Center, true);
    return image;
}

Template OneEquipCellTemplate() {
    return {"OneEquipImg", [](GameObject& root) {
                Place(root, Centre(0.f, 0.f, 100.f, 100.f));
                GameObject& face = Node(root, "Face", Centre(0.f, 0.f, 100.f, 100.f));
                AddRounded(face, pal::kParchmentDark, 12.f);
                GameObject& sprite = Node(root, "Sprite", Centre(0.f, 0.f, 120.f, 120.f));
                sprite.transform().LocalScale({0.72f, 0.72f, 1.f});
                AddImage(sprite, pal::kWhite);
                Image& mask = LockMask(root, 100.f);
                root.Add<OneEquipImgPrefab>().maskImg = L(mask);
            }};
}

Template SkinToggleTemplate() {
    return {"ToggleEquip", [](GameObject& root) {
                Place(root, Centre(0.f, 0.f, 104.f, 104.f));
                AddImage(root, pal::kClear, /*takesTouches=*/true);
                auto& toggle = root.Add<engine::Toggle>();
                GameObject& on = Node(root, "On", Centre(0.f, 0.f, 104.f, 104.f));
                AddRounded(on, pal::kGold, 14.f);
                GameObject& face = Node(root, "Face", Centre(0.f, 0.f, 94.f, 94.f));
                AddRounded(face, pal::kParchment, 10.f);
                GameObject& sprite = Node(root, "Sprite", Centre(0.f, 0.f, 120.f, 120.f));
                sprite.transform().LocalScale({0.72f, 0.72f, 1.f});
                Image& picture = AddImage(sprite, pal::kWhite);
                picture.enabled = false;
                Image& mask = LockMask(root, 94.f);
                auto& item = root.Add<ToggleEquip>();
                item.equipImg = L(picture);
                item.maskImg = L(mask);
                auto& mark = root.Add<uikit::ToggleMark>();
                mark.toggle = L(toggle);
                mark.mark = engine::LinkTo(&on);
            }};
}

Template LevelRowTemplate() {
    const Template skin = SkinToggleTemplate();
    return {"OtherEquip", [skin](GameObject& root) {
                Place(root, Centre(0.f, 0.f, 540.f, 112.f));
                AddRounded(root, pal::kParchmentDark, 12.f);
                GameObject& bg = Node(root, "BG", Centre(0.f, 0.f, 532.f, 104.f));
                AddImage(bg, pal::kParchment);
                GameObject& badge = Node(root, "TextBG", Centre(-205.f, 0.f, 100.f, 64.f));
                AddRounded(badge, pal::kLeaf, 12.f);
                Label(badge, "Text", Centre(0.f, 0.f, 96.f, 60.f), "", 28, pal::kWhite,
                      TextAlign::Center, true);
                GameObject& strip = Node(root, "OtherEquipItem", Centre(55.f, 0.f, 400.f, 108.f));
                strip.Add<engine::ToggleGroup>().allowSwitchOff = false;
                strip.Add<OtherEquipItem>().toggleEquip = skin;
                auto& layout = strip.Add<uikit::ListLayout>();
                layout.columns = 3;
                layout.cellSize = {104.f, 104.f};
                layout.spacing = {20.f, 0.f};
                root.Add<OtherEquipPrefab>();
            }};
}

Template TaskRowTemplate() {
    const SpritePtr noIcon = Flat("TaskIconNone", pal::kParchmentDark, 72);
    return {"TaskItem", [noIcon](GameObject& root) {
                Place(root, Centre(0.f, 0.f, 540.f, 104.f));
                AddRounded(root, pal::kParchmentDark, 12.f);
                GameObject& face = Node(root, "Face", Centre(0.f, 0.f, 534.f, 98.f));
                AddRounded(face, pal::kParchment, 10.f);
                GameObject& iconNode = Node(root, "Icon", Centre(-222.f, 0.f, 72.f, 72.f));
                Image& icon = AddImage(iconNode, pal::kWhite);
                icon.sprite = noIcon;
                Text& require = Label(root, "Require", Centre(20.f, 18.f, 380.f, 34.f), "", 22,
                                      pal::kInk, TextAlign::Left, true);
                Text& reward = Label(root, "Reward", Centre(20.f, -20.f, 380.f, 30.f), "", 20,
                                     pal::kLeafText, TextAlign::Left);
                Label(root, "Done", Centre(222.f, 0.f, 84.f, 32.f), "已完成", 20, pal::kLeafText,
                      TextAlign::Center, true);
                GameObject& maskNode = Node(root, "Mask", Centre(0.f, 0.f, 540.f, 104.f));
                Image& mask = AddImage(maskNode, engine::Color::FromBytes(40, 28, 16, 80));
                GameObject& state = Node(maskNode, "State", Centre(222.f, 0.f, 84.f, 36.f));
                AddRounded(state, pal::kInkSoft, 10.f);
                Label(state, "Text", Centre(0.f, 0.f, 84.f, 36.f), "未完成", 20, pal::kCream,
                      TextAlign::Center, true);
                auto& item = root.Add<TaskItem>();
                item.taskIcon = L(icon);
                item.TaskRequireDescriptionText = L(require);
                item.TaskRewardDescriptionText = L(reward);
                item.maskImage = L(mask);
            }};
}

Template RankRowTemplate() {
    return {"ScoreItem", [](GameObject& root) {
                // Ten rows fit the list at once: 64 high, 6 apart.
                Place(root, Centre(0.f, 0.f, 500.f, 64.f));
                GameObject& bg = Node(root, "BG", Centre(0.f, 0.f, 500.f, 64.f));
                Image& bgImage = AddImage(bg, engine::Color::FromBytes(255, 255, 255, 24));
                Text& number = Label(root, "Number", Centre(-205.f, 0.f, 70.f, 52.f), "", 28,
                                     pal::kWhite, TextAlign::Center, true);
                GameObject& iconNode = Node(root, "Icon", Centre(-140.f, 0.f, 48.f, 48.f));
                Image& icon = AddImage(iconNode, pal::kWhite);
                icon.preserveAspect = true;
                Text& score = Label(root, "Score", Centre(-20.f, 0.f, 160.f, 52.f), "", 30,
                                    pal::kWhite, TextAlign::Center, true);
                Label(root, "Date", Centre(155.f, 0.f, 170.f, 40.f), "", 22, pal::kMint);
                auto& item = root.Add<ScoreItem>();
                item.bgImage = L(bgImage);
                item.NumberScore = L(number);
                item.levelIcon = L(icon);
                item.scoreText = L(score);
            }};
}

// ---- panels ----

struct Built {
    PanelStart* start = nullptr;
    PanelMain* main = nullptr;
    SoilMenu* soilMenu = nullptr;
    PanelGameOver* gameOver = nullptr;
    PanelButtom* bar = nullptr;
    PanelTip* tip = nullptr;
    PanelPush* push = nullptr;
    PanelMask* mask = nullptr;
    PanelGuidance* guidance = nullptr;
    PanelRanking* ranking = nullptr;
    PanelTask* task = nullptr;
    PanelEquip* equip = nullptr;
    PanelNotice* notice = nullptr;
    GameObject* hud = nullptr;
};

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

void OpenRankingToo(Button& button) {
    button.AddListener([] { UIMangger::Instance()->ShowPanelRanking(); });
}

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

        Bind(MakeButton(root, "OneOnceButton", Centre(0.f, -110.f, 400.f, 100.f), "再来一局",
                        Primary(36)),
             panel, &PanelGameOver::OnOneOnceButtonClick);
        Bind(MakeButton(root, "TaskButton", Centre(-140.f, -225.f, 130.f, 96.f), "成就",
                        Secondary(28)),
             panel, &PanelGameOver::OnTaskButtonClick);
        Bind(MakeButton(root, "EquipButton", Centre(0.f, -225.f, 130.f, 96.f), "收藏",
                        Secondary(28)),
             panel, &PanelGameOver::OnOpenEquipButtonClick);
        Button& ranking = MakeButton(root, "RankingButton", Centre(140.f, -225.f, 130.f, 96.f),
                                     "排行榜", Secondary(28));
        Bind(ranking, panel, &PanelGameOver::OnRankingButtonClick);
        OpenRankingToo(ranking);
        Bind(MakeButton(root, "ExitButton", Centre(0.f, -340.f, 400.f, 96.f), "退出游戏",
                        Danger(30)),
             panel, &PanelGameOver::OnExitButtonClick);
    });
}

/// The music switch and the sound switch at height y, their centres x to the left and to the
/// right of the panel's middle.
void SoundSwitches(GameObject& parent, float y, float x, float width, int fontSize) {
    const struct {
        const char* name;
        SoundSwitch::Kind kind;
        float x;
    } switches[] = {{"MusicButton", SoundSwitch::Kind::Music, -x},
                    {"SoundButton", SoundSwitch::Kind::Sound, x}};
    for (const auto& s : switches) {
        Button& button =
            MakeButton(parent, s.name, Centre(s.x, y, width, 96.f), "", Secondary(fontSize));
        auto& toggle = button.gameObject().Add<SoundSwitch>();
        toggle.kind = s.kind;
        if (GameObject* text = button.gameObject().FindChild("Text"))
            toggle.label = engine::LinkTo(text->Get<Text>());
        toggle.ShowState();
        Bind(button, toggle, &SoundSwitch::OnClick);
    }
}

/// The box over a panel that asks before the game in progress is thrown away; its backdrop
/// keeps the panel's own controls from taking touches while it is open. Returns it hidden.
template <class T>
GameObject& BuildQuestion(GameObject& panel, const char* name, const char* text, T& target,
                          void (T::*no)(), void (T::*yes)()) {
    GameObject& box = Node(panel, name, Centre(0.f, 0.f, kWidth, kHeight));
    Backdrop(box);
    GameObject& card =
        Card(box, "Card", Centre(0.f, 0.f, 460.f, 330.f), pal::kParchment, pal::kWood);
    Label(card, "Question", Centre(0.f, 62.f, 400.f, 110.f), text, 30, pal::kInk, TextAlign::Center,
          true);
    Bind(MakeButton(box, "NoButton", Centre(-105.f, -85.f, 170.f, 96.f), "取消", Secondary(30)),
         target, no);
    Bind(MakeButton(box, "YesButton", Centre(105.f, -85.f, 170.f, 96.f), "确定", Danger(30)),
         target, yes);
    box.SetActive(false);
    return box;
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
        Bind(MakeButton(root, "TaskButton", Centre(-130.f, -134.f, 120.f, 96.f), "成就",
                        Secondary(28)),
             panel, &PanelPush::OnTaskButtonClick);
        Bind(MakeButton(root, "EquipButton", Centre(0.f, -134.f, 120.f, 96.f), "收藏",
                        Secondary(28)),
             panel, &PanelPush::OnOpenEquipClick);
        Button& ranking = MakeButton(root, "RankingButton", Centre(130.f, -134.f, 120.f, 96.f),
                                     "排行榜", Secondary(28));
        Bind(ranking, panel, &PanelPush::OnRankingButtonClick);
        OpenRankingToo(ranking);
        Bind(MakeButton(root, "ExitButton", Centre(0.f, -242.f, 380.f, 96.f), "退出游戏",
                        Danger(30)),
             panel, &PanelPush::OnExitButtonClick);
        SoundSwitches(root, -350.f, 96.f, 184.f, 28);
        question.box = engine::LinkTo(
            &BuildQuestion(root, "RestartConfirm", "确定重新开始？\n本局进度将丢失", question,
                           &RestartQuestion::OnNoButtonClick, &RestartQuestion::OnYesButtonClick));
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
        GameObject& stage = Node(root, "Chicks", Centre(0.f, 120.f, 560.f, 150.f));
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
        Bind(MakeButton(root, "TaskButton", Centre(-105.f, -262.f, 190.f, 96.f), "成就",
                        Secondary(30)),
             panel, &PanelStart::OnTaskButtonClick);
        Bind(MakeButton(root, "EquipButton", Centre(105.f, -262.f, 190.f, 96.f), "收藏",
                        Secondary(30)),
             panel, &PanelStart::OnOpenPanelEquipButtonClick);
        Button& ranking = MakeButton(root, "RankingButton", Centre(0.f, -378.f, 400.f, 96.f),
                                     "排行榜", Secondary(30));
        Bind(ranking, panel, &PanelStart::OnRankingButtonClick);
        OpenRankingToo(ranking);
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

/// A line of rules text.
void Rule(GameObject& page, const char* name, float y, float h, const char* text) {
    Label(page, name, Centre(0.f, y, 480.f, h), text, 25, pal::kInk, TextAlign::Left);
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

/// The frame of an overlay list panel: backdrop, card, title and the close control at its
/// top right.
Button& ListFrame(GameObject& root, const char* title, float cardHeight) {
    Backdrop(root);
    Card(root, "Card", Centre(0.f, 0.f, 580.f, cardHeight), pal::kParchment, pal::kWood);
    const float top = cardHeight * 0.5f - 55.f;
    Label(root, "Title", Centre(0.f, top, 300.f, 60.f), title, 42, pal::kInk, TextAlign::Center,
          true);
    return MakeButton(root, "CloseButton", Centre(222.f, top, 110.f, 88.f), "关闭", Danger(28));
}

void BuildTask(World& world, GameObject& canvas, Built& b) {
    BuildPanel(world, canvas, "PanelTask", [&](GameObject& root) {
        auto& panel = root.Add<PanelTask>();
        b.task = &panel;
        Bind(ListFrame(root, "成就", 960.f), panel, &PanelTask::OnCloseButtonClick);
        GameObject& list = Node(root, "TaskList", Centre(0.f, 2.f, 540.f, 680.f));
        auto& layout = list.Add<uikit::ListLayout>();
        layout.columns = 1;
        layout.rowsPerPage = 6;
        layout.cellSize = {540.f, 104.f};
        layout.spacing = {0.f, 10.f};
        Attach(layout, MakePager(root, -425.f));
        panel.taskParentPos = engine::LinkTo(&list);
        panel.taskItemPrefab = TaskRowTemplate();
    });
}

void BuildEquip(World& world, GameObject& canvas, Built& b) {
    BuildPanel(world, canvas, "PanelEquip", [&](GameObject& root) {
        auto& panel = root.Add<PanelEquip>();
        b.equip = &panel;
        Bind(ListFrame(root, "收藏", 960.f), panel, &PanelEquip::OnCloseButtonClick);

        GameObject& oneMenuObject = Node(root, "OneEquipMenu", Centre(0.f, 270.f, 560.f, 260.f));
        auto& oneMenu = oneMenuObject.Add<OneEquipMenu>();
        Label(oneMenuObject, "Caption", Centre(0.f, 105.f, 530.f, 34.f),
              "小鸡（1级）：完成成就解锁", 22, pal::kInkSoft, TextAlign::Left, true);
        GameObject& cells = Node(oneMenuObject, "OneEquipList", Centre(0.f, -20.f, 540.f, 210.f));
        auto& cellLayout = cells.Add<uikit::ListLayout>();
        cellLayout.columns = 5;
        cellLayout.cellSize = {100.f, 100.f};
        cellLayout.spacing = {8.f, 8.f};
        oneMenu.oneEquipParent = engine::LinkTo(&cells);
        oneMenu.oneEquipImgPrefab = OneEquipCellTemplate();
        panel.oneEquipMenu = L(oneMenu);

        GameObject& otherMenuObject =
            Node(root, "OtherEquipMenu", Centre(0.f, -110.f, 560.f, 520.f));
        auto& otherMenu = otherMenuObject.Add<OtherEquipMenu>();
        GameObject& rows = Node(otherMenuObject, "OtherEquipList", Centre(0.f, 0.f, 540.f, 472.f));
        auto& rowLayout = rows.Add<uikit::ListLayout>();
        rowLayout.columns = 1;
        rowLayout.rowsPerPage = 4;
        rowLayout.cellSize = {540.f, 112.f};
        rowLayout.spacing = {0.f, 8.f};
        // The first child stays through every rebuild: the caption of the level rows.
        GameObject& caption = Node(rows, "Caption", Centre(0.f, 0.f, 540.f, 112.f));
        Label(caption, "Text", Centre(0.f, 10.f, 530.f, 40.f), "装备皮肤（2级起）", 24, pal::kInk,
              TextAlign::Left, true);
        Label(caption, "Hint", Centre(0.f, -28.f, 530.f, 34.f),
              "点选一个皮肤，下一局起棋盘上该等级的装备随之改变", 20, pal::kInkSoft,
              TextAlign::Left);
        Attach(rowLayout, MakePager(root, -425.f));
        otherMenu.otherEquipParent = engine::LinkTo(&rows);
        otherMenu.otherEquipPrefab = LevelRowTemplate();
        panel.otherEquipMenu = L(otherMenu);
    });
}

void BuildRanking(World& world, GameObject& canvas, Built& b) {
    BuildPanel(world, canvas, "PanelRanking", [&](GameObject& root) {
        auto& panel = root.Add<PanelRanking>();
        b.ranking = &panel;
        Bind(ListFrame(root, "排行榜", 960.f), panel, &PanelRanking::OnCloseButtonClick);
        GameObject& well = Node(root, "Well", Centre(0.f, -20.f, 510.f, 710.f));
        AddRounded(well, pal::kFieldLight, 16.f);
        GameObject& list = Node(root, "RankList", Centre(0.f, -20.f, 500.f, 700.f));
        auto& layout = list.Add<uikit::ListLayout>();
        layout.columns = 1;
        layout.cellSize = {500.f, 64.f};
        layout.spacing = {0.f, 6.f};
        GameObject& empty = Node(root, "EmptyText", Centre(0.f, -20.f, 500.f, 110.f));
        panel.emptyText = L(Label(empty, "Text", Centre(0.f, 22.f, 500.f, 50.f),
                                  "还没有完成过一局游戏", 28, pal::kMint));
        Label(empty, "Hint", Centre(0.f, -26.f, 500.f, 40.f), "打完一局，得分就会记在这里", 22,
              pal::kMint);
        layout.emptyHint = engine::LinkTo(&empty);
        panel.rankSetParent = engine::LinkTo(&list);
        panel.rankItemPrefab = RankRowTemplate();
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

}  // namespace

void BuildScreens(World& world, GameObject& canvasRoot) {
    const Pictures pics = LoadPictures(world);
    Built b;
    // Creation order is set-up order: the in-game screen hides itself (and the banner) before
    // the start screen requests its bottom banner. Later panels are drawn over earlier ones.
    BuildMain(world, canvasRoot, pics, b);
    BuildSoilMenu(world, canvasRoot, pics, b);
    BuildMask(world, canvasRoot, b);
    BuildTip(world, canvasRoot, pics, b);
    BuildGameOver(world, canvasRoot, pics, b);
    BuildPush(world, canvasRoot, b);
    BuildStart(world, canvasRoot, pics, b);
    BuildGuidance(world, canvasRoot, pics, b);
    BuildTask(world, canvasRoot, b);
    BuildEquip(world, canvasRoot, b);
    BuildRanking(world, canvasRoot, b);
    BuildSplash(world, canvasRoot);
    BuildNotice(world, canvasRoot, b);

    UIMangger* ui = UIMangger::Instance();
    ui->panelStart = engine::LinkTo(b.start);
    ui->panelMain = engine::LinkTo(b.main);
    ui->soilMenu = engine::LinkTo(b.soilMenu);
    ui->panelGameOver = engine::LinkTo(b.gameOver);
    ui->panelButton = engine::LinkTo(b.bar);
    ui->panelTip = engine::LinkTo(b.tip);
    ui->panelPush = engine::LinkTo(b.push);
    ui->panelMask = engine::LinkTo(b.mask);
    ui->panelGuidance = engine::LinkTo(b.guidance);
    ui->panelRanking = engine::LinkTo(b.ranking);
    ui->panelTask = engine::LinkTo(b.task);
    ui->panelEquip = engine::LinkTo(b.equip);
    ui->panelNotice = engine::LinkTo(b.notice);
    LinkKeys(world, b.guidance);
}
