// Scene objects: deferred destruction and links, lookup, transforms, activation, the lifecycle
// callbacks and templates.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine_test_support.h"

namespace {

using engine::GameObject;
using engine::Link;
using engine::LinkTo;
using engine::Vec3;
using enginetest::Recorder;
using enginetest::WorldFixture;

class Hook : public engine::Behaviour {
  public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << actual;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << actual;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << actual;
}

// ---- destruction and links ----

struct DestroyTest : WorldFixture {
    GameObject& root = world.CreateObject("Tile");
    GameObject& child = world.CreateObject("Label", &root);
    GameObject& grandchild = world.CreateObject("Text", &child);
    engine::BoxCollider& rootBox = root.Add<engine::BoxCollider>();
    Hook& childHook = child.Add<Hook>();
    Link<GameObject> rootLink = LinkTo(&root);
    Link<GameObject> childLink = LinkTo(&child);
    Link<GameObject> grandchildLink = LinkTo(&grandchild);
    Link<engine::BoxCollider> boxLink = LinkTo(&rootBox);
    Link<Hook> hookLink = LinkTo(&childHook);

    bool AllPresent() const {
        return rootLink && childLink && grandchildLink && boxLink && hookLink;
    }
    bool AllNone() const {
        return !rootLink && !childLink && !grandchildLink && !boxLink && !hookLink &&
               rootLink == nullptr && hookLink == nullptr;
    }
};

TEST_F(DestroyTest, ObjectIsPresentUntilTheEndOfTheFrameThenEveryLinkIsNone) {
    std::vector<bool> seenLater;
    Hook& destroyer = world.CreateObject("Destroyer").Add<Hook>();
    Hook& observer = world.CreateObject("Observer").Add<Hook>();  // updates after the destroyer
    destroyer.onUpdate = [&] {
        if (Frame() == 2) world.Destroy(root);
    };
    observer.onUpdate = [&] {
        if (Frame() == 2)
            seenLater.push_back(AllPresent() && root.IsDestroyed() && child.IsDestroyed());
    };
    Steps(1);
    EXPECT_TRUE(AllPresent());
    Steps(1);
    EXPECT_EQ(seenLater, std::vector<bool>{true});
    EXPECT_TRUE(AllNone());
    EXPECT_EQ(world.Roots().size(), 2u);  // only the destroyer and the observer are left
    EXPECT_EQ(world.FindPath("Tile"), nullptr);
    Steps(2);
    EXPECT_TRUE(AllNone());
}

TEST_F(DestroyTest, DestroyingAChildKeepsItsParent) {
    world.Destroy(child);
    world.Destroy(child);  // twice is harmless
    Steps(1);
    EXPECT_TRUE(rootLink && boxLink);
    EXPECT_FALSE(childLink || grandchildLink || hookLink);
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(DestroyTest, DestroyedObjectsLeaveTheSystems) {
    world.Destroy(root);
    Steps(1);
    EXPECT_EQ(world.Colliders().Size(), 0u);
    EXPECT_EQ(world.Behaviours().Size(), 0u);
    EXPECT_FALSE(world.AnythingMoving());
}

// A destroyed object's place in the link table goes to objects made later: its old links must
// stay none even when a new object at the same address and in the same place is linked.
TEST_F(DestroyTest, OldLinksStayNoneWhenLaterObjectsReuseTheirPlace) {
    const Link<Hook> copied = hookLink;
    const Link<engine::Component> widened = hookLink;
    world.Destroy(root);
    Steps(1);
    std::vector<Link<Hook>> later;
    for (int i = 0; i < 64; ++i)
        later.push_back(LinkTo(&world.CreateObject("Later").Add<Hook>()));
    EXPECT_TRUE(AllNone());
    EXPECT_FALSE(copied || widened);
    for (const auto& link : later)
        EXPECT_TRUE(link);
    const Link<engine::Component> fromNone = copied;
    EXPECT_FALSE(fromNone);
}

// ---- lookup ----

struct LookupTest : WorldFixture {
    GameObject& canvas = world.CreateObject("Canvas");
    GameObject& panel = world.CreateObject("Panel", &canvas);
    GameObject& textBG = world.CreateObject("TextBG", &panel);
    GameObject& text = world.CreateObject("Text", &textBG);
    GameObject& hidden = world.CreateObject("Hidden", &canvas);
    GameObject& hiddenText = world.CreateObject("Text", &hidden);
};

TEST_F(LookupTest, ChildrenByNameAndPath) {
    EXPECT_EQ(panel.FindChild("TextBG"), &textBG);
    EXPECT_EQ(panel.FindChild("Text"), nullptr);  // direct children only
    EXPECT_EQ(panel.Find("TextBG/Text"), &text);
    EXPECT_EQ(canvas.Find("Panel/TextBG/Text"), &text);
    EXPECT_EQ(panel.Find("TextBG/Missing"), nullptr);
    EXPECT_EQ(panel.Find("Missing/Text"), nullptr);
    EXPECT_EQ(world.FindPath("Canvas/Panel/TextBG/Text"), &text);
    EXPECT_EQ(world.FindPath("Panel/TextBG"), nullptr);  // paths start at a root
}

TEST_F(LookupTest, WorldFindSkipsInactiveObjectsButPathsDoNot) {
    panel.SetActive(false);
    EXPECT_EQ(world.Find("Text"), &hiddenText);  // the first one lies under an inactive parent
    EXPECT_EQ(world.FindPath("Canvas/Panel/TextBG/Text"), &text);
    hidden.SetActive(false);
    EXPECT_EQ(world.Find("Text"), nullptr);
    panel.SetActive(true);
    EXPECT_EQ(world.Find("Text"), &text);
}

// ---- transforms ----

TEST_F(WorldFixture, ChildrenFollowTheirParentAndWorldPositionsRoundTrip) {
    GameObject& parent = world.CreateObject("Parent");
    GameObject& child = world.CreateObject("Child", &parent);
    parent.transform().Position({1.f, 2.f, 0.f});
    parent.transform().LocalScale({2.f, 3.f, 1.f});
    child.transform().LocalPosition({1.f, 1.f, 0.f});
    ExpectNear(child.transform().Position(), {3.f, 5.f, 0.f});
    ExpectNear(child.transform().LossyScale(), {2.f, 3.f, 1.f});

    parent.transform().Position({-1.f, 0.f, 0.f});
    ExpectNear(child.transform().Position(), {1.f, 3.f, 0.f});

    child.transform().Position({4.f, -3.f, 0.5f});
    ExpectNear(child.transform().Position(), {4.f, -3.f, 0.5f});
    ExpectNear(child.transform().LocalPosition(), {2.5f, -1.f, 0.5f});

    GameObject& grandchild = world.CreateObject("Grandchild", &child);
    grandchild.transform().LocalScale({0.5f, 0.5f, 1.f});
    ExpectNear(grandchild.transform().LossyScale(), {1.f, 1.5f, 1.f});
}

TEST_F(WorldFixture, ReparentingKeepsTheLocalPosition) {
    GameObject& a = world.CreateObject("A");
    GameObject& b = world.CreateObject("B");
    GameObject& item = world.CreateObject("Item", &a);
    b.transform().Position({10.f, 0.f, 0.f});
    item.transform().LocalPosition({1.f, 1.f, 0.f});
    item.SetParent(&b);
    EXPECT_EQ(item.Parent(), &b);
    EXPECT_EQ(a.ChildCount(), 0u);
    ExpectNear(item.transform().Position(), {11.f, 1.f, 0.f});
    EXPECT_THROW(b.SetParent(&item), std::logic_error);
    item.SetParent(nullptr);
    EXPECT_EQ(world.Roots().back().get(), &item);
}

// ---- activation and the lifecycle ----

struct LifecycleTest : WorldFixture {
    std::vector<std::string> log;
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

TEST_F(LifecycleTest, CallbacksComeInOrder) {
    GameObject& a = world.CreateObject("A");
    a.Add<Recorder>(&log);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:Awake", "A:OnEnable"}));
    GameObject& b = world.CreateObject("B");
    b.Add<Recorder>(&log);
    GameObject& never = world.CreateObject("Never");  // inactive from the start: no callbacks
    never.SetActive(false);
    never.Add<Recorder>(&log);
    Take();

    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:Start", "B:Start", "A:Update", "B:Update"}));
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:Update", "B:Update"}));

    a.SetActive(false);
    EXPECT_EQ(Take(), std::vector<std::string>{"A:OnDisable"});
    Steps(1);
    EXPECT_EQ(Take(), std::vector<std::string>{"B:Update"});
    a.SetActive(true);
    EXPECT_EQ(Take(), std::vector<std::string>{"A:OnEnable"});  // no second Awake or Start
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:Update", "B:Update"}));

    world.Destroy(b);
    EXPECT_TRUE(Take().empty());
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:Update", "B:OnDisable"}));

    world.Quit();
    EXPECT_EQ(Take(), std::vector<std::string>{"A:OnApplicationQuit"});
}

TEST_F(LifecycleTest, BehaviourCreatedDuringAFrameStartsAtTheNextFrame) {
    Hook& spawner = world.CreateObject("Spawner").Add<Hook>();
    spawner.onUpdate = [&] {
        if (Frame() == 2) world.CreateObject("Late").Add<Recorder>(&log);
    };
    Steps(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Late:Awake", "Late:OnEnable"}));
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Late:Start", "Late:Update"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationAndParentsPassItOn) {
    GameObject& parent = world.CreateObject("Parent");
    GameObject& child = world.CreateObject("Child", &parent);
    GameObject& off = world.CreateObject("Off", &parent);
    parent.SetActive(false);
    off.SetActive(false);
    child.Add<Recorder>(&log);
    off.Add<Recorder>(&log);
    Steps(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Child:Awake", "Child:OnEnable"}));
    EXPECT_TRUE(child.ActiveInHierarchy());
    EXPECT_FALSE(off.ActiveInHierarchy());  // its own flag still holds it back
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Child:Start", "Child:Update"}));

    parent.SetActive(false);
    EXPECT_EQ(Take(), std::vector<std::string>{"Child:OnDisable"});
    parent.SetActive(false);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DisablingABehaviour) {
    GameObject& a = world.CreateObject("A");
    auto& r = a.Add<Recorder>(&log);
    Steps(1);
    Take();
    r.SetEnabled(false);
    Steps(1);
    r.SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:OnDisable", "A:OnEnable", "A:Update"}));
}

// ---- templates ----

class NeedsItsParts : public engine::Behaviour {
  public:
    bool foundChild = false;
    bool foundSibling = false;
    bool foundSiblingOfChild = false;
    Vec3 positionAtAwake{};
    void Awake() override {
        GameObject* label = gameObject().Find("Label/Text");
        foundChild = label != nullptr;
        foundSibling = gameObject().Get<engine::BoxCollider>() != nullptr;
        foundSiblingOfChild = label && label->Get<enginetest::Recorder>() != nullptr;
        positionAtAwake = transform().Position();
    }
};

struct TemplateTest : LifecycleTest {
    bool awokenDuringBuild = true;
    engine::Template tile{"Tile", [this](GameObject& root) {
                              auto& needs = root.Add<NeedsItsParts>();
                              GameObject& label = root.world().CreateObject("Label", &root);
                              GameObject& text = root.world().CreateObject("Text", &label);
                              text.Add<Recorder>(&log);
                              root.Add<engine::BoxCollider>();
                              awokenDuringBuild = needs.HasAwoken() || !log.empty();
                          }};
};

TEST_F(TemplateTest, CreationCallbacksRunOnceTheCloneIsBuilt) {
    GameObject& board = world.CreateObject("Board");
    board.transform().Position({1.f, 1.f, 0.f});
    GameObject& clone = world.Instantiate(tile, Vec3{3.f, -2.f, 0.f}, &board);
    EXPECT_FALSE(awokenDuringBuild);
    EXPECT_EQ(clone.Name(), "Tile");
    EXPECT_EQ(clone.Parent(), &board);
    ExpectNear(clone.transform().Position(), {3.f, -2.f, 0.f});
    auto* needs = clone.Get<NeedsItsParts>();
    ASSERT_NE(needs, nullptr);
    EXPECT_TRUE(needs->HasAwoken());
    EXPECT_TRUE(needs->foundChild);
    EXPECT_TRUE(needs->foundSibling);
    EXPECT_TRUE(needs->foundSiblingOfChild);
    ExpectNear(needs->positionAtAwake, {3.f, -2.f, 0.f});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Text:Awake", "Text:OnEnable"}));
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Text:Start", "Text:Update"}));
}

TEST_F(TemplateTest, ClonesAreIndependentAndWaitForAnInactiveParent) {
    GameObject& board = world.CreateObject("Board");
    board.SetActive(false);
    GameObject& a = world.Instantiate(tile, &board);
    GameObject& b = world.Instantiate(tile, Vec3{5.f, 0.f, 0.f}, &board);
    EXPECT_NE(a.Find("Label/Text"), b.Find("Label/Text"));
    EXPECT_FALSE(a.Get<NeedsItsParts>()->HasAwoken());
    EXPECT_TRUE(Take().empty());
    board.SetActive(true);
    EXPECT_TRUE(a.Get<NeedsItsParts>()->foundSiblingOfChild);
    EXPECT_TRUE(b.Get<NeedsItsParts>()->foundSiblingOfChild);
    EXPECT_EQ(Take().size(), 4u);
}

TEST_F(TemplateTest, ObjectsMadeElsewhereDuringABuildAwakeWhenItEnds) {
    // A builder may reach a singleton that makes its own object on first use, or fill another
    // part of the scene: those get their creation callbacks too, once the build is over.
    GameObject& elsewhere = world.CreateObject("Elsewhere");
    bool awokenDuringOuterBuild = true;
    engine::Template maker{"Maker", [&](GameObject&) {
                               world.CreateObject("Registry").Add<Recorder>(&log);
                               elsewhere.Add<Recorder>(&log);
                               world.Instantiate(tile, &elsewhere);
                               awokenDuringOuterBuild = !log.empty();
                           }};
    world.Instantiate(maker, nullptr);
    EXPECT_FALSE(awokenDuringOuterBuild);
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(Take()),
              (std::vector<std::string>{"Elsewhere:Awake", "Elsewhere:OnEnable", "Registry:Awake",
                                        "Registry:OnEnable", "Text:Awake", "Text:OnEnable"}));
    EXPECT_TRUE(elsewhere.Find("Tile")->Get<NeedsItsParts>()->foundSiblingOfChild);
    Steps(1);
    EXPECT_EQ(sorted(Take()),
              (std::vector<std::string>{"Elsewhere:Start", "Elsewhere:Update", "Registry:Start",
                                        "Registry:Update", "Text:Start", "Text:Update"}));
}

TEST_F(TemplateTest, TemplateWithoutBuilderIsRefused) {
    EXPECT_THROW(world.Instantiate(engine::Template{"Empty", {}}, nullptr), std::logic_error);
}

// ---- active in the hierarchy ----

// The answer walked up the parents, as the kept one must give it.
bool Walked(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->Parent())
        if (!p->ActiveSelf()) return false;
    return true;
}

// The object's answer and each of its components' the walked ones.
void ExpectAsWalked(const GameObject& o, const std::string& when) {
    EXPECT_EQ(o.ActiveInHierarchy(), Walked(o)) << when << ": " << o.Name();
    for (const auto& c : o.Components())
        EXPECT_EQ(c->IsActiveAndEnabled(), c->enabled && !o.IsDestroyed() && Walked(o))
            << when << ": a component of " << o.Name();
}

// Checks every object of a tree (destroyed ones still held included) in the middle of whatever
// changed it: from a callback too, which may ask about any object.
class Checker : public engine::Behaviour {
  public:
    std::vector<std::shared_ptr<GameObject>>* held = nullptr;
    std::function<void()> onEnable;
    int checks = 0;
    void OnEnable() override {
        CheckAll();
        if (onEnable) onEnable();
    }
    void OnDisable() override { CheckAll(); }
    void CheckAll() {
        if (!held) return;  // being added
        for (const auto& o : *held) {
            ExpectAsWalked(*o, "in a callback");
            ++checks;
        }
    }
};

struct HierarchyTest : WorldFixture {
    // Grandparent/Parent/Child/Leaf, Other/Spot, and Hidden (hidden) with its own child.
    GameObject& grandparent = world.CreateObject("Grandparent");
    GameObject& parent = world.CreateObject("Parent", &grandparent);
    GameObject& child = world.CreateObject("Child", &parent);
    GameObject& leaf = world.CreateObject("Leaf", &child);
    GameObject& other = world.CreateObject("Other");
    GameObject& spot = world.CreateObject("Spot", &other);
    GameObject& hidden = world.CreateObject("Hidden");
    GameObject& underHidden = world.CreateObject("UnderHidden", &hidden);
    std::vector<std::shared_ptr<GameObject>> held;
    Checker* checker = nullptr;

    HierarchyTest() {
        hidden.SetActive(false);
        for (GameObject* o :
             {&grandparent, &parent, &child, &leaf, &other, &spot, &hidden, &underHidden})
            held.push_back(o->SharedFromThis());
        checker = &leaf.Add<Checker>();
        checker->held = &held;
    }
    GameObject& Make(const std::string& name, GameObject* under) {
        GameObject& o = world.CreateObject(name, under);
        o.Add<Hook>();
        held.push_back(o.SharedFromThis());
        return o;
    }
    void ExpectAllAsWalked(const std::string& when) {
        for (const auto& o : held)
            ExpectAsWalked(*o, when);
    }
};

TEST_F(HierarchyTest, TheKeptAnswerIsTheWalkedOneAfterEveryChange) {
    struct Case {
        const char* name;
        std::function<void(HierarchyTest&)> act;
        bool leafActive;  // the leaf's answer afterwards
    };
    const std::vector<Case> cases = {
        {"hide the grandparent", [](HierarchyTest& t) { t.grandparent.SetActive(false); }, false},
        {"hide the child too", [](HierarchyTest& t) { t.child.SetActive(false); }, false},
        {"show the grandparent again, the child still hidden",
         [](HierarchyTest& t) { t.grandparent.SetActive(true); }, false},
        {"show the child", [](HierarchyTest& t) { t.child.SetActive(true); }, true},
        {"move the child under a hidden parent",
         [](HierarchyTest& t) { t.child.SetParent(&t.hidden); }, false},
        {"show that parent", [](HierarchyTest& t) { t.hidden.SetActive(true); }, true},
        {"hide it again", [](HierarchyTest& t) { t.hidden.SetActive(false); }, false},
        {"move the child under a shown parent",
         [](HierarchyTest& t) { t.child.SetParent(&t.spot); }, true},
        {"make the child a root from under a parent hidden meanwhile",
         [](HierarchyTest& t) {
             t.spot.SetActive(false);
             EXPECT_FALSE(t.leaf.ActiveInHierarchy());
             t.child.SetParent(nullptr);
             t.spot.SetActive(true);
         },
         true},
        {"move a hidden subtree under a shown parent",
         [](HierarchyTest& t) {
             t.hidden.SetParent(&t.spot);
             t.child.SetParent(&t.underHidden);
         },
         false},
        {"hide the root above it and show the hidden one",
         [](HierarchyTest& t) {
             t.other.SetActive(false);
             t.hidden.SetActive(true);
         },
         false},
        {"show the root", [](HierarchyTest& t) { t.other.SetActive(true); }, true},
        {"an object created under a hidden parent, and a template built there",
         [](HierarchyTest& t) {
             t.parent.SetActive(false);
             GameObject& made = t.Make("Made", &t.parent);
             t.Make("MadeChild", &made);
             const engine::Template tpl{"Built",
                                        [&t](GameObject& root) { t.Make("BuiltChild", &root); }};
             t.held.push_back(t.world.Instantiate(tpl, &t.parent).SharedFromThis());
             EXPECT_FALSE(made.ActiveInHierarchy());
         },
         true},
        {"show what they were made under",
         [](HierarchyTest& t) {
             t.parent.SetActive(true);
             EXPECT_TRUE(t.parent.FindChild("Made")->ActiveInHierarchy());
             EXPECT_TRUE(t.parent.Find("Built/BuiltChild")->ActiveInHierarchy());
         },
         true},
        {"a callback hides a parent while a change passes down",
         [](HierarchyTest& t) {
             t.other.SetActive(false);
             t.checker->onEnable = [&t] { t.hidden.SetActive(false); };
             t.other.SetActive(true);
             t.checker->onEnable = nullptr;
             EXPECT_TRUE(t.spot.ActiveInHierarchy());
             EXPECT_FALSE(t.underHidden.ActiveInHierarchy());
             t.hidden.SetActive(true);
         },
         true},
        {"destroy a hidden parent with a child, and a shown one, then the frame ends",
         [](HierarchyTest& t) {
             t.hidden.SetActive(false);
             GameObject& doomed = t.Make("Doomed", &t.hidden);
             t.Make("DoomedChild", &doomed);
             t.world.Destroy(t.hidden);
             GameObject& shown = t.Make("Shown", &t.other);
             t.Make("ShownChild", &shown);
             t.world.Destroy(shown);
             EXPECT_FALSE(shown.Get<Hook>()->IsActiveAndEnabled());
             t.ExpectAllAsWalked("destroyed, before the frame ends");
             t.Steps(1);
             // Gone from the tree: the hidden one is a root on its own, its child still under it.
             EXPECT_EQ(t.hidden.Parent(), nullptr);
             EXPECT_FALSE(t.hidden.ActiveInHierarchy());
         },
         false},
    };
    for (const Case& c : cases) {
        c.act(*this);
        ExpectAllAsWalked(c.name);
        EXPECT_EQ(leaf.ActiveInHierarchy(), c.leafActive) << c.name;
        EXPECT_EQ(checker->IsActiveAndEnabled(), c.leafActive && !leaf.IsDestroyed()) << c.name;
    }
    EXPECT_GT(checker->checks, 0);  // the callbacks checked in the middle of the changes
}

// ---- scenes ----

TEST_F(LifecycleTest, SceneChangeTakesEffectAtTheEndOfTheFrame) {
    world.RegisterScene(
        "Enter", [this](engine::World& w) { w.CreateObject("GameEnter").Add<Recorder>(&log); });
    world.RegisterScene("Game",
                        [this](engine::World& w) { w.CreateObject("Board").Add<Recorder>(&log); });
    world.OpenScene("Enter");
    GameObject& keeper = world.CreateObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    const auto enter = LinkTo(world.FindPath("GameEnter"));
    Hook& hook = world.CreateObject("Hook").Add<Hook>();
    bool stillThere = false;
    hook.onUpdate = [&] {
        if (Frame() != 2) return;
        world.LoadScene("Game");
        stillThere = enter && world.FindPath("Board") == nullptr;
    };
    Steps(1);
    Take();
    Steps(1);
    EXPECT_TRUE(stillThere);
    EXPECT_FALSE(enter);
    EXPECT_EQ(world.ActiveSceneName(), "Game");
    EXPECT_EQ(Take(), (std::vector<std::string>{"GameEnter:Update", "GameEnter:OnDisable",
                                                "Board:Awake", "Board:OnEnable"}));
    ASSERT_EQ(world.Roots().size(), 2u);
    EXPECT_EQ(world.Roots()[0].get(), &keeper);
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Board:Start", "Board:Update"}));

    engine::LogCapture capture;
    world.LoadScene("Nowhere");
    EXPECT_FALSE(capture.Lines().empty());
    Steps(1);
    EXPECT_EQ(world.ActiveSceneName(), "Game");
}

// ---- worlds ----

TEST(WorldCurrent, IsTheWorldBeingRunAndNeverOneThatIsGone) {
    enginetest::TempDir dir;
    engine::WorldConfig config;
    config.writableDir = dir.Str();
    {
        // A fixture replacing its world: the new one is made before the old one goes.
        auto world = std::make_unique<engine::World>(config);
        world = std::make_unique<engine::World>(config);
        EXPECT_EQ(engine::World::Current(), world.get());
    }
    EXPECT_EQ(engine::World::Current(), nullptr);
    {
        auto first = std::make_unique<engine::World>(config);
        auto second = std::make_unique<engine::World>(config);
        first->Step(1.f / 60.f);
        EXPECT_EQ(engine::World::Current(), first.get());
        first.reset();
        EXPECT_EQ(engine::World::Current(), second.get());
    }
    EXPECT_EQ(engine::World::Current(), nullptr);
}

}  // namespace
