// The event hub: game logic announces what the screens should show; the screens subscribe.
// Delivery is synchronous, on the main thread, with no queue: a raise calls every current
// listener before it returns, and a raise with no listener does nothing.
//
//   EventManager::Instance()->eventSetCurrentScoreText.Subscribe(this,
//   &ScoreMenu::SetCurrentScoreText);
//   EventManager::Instance()->OnTriggerEventSetCurrentScoreMenu(score);
//
// A listener's member function must have exactly the handler type's shape (parameter types
// included, e.g. `const std::string&` for text).
#pragma once

#include <cstdint>
#include <string>

#include "engine/link.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render.h"
#include "game/core/singleton.h"
#include "game/core/vocabulary.h"
#include "game/events/event.h"

// Handler types, one per event.
using InStantiateEquip = void(ColorType type, EquipType equipType, engine::Vec3 v);
using SetCurrentScoreText = void(int32_t score);
using SetStepNumberText = void(int32_t score);
/// Returns the level label it created, or none.
using InStantiateLevelText = engine::Link<engine::GameObject>(engine::Vec3 v);
using SetLevelTextData = void(const engine::Link<engine::GameObject>& go, int32_t num);
using ClearLevelText = void(const engine::Link<engine::GameObject>& go);
using SetTipPanelData = void(const std::string& str, const engine::SpritePtr& sr);
using SetTextTipGuidance = void(const std::string& str);
using SetSkillNumberData = void(const std::string& s1, const std::string& s2,
                                const std::string& s3);
using SetGameOverMenuData = void(const std::string& tipStr, int32_t currentScore,
                                 int32_t bestScore);
using SetMyLevelAndScore = void(const std::string& currentLevel, int32_t currentScore);
using SetTaskTipText = void(const std::string& tipStr);

class EventManager : public SingletonMono<EventManager> {
  public:
    static constexpr const char* kTypeName = "EventManager";

    Event<InStantiateEquip> eventInStantiateEquip{"eventInStantiateEquip"};
    Event<SetCurrentScoreText> eventSetCurrentScoreText{"eventSetCurrentScoreText"};
    Event<SetStepNumberText> eventSetStepNumberText{"eventSetStepNumberText"};
    Event<InStantiateLevelText> eventInStantiateLevelText{"eventInStantiateLevelText"};
    Event<SetLevelTextData> eventSetLevelTextData{"eventSetLevelTextData"};
    Event<ClearLevelText> eventClearLevelText{"eventClearLevelText"};
    Event<SetTipPanelData> eventSetTipPanelData{"eventSetTipPanelData"};
    Event<SetTextTipGuidance> eventSetTextTipGuidance{"eventSetTextTipGuidance"};
    Event<SetSkillNumberData> eventSetSkillNumberData{"eventSetSkillNumberData"};
    Event<SetGameOverMenuData> eventSetGameOverMenuData{"eventSetGameOverMenuData"};
    Event<SetMyLevelAndScore> eventSetMyLevelAndScore{"eventSetMyLevelAndScore"};
    Event<SetTaskTipText> eventSetTaskTipText{"eventSetTaskTipText"};

    // Raise operations, inline so that a raise costs little more than its handlers' calls.

    /// A removed tile's colour, level and world position (a flying tile image starts there).
    void OnTriggerEventInStantiateEquip(ColorType type, EquipType equipType, engine::Vec3 v) {
        eventInStantiateEquip.Raise(type, equipType, v);
    }
    void OnTriggerEventSetCurrentScoreMenu(int32_t num) { eventSetCurrentScoreText.Raise(num); }
    void OnTriggerEventSetStepNumberText(int32_t num) { eventSetStepNumberText.Raise(num); }
    /// The level label made by the last listener, or none when there is no listener.
    engine::Link<engine::GameObject> OnTriggerEventInStantiateLevelText(engine::Vec3 v) {
        return eventInStantiateLevelText.Raise(v);
    }
    void OnTriggerEventSetLevelTextData(const engine::Link<engine::GameObject>& go, int32_t num) {
        eventSetLevelTextData.Raise(go, num);
    }
    void OnTriggerEventClearLevelText(const engine::Link<engine::GameObject>& go) {
        eventClearLevelText.Raise(go);
    }
    void onTriggerEventSetTipPanelData(const std::string& str, const engine::SpritePtr& sr) {
        eventSetTipPanelData.Raise(str, sr);
    }
    void OnTriggerEventSetTextTipGuidance(const std::string& str) {
        eventSetTextTipGuidance.Raise(str);
    }
    void OnTriggerEventSetSkillNumberData(const std::string& s1, const std::string& s2,
                                          const std::string& s3) {
        eventSetSkillNumberData.Raise(s1, s2, s3);
    }
    void OnTriggerEventSetGameOverMenuData(const std::string& tipStr, int32_t currentScore,
                                           int32_t bestScore) {
        eventSetGameOverMenuData.Raise(tipStr, currentScore, bestScore);
    }
    void OnTriggerEventSetMyLevelAndScore(const std::string& currentLevel, int32_t currentScore) {
        eventSetMyLevelAndScore.Raise(currentLevel, currentScore);
    }
    void OntriggerEventSetTaskTipText(const std::string& tipStr) {
        eventSetTaskTipText.Raise(tipStr);
    }
};
