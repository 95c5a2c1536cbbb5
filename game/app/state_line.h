// The state line: a running game read as one JSON line (board, score, panels, log lines and
// event raises since the last line, camera, sound, cursor), what the automation runner prints
// and what the web page's test hook answers. Reading never changes the game.
#pragma once

#include <string>
#include <vector>

#include "engine/world.h"
#include "game/app/game_scene.h"

class playerInfo;
class EliminateManager;
class GameController;

/// What happened between two state lines, collected by whoever prints them.
struct StateCollected {
    struct Raise {
        std::string name;
        std::string args;  // JSON array text
    };
    std::vector<std::string> log;
    std::vector<Raise> events;
};

/// The state line now; it takes (and clears) what was collected since the previous one. With
/// pictures: every cell's pictures; with texts: every shown text label.
std::string StateLine(GameSession& game, StateCollected& collected, bool pictures = false,
                      bool texts = false);

// ---- reading the world without changing it ----

// The live behaviour of type T (the last created, as the singletons' own rule says), or none.
// Unlike T::Instance(), never creates one.
template <class T>
T* Peek(const engine::World& world) {
    T* found = nullptr;
    for (engine::Behaviour* b : world.Behaviours().Items())
        if (auto* t = dynamic_cast<T*>(b); t && !t->gameObject().IsDestroyed()) found = t;
    return found;
}

playerInfo* PlayerOf(GameSession& s);
EliminateManager* BoardOf(GameSession& s);
GameController* ControllerOf(GameSession& s);
/// A float as the shortest decimal that reads back as it (0.1f prints 0.1, not 0.100000001).
double Num(float v);
/// An object's path from its root, as the runner names controls.
std::string PathOf(const engine::GameObject& o);
