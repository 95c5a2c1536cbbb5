#include "game/services/camera_abaptive.h"

#include "engine/world.h"

void CameraAbaptive::Awake() {
    cs = engine::LinkTo(gameObject().Get<engine::CanvasScaler>());
    Fit();
}

void CameraAbaptive::Fit() {
    const int w = world().ScreenWidth();
    const int h = world().ScreenHeight();
    fittedWidth_ = w;
    fittedHeight_ = h;
    if (h <= 0) return;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const float reference = _width / _height;
    engine::Camera* camera = _camera.get();
    engine::CanvasScaler* scaler = cs.get();
    if (aspect > reference) {
        if (scaler) scaler->matchWidthOrHeight = 1.f;
        if (camera) camera->orthographicSize = iconScale * _height * 0.5f / 100.f;
    } else {
        if (scaler) scaler->matchWidthOrHeight = 0.f;
        if (camera) camera->orthographicSize = _width / aspect * iconScale * 0.5f / 100.f;
        if ((w > 1140 && h > 2560) || (w <= 1125 && h >= 2160)) {
            if (auto* root = gameController.get()) {
                const engine::Vec3 p = root->transform().Position();
                root->transform().Position({p.x, 0.f, 0.f});
            }
        }
    }
    // The canvas follows its scaler's new match.
    if (auto* canvas = gameObject().Get<engine::Canvas>()) canvas->Refit();
}

void CameraAbaptive::Start() {
    if (auto* camera = _camera.get()) mCurPos = camera->transform().Position();
}

void CameraAbaptive::SetShakeCount() {
    if (auto* camera = _camera.get()) mCurPos = camera->transform().Position();
    shakeCount = static_cast<float>(world().random().Range(5, 8));
}

void CameraAbaptive::Update() {
    if (world().ScreenWidth() != fittedWidth_ || world().ScreenHeight() != fittedHeight_) Fit();
    if (world().input().KeyDown("G")) SetShakeCount();
    engine::Camera* camera = _camera.get();
    if (!camera) return;
    if (shakeCount > 0.f) {
        camera->transform().Position(mCurPos + world().random().InsideUnitSphere() * 0.1f);
        shakeCount -= world().time().deltaTime * 10.f;
    } else {
        shakeCount = 0.f;
        camera->transform().Position(mCurPos);
    }
}

bool CameraAbaptive::IsAnimating() const {
    // The shake moves the camera with no input; a window that waits for input would leave it
    // off its rest position.
    const engine::Camera* camera = _camera.get();
    return shakeCount > 0.f || (camera && camera->transform().Position() != mCurPos);
}
