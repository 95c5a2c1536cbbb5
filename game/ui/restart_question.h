// The question the pause panel asks before a restart, which throws the game in progress away:
// a small box over the pause panel with yes and no. Yes restarts exactly as the pause panel's
// restart does; no leaves the box and the game stays paused. The pause panel always opens
// without the box.
#pragma once

#include "engine/behaviour.h"
#include "engine/link.h"

class PanelPush;

class RestartQuestion : public engine::Behaviour {
  public:
    // Laid out with the pause panel (this behaviour sits on the panel's object).
    engine::Link<PanelPush> panelPush;
    engine::Link<engine::GameObject> box;  // hidden until asked; covers the panel's controls

    /// The pause panel is shown: no question is open.
    void OnEnable() override;

    /// The restart button: asks.
    void Ask();
    bool IsAsking() const;
    void OnYesButtonClick();
    void OnNoButtonClick();

  private:
    void Close();
};
