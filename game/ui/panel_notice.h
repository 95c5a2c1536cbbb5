// A line for the player about the game itself rather than the play (a save that could not be
// written, saves that cannot be read): shown over every screen for a few seconds, takes no
// touches.
#pragma once

#include <string>

#include "engine/link.h"
#include "engine/ui.h"
#include "game/ui/ui_panel.h"

class PanelNotice : public UIPanel {
  public:
    static constexpr float kSeconds = 5.f;

    engine::Link<engine::Text> noticeText;  // laid out

    /// Shows the text for kSeconds of real time (a paused game counts too).
    void ShowNotice(const std::string& text);
    void Update() override;
    bool IsAnimating() const override { return left_ > 0.f; }

  private:
    float left_ = 0.f;
};
