#include "game/events/event_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"

namespace {

using engine::GameObject;
using engine::Link;
using engine::Vec3;

// A listener that records its calls, by name, in a log shared with the test; `during` runs
// inside the score handler so a test can change subscriptions mid-raise.
class Listener : public engine::Behaviour {
  public:
    std::string name;
    std::vector<std::string>* calls = nullptr;
    std::function<void()> during;

    void SetCurrentScoreText(int32_t score) {
        calls->push_back(name + ":" + std::to_string(score));
        // A copy: the action may replace itself.
        if (auto action = during) action();
    }
    void Other(int32_t score) { calls->push_back(name + ".Other:" + std::to_string(score)); }
    Link<GameObject> InStantiateLevelText(Vec3) {
        calls->push_back(name);
        return engine::LinkTo(&world().CreateObject("Label" + name));
    }
};

// One handler per event, each writing what it received.
class Screen : public engine::Behaviour {
  public:
    std::vector<std::string> got;
    Link<GameObject> label;

    void InStantiateEquip(ColorType type, EquipType equipType, Vec3 v) {
        got.push_back("equip " + ToString(type) + " " + ToString(equipType) + " " +
                      std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z));
    }
    void SetCurrentScoreText(int32_t score) { got.push_back("score " + std::to_string(score)); }
    void SetCreenStepNumberText(int32_t score) { got.push_back("step " + std::to_string(score)); }
    Link<GameObject> InStantiateLevelText(Vec3) {
        got.push_back("label");
        return label;
    }
    void SetLevelTextData(const Link<GameObject>& go, int32_t num) {
        got.push_back("level " + go->Name() + " " + std::to_string(num));
    }
    void ClearLevelText(const Link<GameObject>& go) { got.push_back("clear " + go->Name()); }
    void SetTipPanelData(const std::string& str, const engine::SpritePtr& sr) {
        got.push_back("tip " + str + " " + sr->name);
    }
    void SetTextTipGuidance(const std::string& str) { got.push_back("guide " + str); }
    void SetSkillNumberData(const std::string& s1, const std::string& s2, const std::string& s3) {
        got.push_back("skills " + s1 + s2 + s3);
    }
    void SetGameOverMenuData(const std::string& tipStr, int32_t currentScore, int32_t bestScore) {
        got.push_back("over " + tipStr + " " + std::to_string(currentScore) + " " +
                      std::to_string(bestScore));
    }
    void SetMyLevelAndScore(const std::string& currentLevel, int32_t currentScore) const {
        constLog->push_back("mine " + currentLevel + " " + std::to_string(currentScore));
    }
    void SetTaskTipText(const std::string& tipStr) { got.push_back("task " + tipStr); }

    std::vector<std::string>* constLog = &got;
};

class EventHubTest : public ::testing::Test {
  protected:
    engine::World world;
    EventManager* hub = EventManager::Instance();
    Event<SetCurrentScoreText>& score = hub->eventSetCurrentScoreText;
    std::vector<std::string> calls;

    Listener& NewListener(const std::string& name) {
        Listener& l = world.CreateObject(name).Add<Listener>();
        l.name = name;
        l.calls = &calls;
        return l;
    }
    void Subscribe(Listener& l) { score.Subscribe(&l, &Listener::SetCurrentScoreText); }
    void Unsubscribe(Listener& l) { score.Unsubscribe(&l, &Listener::SetCurrentScoreText); }
    std::vector<std::string> Raise(int32_t num) {
        calls.clear();
        hub->OnTriggerEventSetCurrentScoreMenu(num);
        return calls;
    }
    using Calls = std::vector<std::string>;
};

TEST_F(EventHubTest, RaisingWithoutListenersDoesNothing) {
    engine::LogCapture log;
    hub->OnTriggerEventInStantiateEquip(ColorType::Brown, EquipType::One, {});
    hub->OnTriggerEventSetCurrentScoreMenu(1);
    hub->OnTriggerEventSetStepNumberText(1);
    const Link<GameObject> label = hub->OnTriggerEventInStantiateLevelText({});
    EXPECT_FALSE(label);
    // The upgrade passes that empty label on.
    hub->OnTriggerEventSetLevelTextData(label, 3);
    hub->OnTriggerEventClearLevelText(label);
    hub->onTriggerEventSetTipPanelData("", nullptr);
    hub->OnTriggerEventSetTextTipGuidance("");
    hub->OnTriggerEventSetSkillNumberData("", "", "");
    hub->OnTriggerEventSetGameOverMenuData("", 0, 0);
    hub->OnTriggerEventSetMyLevelAndScore("", 0);
    hub->OntriggerEventSetTaskTipText("");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EventHubTest, EachRaiseReachesItsOwnEventWithItsArguments) {
    Screen& s = world.CreateObject("Screen").Add<Screen>();
    s.label = engine::LinkTo(&world.CreateObject("LevelText"));
    hub->eventInStantiateEquip.Subscribe(&s, &Screen::InStantiateEquip);
    hub->eventSetCurrentScoreText.Subscribe(&s, &Screen::SetCurrentScoreText);
    hub->eventSetStepNumberText.Subscribe(&s, &Screen::SetCreenStepNumberText);
    hub->eventInStantiateLevelText.Subscribe(&s, &Screen::InStantiateLevelText);
    hub->eventSetLevelTextData.Subscribe(&s, &Screen::SetLevelTextData);
    hub->eventClearLevelText.Subscribe(&s, &Screen::ClearLevelText);
    hub->eventSetTipPanelData.Subscribe(&s, &Screen::SetTipPanelData);
    hub->eventSetTextTipGuidance.Subscribe(&s, &Screen::SetTextTipGuidance);
    hub->eventSetSkillNumberData.Subscribe(&s, &Screen::SetSkillNumberData);
    hub->eventSetGameOverMenuData.Subscribe(&s, &Screen::SetGameOverMenuData);
    hub->eventSetMyLevelAndScore.Subscribe(&s, &Screen::SetMyLevelAndScore);
    hub->eventSetTaskTipText.Subscribe(&s, &Screen::SetTaskTipText);

    auto picture = std::make_shared<engine::Sprite>();
    picture->name = "锤子";
    hub->OnTriggerEventInStantiateEquip(ColorType::Green_Light, EquipType::Seven,
                                        {1.5f, -2.f, 0.f});
    hub->OnTriggerEventSetCurrentScoreMenu(120);
    hub->OnTriggerEventSetStepNumberText(7);
    EXPECT_EQ(hub->OnTriggerEventInStantiateLevelText({}), s.label);
    hub->OnTriggerEventSetLevelTextData(s.label, 4);
    hub->OnTriggerEventClearLevelText(s.label);
    hub->onTriggerEventSetTipPanelData("使用锤子？", picture);
    hub->OnTriggerEventSetTextTipGuidance("点击一个方块");
    hub->OnTriggerEventSetSkillNumberData("2", "1", "0");
    hub->OnTriggerEventSetGameOverMenuData("游戏结束", 300, 450);
    hub->OnTriggerEventSetMyLevelAndScore("5", 60);
    hub->OntriggerEventSetTaskTipText("锤子+1");

    const Calls expected = {"equip Green_Light Seven 1.500000,-2.000000,0.000000",
                            "score 120",
                            "step 7",
                            "label",
                            "level LevelText 4",
                            "clear LevelText",
                            "tip 使用锤子？ 锤子",
                            "guide 点击一个方块",
                            "skills 210",
                            "over 游戏结束 300 450",
                            "mine 5 60",
                            "task 锤子+1"};
    EXPECT_EQ(s.got, expected);
}

TEST_F(EventHubTest, LevelLabelComesFromTheLastListener) {
    Listener& a = NewListener("A");
    Listener& b = NewListener("B");
    auto& event = hub->eventInStantiateLevelText;
    event.Subscribe(&a, &Listener::InStantiateLevelText);
    event.Subscribe(&b, &Listener::InStantiateLevelText);

    Link<GameObject> label = hub->OnTriggerEventInStantiateLevelText({});
    EXPECT_EQ(calls, (Calls{"A", "B"}));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Name(), "LabelB");

    event.Unsubscribe(&b, &Listener::InStantiateLevelText);
    EXPECT_EQ(hub->OnTriggerEventInStantiateLevelText({})->Name(), "LabelA");
    event.Unsubscribe(&a, &Listener::InStantiateLevelText);
    EXPECT_FALSE(hub->OnTriggerEventInStantiateLevelText({}));
}

TEST_F(EventHubTest, SamePairTwiceIsCalledTwiceAndOneUnsubscribeLeavesOne) {
    Listener& a = NewListener("A");
    Subscribe(a);
    Subscribe(a);
    EXPECT_EQ(Raise(5), (Calls{"A:5", "A:5"}));
    Unsubscribe(a);
    EXPECT_EQ(Raise(6), (Calls{"A:6"}));
    Unsubscribe(a);
    EXPECT_EQ(Raise(7), Calls{});
}

TEST_F(EventHubTest, UnsubscribeRemovesTheMostRecentMatch) {
    Listener& a = NewListener("A");
    Listener& b = NewListener("B");
    Subscribe(a);
    Subscribe(b);
    Subscribe(a);
    Unsubscribe(a);
    EXPECT_EQ(Raise(1), (Calls{"A:1", "B:1"}));
}

TEST_F(EventHubTest, UnsubscribingWhatWasNeverSubscribedChangesNothing) {
    Listener& a = NewListener("A");
    Listener& b = NewListener("B");
    Subscribe(a);
    score.Subscribe(&a, &Listener::Other);
    Unsubscribe(b);                           // other listener, same operation
    score.Unsubscribe(&b, &Listener::Other);  // other listener, other operation
    hub->eventSetStepNumberText.Unsubscribe(&a, &Listener::SetCurrentScoreText);  // other event
    EXPECT_EQ(score.Count(), 2u);
    EXPECT_EQ(Raise(2), (Calls{"A:2", "A.Other:2"}));
}

// A change that A's handler makes during the first raise, with A and B listening and C not:
// the raise under way calls the list it started with, the next raise the changed one.
class EventHubDuringRaise;
struct DuringCase {
    const char* name;
    void (*change)(EventHubDuringRaise& t, Listener& a, Listener& b, Listener& c);
    std::vector<std::string> first, second;
};
void PrintTo(const DuringCase& c, std::ostream* os) {
    *os << c.name;
}

class EventHubDuringRaise : public EventHubTest, public testing::WithParamInterface<DuringCase> {
  public:
    // The fixture's helpers for the cases' changes.
    using EventHubTest::Subscribe;
    using EventHubTest::Unsubscribe;
};

TEST_P(EventHubDuringRaise, AppliesFromTheNextRaise) {
    Listener& a = NewListener("A");
    Listener& b = NewListener("B");
    Listener& c = NewListener("C");
    a.during = [&] { GetParam().change(*this, a, b, c); };
    Subscribe(a);
    Subscribe(b);
    EXPECT_EQ(Raise(1), GetParam().first);
    EXPECT_EQ(Raise(2), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EventHubDuringRaise,
    testing::Values(DuringCase{"AListenerUnsubscribingItself",
                               [](EventHubDuringRaise& t, Listener& a, Listener&, Listener&) {
                                   t.Unsubscribe(a);
                               },
                               {"A:1", "B:1"},
                               {"B:2"}},
                    DuringCase{"UnsubscribingALaterListener",
                               [](EventHubDuringRaise& t, Listener&, Listener& b, Listener&) {
                                   t.Unsubscribe(b);
                               },
                               {"A:1", "B:1"},
                               {"A:2"}},
                    DuringCase{"SubscribingAnother",
                               [](EventHubDuringRaise& t, Listener& a, Listener&, Listener& c) {
                                   t.Subscribe(c);
                                   a.during = nullptr;
                               },
                               {"A:1", "B:1"},
                               {"A:2", "B:2", "C:2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventHubTest, NestedRaiseWithChangesKeepsEachRaiseOnItsOwnList) {
    Listener& a = NewListener("A");
    Listener& b = NewListener("B");
    Listener& c = NewListener("C");
    a.during = [&] {
        a.during = nullptr;
        Unsubscribe(b);
        hub->OnTriggerEventSetCurrentScoreMenu(9);  // sees A and C
        Subscribe(b);
    };
    Subscribe(a);
    Subscribe(b);
    Subscribe(c);
    EXPECT_EQ(Raise(1), (Calls{"A:1", "A:9", "C:9", "B:1", "C:1"}));
    EXPECT_EQ(Raise(2), (Calls{"A:2", "C:2", "B:2"}));
}

TEST_F(EventHubTest, AThrowingHandlerEndsTheRaise) {
    Listener& a = NewListener("A");
    Listener& thrower = NewListener("T");
    Listener& b = NewListener("B");
    thrower.during = [] { throw std::runtime_error("handler failed"); };
    Subscribe(a);
    Subscribe(thrower);
    Subscribe(b);
    calls.clear();
    EXPECT_THROW(hub->OnTriggerEventSetCurrentScoreMenu(3), std::runtime_error);
    EXPECT_EQ(calls, (Calls{"A:3", "T:3"}));

    // The event keeps working: changes made in a later raise still wait for the next one.
    thrower.during = [&] { Unsubscribe(thrower); };
    EXPECT_EQ(Raise(4), (Calls{"A:4", "T:4", "B:4"}));
    EXPECT_EQ(Raise(5), (Calls{"A:5", "B:5"}));
}

TEST_F(EventHubTest, AListenerWhoseObjectIsGoneIsNoLongerCalled) {
    Listener& a = NewListener("A");
    Listener& b = NewListener("B");
    Subscribe(a);
    Subscribe(b);
    world.Destroy(a.gameObject());
    // Until the end of the frame a destroyed object is still there.
    EXPECT_EQ(Raise(1), (Calls{"A:1", "B:1"}));
    world.Step(1.f / 60.f);
    EXPECT_EQ(score.Count(), 1u);
    EXPECT_EQ(Raise(2), (Calls{"B:2"}));
}

TEST_F(EventHubTest, PlainObjectsAndConstOperationsCanListen) {
    struct Counter {
        int total = 0;
        void Add(int32_t n) { total += n; }
        int32_t Peek(Vec3) const { return total; }
    };
    Counter counter;
    score.Subscribe(&counter, &Counter::Add);
    hub->OnTriggerEventSetCurrentScoreMenu(4);
    score.Unsubscribe(&counter, &Counter::Add);
    hub->OnTriggerEventSetCurrentScoreMenu(4);
    EXPECT_EQ(counter.total, 4);

    Event<int32_t(Vec3)> peek;
    peek.Subscribe(&counter, &Counter::Peek);
    EXPECT_EQ(peek.Raise({}), 4);
    peek.Unsubscribe(&counter, &Counter::Peek);
    EXPECT_EQ(peek.Raise({}), 0);
}

TEST_F(EventHubTest, MisuseIsALoudError) {
    Listener* none = nullptr;
    EXPECT_THROW(score.Subscribe(none, &Listener::SetCurrentScoreText), std::logic_error);
    Listener loose;  // not on a scene object: its lifetime cannot be followed
    EXPECT_THROW(score.Subscribe(&loose, &Listener::SetCurrentScoreText), std::logic_error);
    EXPECT_EQ(score.Count(), 0u);
}

}  // namespace
