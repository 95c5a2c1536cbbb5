#include "game/ui/panel_notice.h"

#include "engine/world.h"

void PanelNotice::ShowNotice(const std::string& text) {
    if (auto* t = noticeText.get()) t->text = text;
    left_ = kSeconds;
    Show();
}

void PanelNotice::Update() {
    if (left_ <= 0.f) return;
    left_ -= world().time().unscaledDeltaTime;
    if (left_ <= 0.f) Hide();
}
