// The entry scene's behaviour: starts the advertising set-up, which then opens the game scene.
#pragma once

#include "engine/behaviour.h"

class GameEnter : public engine::Behaviour {
  public:
    void Awake() override;
};
