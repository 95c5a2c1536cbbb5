#include "game/ui/keyboard_play.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/world.h"
#include "game/board/eliminate_manager.h"
#include "game/ui/panel_guidance.h"

namespace {

// The frame's centre line runs round a 1.02-unit square, just outside the tile (1 unit); a dark
// band under a light one shows on every ground colour.
constexpr float kSide = 1.02f;
constexpr int kCursorOrder = 50;  // above the tiles, their pictures and their glow

engine::SpritePtr Bar(float width, float height, engine::Color tint) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = "KeyCursor";
    s->width = static_cast<int>(width * 100.f + 0.5f);
    s->height = static_cast<int>(height * 100.f + 0.5f);
    s->tint = tint;
    return s;
}

void AddBand(engine::World& world, engine::GameObject& cursor, float thickness, engine::Color tint,
             int order) {
    const float h = kSide * 0.5f;
    const engine::SpritePtr across = Bar(kSide + thickness, thickness, tint);
    const engine::SpritePtr upright = Bar(thickness, kSide + thickness, tint);
    const struct {
        const char* name;
        engine::Vec3 at;
        const engine::SpritePtr& sprite;
    } sides[] = {{"Top", {0.f, h, 0.f}, across},
                 {"Bottom", {0.f, -h, 0.f}, across},
                 {"Left", {-h, 0.f, 0.f}, upright},
                 {"Right", {h, 0.f, 0.f}, upright}};
    for (const auto& side : sides) {
        engine::GameObject& bar =
            world.CreateObject(std::string(side.name) + std::to_string(order), &cursor);
        bar.transform().LocalPosition(side.at);
        auto& r = bar.Add<engine::SpriteRenderer>();
        r.sprite = side.sprite;
        r.sortingOrder = order;
    }
}

}  // namespace

void KeyboardPlay::Awake() {
    engine::GameObject& cursor = world().CreateObject("Cursor", &gameObject());
    AddBand(world(), cursor, 0.12f, engine::Color::FromBytes(40, 24, 10, 220), kCursorOrder);
    AddBand(world(), cursor, 0.06f, engine::Color::FromBytes(255, 236, 140), kCursorOrder + 1);
    cursor.SetActive(false);
    cursor_ = engine::LinkTo(&cursor);
}

bool KeyboardPlay::CursorShown() const {
    const engine::GameObject* c = cursor_.get();
    return c && c->ActiveInHierarchy();
}

void KeyboardPlay::Update() {
    engine::Input& in = world().input();
    // The mouse or a finger took over.
    if (in.TouchBegan()) revealed_ = false;
    auto down = [&in](std::initializer_list<const char*> keys) {
        return std::any_of(keys.begin(), keys.end(),
                           [&in](const char* k) { return in.KeyDown(k); });
    };
    if (in.TouchBegan()) focusRevealed_ = false;
    const engine::GameObject* game = inGame.get();
    const bool playing = game && game->ActiveInHierarchy();
    const engine::GameObject* start = startScreen.get();
    const bool starting = !playing && start && start->ActiveInHierarchy();

    if (starting && down({"Left", "Right", "Up", "Down"})) {
        if (focusRevealed_) MoveFocus(in.KeyDown("Down") || in.KeyDown("Right") ? 1 : -1);
        focusRevealed_ = true;
    }
    if (starting && down({"Return", "Keypad Enter", "Space"})) {
        // The first press shows where the focus is; the next one presses it.
        engine::Button* b = focused_.get();
        if (focusRevealed_ && b && Reachable(b))
            b->Click();
        else
            focusRevealed_ = true;
    }

    if (playing && down({"Left", "Right", "Up", "Down"})) {
        // The first arrow brings the cursor back where it was; the next ones move it.
        if (revealed_)
            Move((in.KeyDown("Right") ? 1 : 0) - (in.KeyDown("Left") ? 1 : 0),
                 (in.KeyDown("Down") ? 1 : 0) - (in.KeyDown("Up") ? 1 : 0));
        revealed_ = true;
    }
    if (playing && down({"Return", "Keypad Enter", "Space"})) {
        // A tap on a cell the player cannot see would surprise: the first press shows it.
        if (revealed_) TapCursorCell();
        revealed_ = true;
    }
    if (in.KeyDown("Escape")) PressFirstReachable(escapes);
    if (down({"1", "Keypad 1"})) Press(hammerButton);
    if (down({"2", "Keypad 2"})) Press(colorButton);
    if (down({"3", "Keypad 3"})) Press(moveButton);
    if (in.KeyDown("Y")) PressFirstReachable(confirms);
    if (in.KeyDown("N")) PressFirstReachable(cancels);
    PlaceCursor();
    PlaceFocus();
}

std::vector<engine::Button*> KeyboardPlay::ReachableStartButtons() const {
    std::vector<engine::Button*> found;
    for (const auto& link : startButtons)
        if (engine::Button* b = link.get(); Reachable(b)) found.push_back(b);
    return found;
}

void KeyboardPlay::MoveFocus(int step) {
    const std::vector<engine::Button*> reachable = ReachableStartButtons();
    if (reachable.empty()) return;
    const auto at = std::find(reachable.begin(), reachable.end(), focused_.get());
    if (at == reachable.end()) {
        focused_ = engine::LinkTo(reachable.front());
        return;
    }
    // It stops at the first and the last control, as the cell cursor stops at the edges.
    const long last = static_cast<long>(reachable.size()) - 1;
    const long index = std::clamp(static_cast<long>(at - reachable.begin()) + step, 0L, last);
    focused_ = engine::LinkTo(reachable[static_cast<size_t>(index)]);
}

const engine::Button* KeyboardPlay::FocusedButton() const {
    const engine::GameObject* frame = startFocus.get();
    return frame && frame->ActiveInHierarchy() ? focused_.get() : nullptr;
}

void KeyboardPlay::PlaceFocus() {
    engine::GameObject* frame = startFocus.get();
    if (!frame) return;
    const engine::GameObject* start = startScreen.get();
    const engine::GameObject* game = inGame.get();
    const bool starting =
        start && start->ActiveInHierarchy() && !(game && game->ActiveInHierarchy());
    // A control that went away or went under a panel (the question opening over the start
    // button) hands the focus to the first one a finger could reach, and has it back when it
    // is reachable again (the question answered no).
    const std::vector<engine::Button*> reachable =
        starting ? ReachableStartButtons() : std::vector<engine::Button*>{};
    auto isReachable = [&reachable](const engine::Button* b) {
        return b && std::find(reachable.begin(), reachable.end(), b) != reachable.end();
    };
    if (!reachable.empty() && !isReachable(focused_.get())) {
        if (isReachable(displaced_.get())) {
            focused_ = displaced_;
            displaced_ = {};
        } else {
            if (!displaced_.get()) displaced_ = focused_;
            focused_ = engine::LinkTo(reachable.front());
        }
    }
    const engine::Button* b = reachable.empty() ? nullptr : focused_.get();
    if (!b || !focusRevealed_) {
        frame->SetActive(false);
        return;
    }
    // Round the control's rectangle, a little outside it.
    engine::Transform& tr = frame->transform();
    const engine::Transform& target = b->gameObject().transform();
    const float scale = std::fabs(tr.LossyScale().y);
    const float targetScale = std::fabs(target.LossyScale().y);
    if (scale <= 0.f) return;
    const engine::Vec2 size = target.RectSize() * (targetScale / scale) + engine::Vec2{16.f, 16.f};
    engine::RectData& rect = tr.Rect();
    rect.size = size;
    const engine::Vec3 from = tr.Position(), to = target.Position();
    rect.anchoredPosition =
        rect.anchoredPosition + engine::Vec2{(to.x - from.x) / scale, (to.y - from.y) / scale};
    for (const auto& bar : frame->Children()) {
        engine::RectData& r = bar->transform().Rect();
        const bool across = r.anchor.x == 0.5f;
        const float thickness = across ? r.size.y : r.size.x;
        r.size = across ? engine::Vec2{size.x + thickness, thickness}
                        : engine::Vec2{thickness, size.y + thickness};
    }
    frame->SetActive(true);
}

bool KeyboardPlay::Reachable(const engine::Button* button) const {
    if (!button || !button->CanClick()) return false;
    const auto* g = button->gameObject().Get<engine::Graphic>();
    if (!g) return false;
    float l = 0.f, b = 0.f, r = 0.f, t = 0.f;
    g->ScreenRect(l, b, r, t);
    return world().SelectableAt({(l + r) * 0.5f, (b + t) * 0.5f}) == button;
}

void KeyboardPlay::Press(const engine::Link<engine::Button>& button) {
    if (engine::Button* b = button.get(); Reachable(b)) b->Click();
}

bool KeyboardPlay::PressFirstReachable(const std::vector<Control>& controls) {
    for (const Control& c : controls) {
        engine::Button* b = c.button.get();
        if (!Reachable(b)) continue;
        if (c.instead)
            c.instead();
        else
            b->Click();
        return true;
    }
    return false;
}

void KeyboardPlay::Move(int dx, int dy) {
    x_ += dx;
    y_ += dy;
    PlaceCursor();  // keeps it on the board
}

void KeyboardPlay::TapCursorCell() {
    EliminateManager* board = EliminateManager::Instance();
    engine::Camera* camera = world().MainCamera();
    if (!camera || !board->arrSoil.Inside(x_, y_)) return;
    const engine::Vec2 p = camera->WorldToScreenPoint(board->CorrectPosition(x_, y_)).xy();
    if (p.x < 0.f || p.y < 0.f || p.x > static_cast<float>(world().ScreenWidth()) ||
        p.y > static_cast<float>(world().ScreenHeight()))
        return;
    // A panel over the board takes a finger's touch there; it takes the key's too.
    if (world().UiGraphicAt(p)) return;
    world().input().BeginSceneTouch(p);
}

void KeyboardPlay::PlaceCursor() {
    engine::GameObject* cursor = cursor_.get();
    if (!cursor) return;
    const engine::GameObject* game = inGame.get();
    if (!game || !game->ActiveInHierarchy()) {
        cursor->SetActive(false);
        return;
    }
    // The in-game screen is shown only with a board in play.
    const EliminateManager* board = EliminateManager::Instance();
    const int cols = board->arrSoil.Cols(), rows = board->arrSoil.Rows();
    if (cols <= 0 || rows <= 0) {
        cursor->SetActive(false);
        return;
    }
    if (!placed_) {
        // It starts in the middle of the board.
        x_ = cols / 2;
        y_ = rows / 2;
        placed_ = true;
    }
    x_ = std::clamp(x_, 0, cols - 1);
    y_ = std::clamp(y_, 0, rows - 1);
    cursor->transform().Position(board->CorrectPosition(x_, y_));
    cursor->SetActive(revealed_);
}

void LinkKeys(engine::World& world, PanelGuidance* guidance) {
    engine::GameObject* holder = world.FindPath("KeyboardPlay");
    KeyboardPlay* keys = holder ? holder->Get<KeyboardPlay>() : nullptr;
    if (!keys) return;
    auto button = [&world](const char* path) {
        engine::GameObject* o = world.FindPath(path);
        return engine::LinkTo(o ? o->Get<engine::Button>() : nullptr);
    };
    keys->inGame = engine::LinkTo(world.FindPath("Canvas/PanelMain"));
    keys->startScreen = engine::LinkTo(world.FindPath("Canvas/PanelStart"));
    keys->startFocus = engine::LinkTo(world.FindPath("Canvas/PanelStart/KeyFocus"));
    // The question first: while it is open nothing else is reachable, and no is the safe one.
    keys->startButtons.clear();
    for (const char* path :
         {"Canvas/PanelStart/NewGameConfirm/NoButton", "Canvas/PanelStart/NewGameConfirm/YesButton",
          "Canvas/PanelStart/ContinueButton", "Canvas/PanelStart/StartButton",
          "Canvas/PanelStart/TaskButton", "Canvas/PanelStart/EquipButton",
          "Canvas/PanelStart/RankingButton", "Canvas/PanelStart/MusicButton",
          "Canvas/PanelStart/SoundButton", "Canvas/PanelStart/UpdateButton"})
        keys->startButtons.push_back(button(path));
    keys->hammerButton = button("Canvas/PanelMain/PanelButtom/HammerButton");
    keys->colorButton = button("Canvas/PanelMain/PanelButtom/ColorButton");
    keys->moveButton = button("Canvas/PanelMain/PanelButtom/MoveButton");
    keys->confirms = {{button("Canvas/PanelTip/ButtonTipMenu/YesButton"), {}},
                      {button("Canvas/PanelPush/RestartConfirm/YesButton"), {}},
                      {button("Canvas/PanelStart/NewGameConfirm/YesButton"), {}}};
    keys->cancels = {{button("Canvas/PanelTip/CloseButton"), {}},
                     {button("Canvas/PanelPush/RestartConfirm/NoButton"), {}},
                     {button("Canvas/PanelStart/NewGameConfirm/NoButton"), {}}};
    // Escape closes the rules from either page, as the last page's control does.
    auto closeRules = [link = engine::LinkTo(guidance)] {
        if (PanelGuidance* g = link.get())
            if (TipMenuSkill* last = g->tipMenuSkill.get()) last->OnCloseButtonClick();
    };
    // Only one of a panel and what lies under it is reachable; the skill tip's cancel comes
    // before the pause button, which is reachable beside it.
    keys->escapes = {{button("Canvas/PanelRanking/CloseButton"), {}},
                     {button("Canvas/PanelEquip/CloseButton"), {}},
                     {button("Canvas/PanelTask/CloseButton"), {}},
                     {button("Canvas/PanelGuidance/TipMenuEquip/CloseButton"), closeRules},
                     {button("Canvas/PanelGuidance/TipMenuSkill/CloseButton"), closeRules},
                     {button("Canvas/PanelPush/RestartConfirm/NoButton"), {}},
                     {button("Canvas/PanelStart/NewGameConfirm/NoButton"), {}},
                     {button("Canvas/PanelPush/ContinueButton"), {}},
                     {button("Canvas/PanelTip/CloseButton"), {}},
                     // The skill's confirmation offers no way back; Escape must not slip past
                     // it to the pause button.
                     {button("Canvas/PanelTip/ButtonTipMenu/YesButton"), [] {}},
                     {button("Canvas/PanelMain/HUD/PauseButton"), {}}};
}
