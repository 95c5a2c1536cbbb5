// Fits the orthographic game camera and the user interface's scaler to the screen, moves the
// game root on very tall screens, and shakes the camera on request (key G).
#pragma once

#include "engine/behaviour.h"
#include "engine/camera.h"
#include "engine/ui.h"

class CameraAbaptive : public engine::Behaviour {
  public:
    // Set in the scene.
    engine::Link<engine::GameObject> gameController;
    engine::Link<engine::Camera> _camera;

    engine::Link<engine::CanvasScaler> cs;
    const float iconScale = 0.9f;
    const float _width = 640.f;
    const float _height = 1136.f;
    float shakeCount = 0.f;
    engine::Vec3 mCurPos{};

    void Awake() override;
    void Start() override;
    void Update() override;
    /// While it shakes, and on the frame after, which puts the camera back at rest.
    bool IsAnimating() const override;

    /// Records the rest position and starts a shake that lasts 0.5 to 0.7 s of game time.
    void SetShakeCount();
    /// The fit for the current screen size; the window calls it again when its size changes.
    void Fit();

  private:
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
};
