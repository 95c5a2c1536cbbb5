// The whole game scene headless, driven through its controls as a player would: controls are
// found by their object paths, pressed (Button::Click) or tapped at their screen point. The ad
// front gets a back end that records every request it lets through.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/ads/ad_sdk.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "game/ads/ad_manager.h"
#include "game/ads/i_ad_manager.h"
#include "game/app/game_scene.h"
#include "game/board/eliminate_manager.h"
#include "game/board/game_controller.h"
#include "game/board/soil_item.h"
#include "game/player/player_info.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_mangger.h"
#include "quiet_log.h"

namespace testui {

/// Sits between AdManager and its back end: records every request AdManager lets through, in
/// order, then hands it on to the real back end (the Google units over the SDK stand-in).
class RecordingAds : public Ad::Tool::IAdManager {
  public:
    struct Journal {
        std::vector<std::string> calls;
        std::vector<bool> skillModeAtReward;  // the board's skill mode when a reward was asked
    };
    RecordingAds(std::shared_ptr<Journal> journal, std::unique_ptr<Ad::Tool::IAdManager> inner)
        : journal_(std::move(journal)), inner_(std::move(inner)) {}

    Ad::Tool::IAdManager* Inner() const { return inner_.get(); }

    void ShowBanner(const std::string& key, engine::ads::AdPosition pos,
                    Ad::Tool::AdStateCallback callback) override {
        Note("ShowBanner " + key + (pos == engine::ads::AdPosition::Top ? " Top" : " Bottom") +
             Callback(callback));
        if (inner_) inner_->ShowBanner(key, pos, std::move(callback));
    }
    void HideBanner() override {
        Note("HideBanner");
        if (inner_) inner_->HideBanner();
    }
    void ShowReward(const std::string& key, Ad::Tool::AdStateCallback callback) override {
        journal_->skillModeAtReward.push_back(EliminateManager::Instance()->IsUsingSkills());
        Note("ShowReward " + key + Callback(callback));
        if (inner_) inner_->ShowReward(key, std::move(callback));
    }
    void HideReward() override {
        Note("HideReward");
        if (inner_) inner_->HideReward();
    }
    void ShowInterstitial(const std::string& key, Ad::Tool::AdStateCallback callback) override {
        Note("ShowInterstitial " + key + Callback(callback));
        if (inner_) inner_->ShowInterstitial(key, std::move(callback));
    }
    void HideInterstitial() override {
        Note("HideInterstitial");
        if (inner_) inner_->HideInterstitial();
    }
    void ShowRewardedInterstitial(const std::string& key,
                                  Ad::Tool::AdStateCallback callback) override {
        Note("ShowRewardedInterstitial " + key + Callback(callback));
        if (inner_) inner_->ShowRewardedInterstitial(key, std::move(callback));
    }
    void HideRewardedInterstitial() override {
        Note("HideRewardedInterstitial");
        if (inner_) inner_->HideRewardedInterstitial();
    }

  private:
    static std::string Callback(const Ad::Tool::AdStateCallback& c) {
        return c ? " with callback" : "";
    }
    void Note(std::string s) { journal_->calls.push_back(std::move(s)); }
    std::shared_ptr<Journal> journal_;
    std::unique_ptr<Ad::Tool::IAdManager> inner_;
};

/// A stuck 5 x 6 board: no two neighbours share a colour.
inline std::vector<std::string> StuckBoard() {
    return {"b1 l1 b1 l1 b1", "l1 b1 l1 b1 l1", "b1 l1 b1 l1 b1",
            "l1 b1 l1 b1 l1", "b1 l1 b1 l1 b1", "l1 b1 l1 b1 l1"};
}

/// Row 5 holds a group of three browns at (0,5), (1,5), (2,5); nothing else merges.
inline std::vector<std::string> BoardWithOneGroup() {
    return {"b1 l1 b1 l1 b1", "l1 b1 l1 b1 l1", "b1 l1 b1 l1 b1",
            "l1 b1 l1 b1 l1", "d1 y1 d1 y1 d1", "b1 b1 b1 l1 y1"};
}

class UiTest : public testing::Test {
  protected:
    explicit UiTest(SessionOptions options = {}) {
        // A session starts as the application does: the entry scene sets the ad front up, then
        // the game scene runs its first frame. The recorder goes in from then on.
        Launch(options);
    }
    ~UiTest() override {
        session.reset();
        Ad::Tool::AdManager::DestroyInstance();
    }

    /// Starts the application (again): a new session, on the options' data folder.
    void Launch(const SessionOptions& options) {
        session.reset();
        session = std::make_unique<GameSession>(options);
        ads = std::make_shared<RecordingAds::Journal>();
        auto& iad = Ad::Tool::AdManager::Instance()->iad;
        iad = std::make_unique<RecordingAds>(ads, std::move(iad));
    }

    engine::World& world() { return session->world(); }
    EliminateManager& board() { return *EliminateManager::Instance(); }
    playerInfo& player() { return *playerInfo::Instance(); }
    GameController& controller() { return *GameController::Instance(); }
    UIMangger& screens() { return *UIMangger::Instance(); }

    engine::GameObject* Obj(const std::string& path) { return world().FindPath(path); }
    /// Shown: present and active in the hierarchy.
    bool Shown(const std::string& path) {
        engine::GameObject* o = Obj(path);
        return o && o->ActiveInHierarchy();
    }
    engine::Button* ButtonAt(const std::string& path) {
        engine::GameObject* o = Obj(path);
        return o ? o->Get<engine::Button>() : nullptr;
    }
    std::string TextOf(const std::string& path) {
        engine::GameObject* o = Obj(path);
        const engine::Text* t = o ? o->Get<engine::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }

    /// A press of the control (nothing when it is hidden or not interactable, as for a finger).
    void Press(const std::string& path) {
        engine::Button* b = ButtonAt(path);
        ASSERT_TRUE(b) << "no button at " << path;
        b->Click();
    }
    /// The back end the ad front set up with (under the recorder), if any.
    Ad::Tool::IAdManager* AdBackEnd() {
        auto* recorder = dynamic_cast<RecordingAds*>(Ad::Tool::AdManager::Instance()->iad.get());
        return recorder ? recorder->Inner() : nullptr;
    }

    /// The screen point at the centre of what an object draws.
    engine::Vec2 PointOf(engine::GameObject* o, const std::string& what) {
        const engine::Graphic* g = o ? o->Get<engine::Graphic>() : nullptr;
        if (!g) {
            ADD_FAILURE() << "nothing drawn at " << what;
            return {};
        }
        float l, b, r, t;
        g->ScreenRect(l, b, r, t);
        return {(l + r) * 0.5f, (b + t) * 0.5f};
    }
    engine::Vec2 PointOf(const std::string& path) { return PointOf(Obj(path), path); }
    /// A finger's tap on the control: down in one frame, up in the next.
    void Tap(const std::string& path) { TapAt(PointOf(path)); }
    void Tap(engine::GameObject& o) { TapAt(PointOf(&o, o.Name())); }
    void TapAt(engine::Vec2 p) {
        session->loop().Tap(p);
        session->StepFrames(2);
    }
    /// A finger's tap on a cell of the board: down in one frame, up in the next.
    void TapCell(int x, int y) {
        session->TapCell(x, y);
        session->StepFrames(2);
    }

    /// The start button, then the first cascade.
    void StartFromStartScreen() {
        Tap("Canvas/PanelStart/StartButton");
        ASSERT_TRUE(session->Settle());
    }
    /// Both pages of the guidance closed as a player closes them.
    void CloseGuidance() {
        Tap("Canvas/PanelGuidance/TipMenuEquip/CloseButton");
        Tap("Canvas/PanelGuidance/TipMenuSkill/CloseButton");
    }
    /// A started game, its first guidance closed.
    void StartAndCloseGuidance() {
        StartFromStartScreen();
        CloseGuidance();
    }
    void Lay(const std::vector<std::string>& rows) {
        std::string error;
        ASSERT_TRUE(session->LayOutBoard(rows, error)) << error;
        session->StepFrames(1);
    }

    /// Counts tiles by the state of their hit box.
    int BoxesOn(bool on) {
        int n = 0;
        for (int32_t x = 0; x < board().xCol; ++x)
            for (int32_t y = 0; y < board().yRow; ++y)
                if (const SoilItemData* t = board().arrSoil.At(x, y))
                    if (const auto* box = t->BoxColliser()) n += box->enabled == on ? 1 : 0;
        return n;
    }
    int TileCount() { return board().xCol * board().yRow; }
    bool AllBoxesOn() { return BoxesOn(true) == TileCount(); }
    bool AllBoxesOff() { return BoxesOn(false) == TileCount(); }

    unsigned EffectPlays() {
        const engine::AudioSource* s = AudioManager::Instance()->EffectAudio.get();
        return s ? s->PlayCount() : 0u;
    }
    std::string EffectClip() {
        const engine::AudioSource* s = AudioManager::Instance()->EffectAudio.get();
        return s && s->clip ? s->clip->name : "";
    }

    testsupport::QuietLog quiet_;  // first made, last gone
    std::shared_ptr<RecordingAds::Journal> ads;
    std::unique_ptr<GameSession> session;
};

/// A data folder that outlives the sessions, so a test can launch again on it: a base to list
/// before UiTest, whose constructor takes Options().
struct DataFolder {
    testdata::TempDir dir;
    SessionOptions Options() const {
        SessionOptions o;
        o.dataDir = dir.Path();
        return o;
    }
};

}  // namespace testui
