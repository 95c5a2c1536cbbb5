// The common part of every panel: shown (active: visible, takes touches, its sequences run) or
// hidden (inactive and inert).
#pragma once

#include "engine/behaviour.h"

class UIPanel : public engine::Behaviour {
  public:
    virtual void Show() { gameObject().SetActive(true); }
    virtual void Hide() { gameObject().SetActive(false); }
    bool IsShown() const { return gameObject().ActiveInHierarchy(); }
};
