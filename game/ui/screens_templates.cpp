#include "game/ui/screens_templates.h"

#include <string>
#include <vector>

#include "game/ui/hud.h"
#include "game/ui/panel_equip.h"
#include "game/ui/panel_ranking.h"
#include "game/ui/panel_task.h"
#include "game/ui/ui_kit.h"

namespace screens {

using engine::GameObject;
using engine::Image;
using engine::SpritePtr;
using engine::Template;
using engine::Text;
using engine::TextAlign;
using namespace uikit;
namespace pal = uikit::palette;

namespace {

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

/// The lock over a cell or skin: a dim square with "未解锁".
Image& LockMask(GameObject& parent, float size) {
    GameObject& mask = Node(parent, "Mask", Centre(0.f, 0.f, size, size));
    Image& image = AddImage(mask, engine::Color::FromBytes(20, 14, 8, 150));
    Label(mask, "Lock", Centre(0.f, -size * 0.5f + 16.f, size, 26.f), "未解锁", 18, pal::kCream,
          TextAlign::Center, true);
    return image;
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
                // Above "未解锁": the achievement that opens the skin.
                Text& unlock = Label(mask.gameObject(), "Unlock", Centre(0.f, 14.f, 90.f, 62.f), "",
                                     15, pal::kCream, TextAlign::Center, true);
                auto& item = root.Add<ToggleEquip>();
                item.equipImg = L(picture);
                item.maskImg = L(mask);
                item.unlockText = L(unlock);
                auto& mark = root.Add<uikit::ToggleMark>();
                mark.toggle = L(toggle);
                mark.mark = engine::LinkTo(&on);
            }};
}

}  // namespace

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

Template OneEquipCellTemplate() {
    return {"OneEquipImg", [](GameObject& root) {
                Place(root, Centre(0.f, 0.f, 100.f, 100.f));
                GameObject& face = Node(root, "Face", Centre(0.f, 0.f, 100.f, 100.f));
                AddRounded(face, pal::kParchmentDark, 12.f);
                GameObject& sprite = Node(root, "Sprite", Centre(0.f, 0.f, 120.f, 120.f));
                sprite.transform().LocalScale({0.72f, 0.72f, 1.f});
                AddImage(sprite, pal::kWhite);
                Image& mask = LockMask(root, 100.f);
                Text& unlock = Label(mask.gameObject(), "Unlock", Centre(0.f, 16.f, 88.f, 62.f), "",
                                     15, pal::kCream, TextAlign::Center, true);
                auto& cell = root.Add<OneEquipImgPrefab>();
                cell.maskImg = L(mask);
                cell.unlockText = L(unlock);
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
                Place(root, Centre(0.f, 0.f, 540.f, 124.f));
                AddRounded(root, pal::kParchmentDark, 12.f);
                GameObject& face = Node(root, "Face", Centre(0.f, 0.f, 534.f, 118.f));
                AddRounded(face, pal::kParchment, 10.f);
                GameObject& iconNode = Node(root, "Icon", Centre(-222.f, 0.f, 72.f, 72.f));
                Image& icon = AddImage(iconNode, pal::kWhite);
                icon.sprite = noIcon;
                Text& require = Label(root, "Require", Centre(20.f, 32.f, 380.f, 34.f), "", 22,
                                      pal::kInk, TextAlign::Left, true);
                Text& reward = Label(root, "Reward", Centre(20.f, -2.f, 380.f, 30.f), "", 20,
                                     pal::kLeafText, TextAlign::Left);
                // Shown while the task is not done: how far the player is.
                Text& progress = Label(root, "Progress", Centre(20.f, -36.f, 380.f, 30.f), "", 20,
                                       pal::kAmberDark, TextAlign::Left, true);
                progress.gameObject().SetActive(false);
                // The badges sit on the progress line, whose text is short: on the reward's
                // line they covered its end.
                Label(root, "Done", Centre(222.f, -36.f, 84.f, 32.f), "已完成", 20, pal::kLeafText,
                      TextAlign::Center, true);
                GameObject& maskNode = Node(root, "Mask", Centre(0.f, 0.f, 540.f, 124.f));
                Image& mask = AddImage(maskNode, engine::Color::FromBytes(40, 28, 16, 80));
                GameObject& state = Node(maskNode, "State", Centre(222.f, -36.f, 84.f, 36.f));
                AddRounded(state, pal::kInkSoft, 10.f);
                Label(state, "Text", Centre(0.f, 0.f, 84.f, 36.f), "未完成", 20, pal::kCream,
                      TextAlign::Center, true);
                auto& item = root.Add<TaskItem>();
                item.taskIcon = L(icon);
                item.TaskRequireDescriptionText = L(require);
                item.TaskRewardDescriptionText = L(reward);
                item.maskImage = L(mask);
                item.progressText = L(progress);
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

}  // namespace screens
