// Keyboard play. The arrow keys move a cell cursor over the board, Enter (or Space) taps the
// cell under it, Escape closes the topmost panel or pauses and continues, 1, 2 and 3 press the
// skill buttons, Y the yes of a question on screen (the skill's, the restart's) and N a cancel
// the screen offers. A key presses a control only where a finger could: the control must be
// interactable and the topmost thing of the interface at its centre, so nothing under a panel
// is reached. The cursor hides when a touch or a mouse press begins and comes back, where it
// was, with the next arrow key.
//
// A key's tap reaches the board as a touch of the scene at the cell's centre (the board's own
// touch poll takes it, skill picks included), unless the interface covers that point. The
// board polls in its Update, so this behaviour's object is created before the board's: its
// Update runs first in each frame.
//
// On the start screen the arrows move a focus frame over its controls instead (the question
// over it included), and Enter or Space presses the control under it. As with the cell cursor,
// the first key only shows the frame, where it was, and a touch hides it.
#pragma once

#include <functional>
#include <vector>

#include "engine/behaviour.h"
#include "engine/render.h"
#include "engine/ui.h"

class PanelGuidance;

class KeyboardPlay : public engine::Behaviour {
  public:
    /// A control a key may press, or something to do instead of its click where it is
    /// reachable (closing the rules from either page).
    struct Control {
        engine::Link<engine::Button> button;
        std::function<void()> instead;
    };

    // Laid out with the screens.
    engine::Link<engine::Button> hammerButton;  // 1
    engine::Link<engine::Button> colorButton;   // 2
    engine::Link<engine::Button> moveButton;    // 3
    std::vector<Control> confirms;              // Y: the yes of the question on screen
    std::vector<Control> cancels;               // N: the first reachable
    std::vector<Control> escapes;               // Escape: the first reachable, topmost first
    engine::Link<engine::GameObject> inGame;    // the cursor shows while this is shown
    // The start screen's controls in the arrows' order; only the reachable ones take the focus.
    std::vector<engine::Link<engine::Button>> startButtons;
    engine::Link<engine::GameObject> startScreen;  // the focus shows while this is shown
    engine::Link<engine::GameObject> startFocus;   // its frame: a canvas node beside them

    /// Makes the cursor: a frame over one cell, above the tiles.
    void Awake() override;
    void Update() override;

    bool CursorShown() const;
    int CursorX() const { return x_; }
    int CursorY() const { return y_; }
    /// The start screen's control under the shown focus frame, or null.
    const engine::Button* FocusedButton() const;

  private:
    bool Reachable(const engine::Button* button) const;
    bool PressFirstReachable(const std::vector<Control>& controls);
    void Press(const engine::Link<engine::Button>& button);
    void Move(int dx, int dy);
    void TapCursorCell();
    void PlaceCursor();
    std::vector<engine::Button*> ReachableStartButtons() const;
    void MoveFocus(int step);
    void PlaceFocus();

    engine::Link<engine::GameObject> cursor_;
    bool revealed_ = false;
    engine::Link<engine::Button> focused_;
    engine::Link<engine::Button> displaced_;  // the focus a panel over it took, to give back
    bool focusRevealed_ = false;
    bool placed_ = false;
    int x_ = 0;
    int y_ = 0;
};

/// Hands the keyboard the controls its keys press, found by their paths (screens_layout.h lists
/// them), once the screens are built; Escape closes the rules from either page of guidance.
/// Does nothing while there is no KeyboardPlay object.
void LinkKeys(engine::World& world, PanelGuidance* guidance);
