/*
 * Keeps no state of its own: whether the question is open is read from the box, which yes and no
 * both close, yes before it passes the restart on.
 */
#include "game/ui/restart_question.h"

#include "engine/object.h"
#include "game/ui/flow_panels.h"

void RestartQuestion::OnEnable() {
    Close();
}

void RestartQuestion::Ask() {
    if (auto* b = box.get()) b->SetActive(true);
}

bool RestartQuestion::IsAsking() const {
    const auto* b = box.get();
    return b && b->ActiveInHierarchy();
}

void RestartQuestion::OnYesButtonClick() {
    Close();
    if (auto* panel = panelPush.get()) panel->OnRestartButtonClick();
}

void RestartQuestion::OnNoButtonClick() {
    Close();
}

void RestartQuestion::Close() {
    if (auto* b = box.get()) b->SetActive(false);
}
