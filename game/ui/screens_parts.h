// The pieces the screen builders share (screens_play.cpp, screens_menus.cpp, screens_lists.cpp):
// the pictures they show, the binding of a control to its handler, a panel made from a
// template, the buttons to the three lists, the sound switches and the question box. The
// object paths they make are listed at the top of screens_layout.h.
#pragma once

#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ui/ui_kit.h"

class PanelStart;
class PanelMain;
class SoilMenu;
class PanelGameOver;
class PanelButtom;
class PanelTip;
class PanelPush;
class PanelMask;
class PanelGuidance;
class PanelRanking;
class PanelTask;
class PanelEquip;
class PanelNotice;

namespace screens {

// Every panel is the reference canvas's size, centred.
constexpr float kWidth = 640.f;
constexpr float kHeight = 1136.f;
constexpr int kColourCount = 6;  // Brown to White
constexpr int kLevelCount = 20;  // One to Twenty

template <class T>
engine::Link<T> L(T& t) {
    return engine::LinkTo(&t);
}

/// Binds a control to a handler of a behaviour; the binding goes with the behaviour.
template <class T>
void Bind(engine::Button& button, T& target, void (T::*method)()) {
    button.AddListener([link = engine::LinkTo(&target), method] {
        if (T* t = link.get()) (t->*method)();
    });
}

/// The pictures the layout hands to the screens, loaded once.
struct Pictures {
    std::vector<engine::SpritePtr> skills;       // "技能": "1", "2", "3"
    std::vector<engine::SpritePtr> winLevels;    // "WinLevel"
    std::vector<engine::SpritePtr> chicks;       // "UIEquip_1"
    std::vector<engine::SpritePtr> grounds;      // plain ground of each colour
    std::vector<engine::SpritePtr> firstLevels;  // first picture of each level folder "1".."20"

    engine::SpritePtr Skill(const std::string& name) const {
        for (const auto& s : skills)
            if (s->name == name) return s;
        return nullptr;
    }
};

Pictures LoadPictures(engine::World& world);

/// A flat picture of one colour, for where the assets have none.
engine::SpritePtr Flat(const std::string& name, engine::Color tint, int size = 100);

/// An image that shows a picture, or nothing when there is none.
engine::Image& Picture(engine::GameObject& parent, std::string name, const uikit::Box& box,
                       const engine::SpritePtr& sprite);

/// Builds one panel under the canvas from a template, so its fields are set before it awakes.
template <class F>
engine::GameObject& BuildPanel(engine::World& world, engine::GameObject& canvas, const char* name,
                               F&& build) {
    engine::Template t{name, [&build](engine::GameObject& root) {
                           uikit::Place(root, uikit::Centre(0.f, 0.f, kWidth, kHeight));
                           build(root);
                       }};
    return world.Instantiate(t, &canvas);
}

/// The panels' behaviours as they are built, for the screen manager's links and for the
/// panels that refer to one built before them.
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
    engine::GameObject* hud = nullptr;
};

/// Where a panel puts its buttons to the lists and, where it has one, its exit button.
struct ListButtonBoxes {
    uikit::Box tasks;
    uikit::Box collection;
    uikit::Box ranking;
    int fontSize;     // of the three list buttons
    uikit::Box exit;  // unused without an exit handler
};

/// The panel's handlers of those buttons.
template <class T>
struct ListButtonHandlers {
    void (T::*tasks)();
    void (T::*collection)();
    void (T::*ranking)();
    void (T::*exit)() = nullptr;  // none: the panel has no exit button (the start screen)
};

/// The ranking control also opens the ranking panel: the panels' ranking handlers only set
/// the player state's IsOpenRank, and no other control leads there.
void OpenRankingToo(engine::Button& button);

/// TaskButton, EquipButton and RankingButton, then ExitButton where the panel has one, made
/// in that order and bound to the panel's handlers.
template <class T>
void ListButtons(engine::GameObject& panel, const ListButtonBoxes& at, T& target,
                 const ListButtonHandlers<T>& on) {
    using uikit::MakeButton;
    using uikit::Secondary;
    Bind(MakeButton(panel, "TaskButton", at.tasks, "成就", Secondary(at.fontSize)), target,
         on.tasks);
    Bind(MakeButton(panel, "EquipButton", at.collection, "收藏", Secondary(at.fontSize)), target,
         on.collection);
    engine::Button& ranking =
        MakeButton(panel, "RankingButton", at.ranking, "排行榜", Secondary(at.fontSize));
    Bind(ranking, target, on.ranking);
    OpenRankingToo(ranking);
    if (on.exit)
        Bind(MakeButton(panel, "ExitButton", at.exit, "退出游戏", uikit::Danger(30)), target,
             on.exit);
}

/// The music switch and the sound switch at height y, their centres x to the left and to the
/// right of the panel's middle.
void SoundSwitches(engine::GameObject& parent, float y, float x, float width, int fontSize);

/// The box over a panel that asks before the game in progress is thrown away; its backdrop
/// keeps the panel's own controls from taking touches while it is open. Returns it hidden.
template <class T>
engine::GameObject& BuildQuestion(engine::GameObject& panel, const char* name, const char* text,
                                  T& target, void (T::*no)(), void (T::*yes)()) {
    using namespace uikit;
    namespace pal = uikit::palette;
    engine::GameObject& box = Node(panel, name, Centre(0.f, 0.f, kWidth, kHeight));
    Backdrop(box);
    engine::GameObject& card =
        Card(box, "Card", Centre(0.f, 0.f, 460.f, 330.f), pal::kParchment, pal::kWood);
    Label(card, "Question", Centre(0.f, 62.f, 400.f, 110.f), text, 30, pal::kInk,
          engine::TextAlign::Center, true);
    Bind(MakeButton(box, "NoButton", Centre(-105.f, -85.f, 170.f, 96.f), "取消", Secondary(30)),
         target, no);
    Bind(MakeButton(box, "YesButton", Centre(105.f, -85.f, 170.f, 96.f), "确定", Danger(30)),
         target, yes);
    box.SetActive(false);
    return box;
}

}  // namespace screens
