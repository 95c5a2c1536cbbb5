#include "game/ui/hud_placement.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/ad_sdk.h"
#include "engine/camera.h"
#include "engine/world.h"
#include "game/board/eliminate_manager.h"

namespace {

// Tiles are one world unit square.
constexpr float kHalfTile = 0.5f;

}  // namespace

void HudPlacement::Place() {
    engine::Transform& tr = transform();
    const int w = world().ScreenWidth(), h = world().ScreenHeight();
    const float scale = std::fabs(tr.LossyScale().y);
    const engine::Camera* camera = world().MainCamera();
    const EliminateManager* grid = board.get();
    Inputs now{w, h, 0.f, camera ? camera->orthographicSize : 0.f, scale};
    if (grid) now.boardTop = grid->CorrectPosition(0, 0).y + kHalfTile;
    // The camera's position is left out: the HUD does not follow the camera's shake.
    if (placed_ && now == placedFor_) return;
    if (w <= 0 || h <= 0 || scale <= 0.f) return;
    placedFor_ = now;
    placed_ = true;

    const engine::ads::ScreenRect banner =
        engine::ads::BannerArea(engine::ads::AdSize::Banner(), engine::ads::AdPosition::Top, w, h);
    const float height = tr.RectSize().y * scale;
    const float gapPx = gap * scale;
    // Screen pixels, origin bottom-left: the HUD's bottom edge goes between floor and ceiling.
    const float ceiling = static_cast<float>(banner.y) - height;
    float bottom = ceiling - gapPx;
    if (grid && camera) {
        const float floor =
            camera->WorldToScreenPoint({camera->transform().Position().x, now.boardTop, 0.f}).y;
        const float room = ceiling - floor;
        bottom = floor + std::clamp(room * 0.5f, 0.f, gapPx);
    }
    const float centre = bottom + height * tr.Rect().pivot.y;
    const float dy = (centre - tr.Position().y) / scale;
    const engine::Vec2 anchored = tr.AnchoredPosition();
    tr.AnchoredPosition({anchored.x, anchored.y + dy});
}
