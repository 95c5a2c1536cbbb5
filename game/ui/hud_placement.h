// Keeps the HUD row right above the board and out of the top banner's area, on every screen
// shape and whenever the window changes size.
//
// The board stays where the camera fit puts it; the HUD sits a small gap above its top edge,
// and never reaches into the area a standard banner takes at the top of the screen (the engine's
// definition, ads::BannerArea), whether an ad is showing or not, so nothing jumps when one
// loads. Where the room between the two is short, the HUD takes the middle of it.
#pragma once

#include "engine/behaviour.h"
#include "engine/link.h"

class EliminateManager;

class HudPlacement : public engine::Behaviour {
  public:
    /// The board whose top edge the HUD sits on; without one the HUD sits under the banner.
    engine::Link<EliminateManager> board;
    /// Reference units between the HUD and the board when there is room.
    float gap = 20.f;

    void Start() override { Place(); }
    void Update() override { Place(); }
    /// Moves the HUD when the screen, the camera's size or the board's place changed.
    void Place();

  private:
    struct Inputs {
        int width = 0, height = 0;
        float boardTop = 0.f;  // world units
        float cameraSize = 0.f;
        float scale = 0.f;
        bool operator==(const Inputs&) const = default;
    };
    Inputs placedFor_;
    bool placed_ = false;
};
