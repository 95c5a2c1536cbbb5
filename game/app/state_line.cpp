#include "game/app/state_line.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/number_text.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/player/player_info.h"
#include "game/services/audio_manager.h"
#include "game/services/camera_abaptive.h"
#include "game/ui/keyboard_play.h"
#include "game/ui/ui_panel.h"

namespace {

using Json = nlohmann::ordered_json;  // state lines keep their members in order

// Sums of frame times carry rounding noise; six decimals are plenty for a script.
double Round6(double v) {
    return std::round(v * 1e6) / 1e6;
}

Json Vec(engine::Vec3 v) {
    return Json::array({Num(v.x), Num(v.y), Num(v.z)});
}

Json NameOr(const engine::SpritePtr& s) {
    return s ? Json(s->name) : Json();
}

void CollectTexts(const engine::GameObject& o, Json& out) {
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
    for (const auto& c : o.Components())
        if (const auto* t = dynamic_cast<const engine::Text*>(c.get());
            t && t->IsActiveAndEnabled())
            out.push_back(Json{{"path", PathOf(o)}, {"text", t->text}});
    for (const auto& ch : o.Children())
        CollectTexts(*ch, out);
}

// A channel that is muted (its switch off, or --mute) takes requests but plays nothing.
Json AudioChannel(const engine::Link<engine::AudioSource>& link, bool muted) {
    const engine::AudioSource* s = link.get();
    if (!s) return Json();
    return Json{{"clip", s->clip ? Json(s->clip->name) : Json()},
                {"loop", s->loop},
                {"playing", s->IsPlaying()},
                {"muted", muted}};
}

}  // namespace

double Num(float v) {
    if (!std::isfinite(v)) return 0.0;
    return engine::ParseDouble(engine::FloatText(v)).value_or(0.0);
}

std::string PathOf(const engine::GameObject& o) {
    std::string path = o.Name();
    for (const engine::GameObject* p = o.Parent(); p; p = p->Parent())
        path = p->Name() + "/" + path;
    return path;
}

playerInfo* PlayerOf(GameSession& s) {
    return Peek<playerInfo>(s.world());
}
EliminateManager* BoardOf(GameSession& s) {
    return Peek<EliminateManager>(s.world());
}
GameController* ControllerOf(GameSession& s) {
    return Peek<GameController>(s.world());
}

std::string StateLine(GameSession& game, StateCollected& collected, bool pictures, bool texts) {
    engine::World& world = game.world();
    const engine::Time& time = world.time();
    const EliminateManager* board = BoardOf(game);
    const playerInfo* player = PlayerOf(game);
    const GameController* controller = ControllerOf(game);
    auto orNull = [](bool present, auto value) { return present ? Json(value) : Json(); };

    Json j;
    j["frame"] = time.frameCount;
    j["time"] = Round6(time.time);
    j["board"] = board ? Json(game.BoardRows()) : Json::array();
    j["score"] = orNull(player, player ? player->ScoreNumber() : 0);
    j["steps"] = orNull(player, player ? player->StepNumber() : 0);
    j["skills"] =
        player ? Json::array({player->HammerNumber(), player->ColorNumber(), player->MoveNumber()})
               : Json();
    j["equipMaxLevel"] = orNull(player, player ? player->EquipMaxLevel() : 0);
    j["isGameOver"] = orNull(controller, controller && controller->IsGameOver());
    j["isStop"] = orNull(controller, controller && controller->IsStop());
    j["isFill"] = orNull(board, board && board->IsFill());
    j["isUsingSkills"] = orNull(board, board && board->IsUsingSkills());
    j["skillIndex"] = orNull(board, board ? board->SkillIndex() : 0);
    j["timeScale"] = Num(time.timeScale);

    Json panels = Json::object();
    for (const auto& root : world.Roots()) {
        if (root->IsDestroyed() || !root->Get<engine::Canvas>()) continue;
        std::vector<UIPanel*> found;
        root->GetAllInChildren(found);
        for (const UIPanel* p : found)
            if (!p->gameObject().IsDestroyed()) panels[p->gameObject().Name()] = p->IsShown();
    }
    j["panels"] = std::move(panels);

    j["log"] = collected.log;
    collected.log.clear();
    Json events = Json::array();
    for (const auto& e : collected.events) {
        Json args = Json::parse(e.args, nullptr, false);
        events.push_back(Json{{"name", e.name}, {"args", args.is_discarded() ? Json() : args}});
    }
    collected.events.clear();
    j["events"] = std::move(events);

    Json camera = Json::object();
    const engine::Camera* cam = world.MainCamera();
    camera["orthographicSize"] = cam ? Json(Num(cam->orthographicSize)) : Json();
    camera["position"] = cam ? Vec(cam->transform().Position()) : Json();
    const CameraAbaptive* fit = Peek<CameraAbaptive>(world);
    const engine::CanvasScaler* scaler = fit ? fit->cs.get() : nullptr;
    camera["match"] = scaler ? Json(Num(scaler->matchWidthOrHeight)) : Json();
    const engine::GameObject* moved = fit ? fit->gameController.get() : nullptr;
    camera["rootPosition"] = moved ? Vec(moved->transform().Position()) : Json();
    j["camera"] = std::move(camera);

    Json audio = Json::object();
    if (const AudioManager* a = Peek<AudioManager>(world)) {
        audio["BGAudio"] = AudioChannel(a->BGAudio, !a->MusicOn());
        audio["EffectAudio"] = AudioChannel(a->EffectAudio, !a->SoundOn());
        audio["TipAudio"] = AudioChannel(a->TipAudio, !a->SoundOn());
    }
    j["audio"] = std::move(audio);

    const KeyboardPlay* keys = Peek<KeyboardPlay>(world);
    j["cursor"] = keys ? Json{{"cell", Json::array({keys->CursorX(), keys->CursorY()})},
                              {"shown", keys->CursorShown()}}
                       : Json();

    if (pictures) {
        Json rows = Json::array();
        for (int32_t y = 0; board && y < board->yRow; ++y) {
            Json row = Json::array();
            for (int32_t x = 0; x < board->xCol; ++x) {
                const SoilItemData* t = board->arrSoil.At(x, y);
                const SoilItemColor* c = t ? t->SoilItemColorCommponent() : nullptr;
                if (!c) {
                    row.push_back(nullptr);
                    continue;
                }
                const engine::SpriteRenderer* ground = c->sr.get();
                const engine::SpriteRenderer* equip = c->equipSprite.get();
                const engine::AnimationPlayer* ani = c->ani.get();
                const std::string clip = ani ? ani->LastStarted() : std::string();
                row.push_back(Json{{"ground", ground ? NameOr(ground->sprite) : Json()},
                                   {"equip", equip ? NameOr(equip->sprite) : Json()},
                                   {"order", equip ? Json(equip->sortingOrder) : Json()},
                                   {"clip", clip.empty() ? Json() : Json(clip)}});
            }
            rows.push_back(std::move(row));
        }
        j["pictures"] = std::move(rows);
    }
    if (texts) {
        Json labels = Json::array();
        for (const auto& root : world.Roots())
            CollectTexts(*root, labels);
        j["texts"] = std::move(labels);
    }
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}
