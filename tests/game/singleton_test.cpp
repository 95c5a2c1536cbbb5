#include "game/core/singleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/link.h"
#include "engine/world.h"

namespace {

int g_serial = 0;

// Each instance gets a serial number, so "a new one" is told apart from the old one even if it
// reuses the old one's memory.
class Solo : public SingletonMono<Solo> {
  public:
    static constexpr const char* kTypeName = "Solo";
    int serial = ++g_serial;
    int awakeCount = 0;
    void Awake() override {
        SingletonMono<Solo>::Awake();
        ++awakeCount;
    }
};

class AdSolo : public Ad::Tool::SingletonMono<AdSolo> {
  public:
    static constexpr const char* kTypeName = "AdSolo";
    int serial = ++g_serial;
};

int g_plainConstructed = 0;
struct Plain : SingletonClass<Plain> {
    Plain() { ++g_plainConstructed; }
    int value = 0;
};
struct AdPlain : Ad::Tool::SingletonClass<AdPlain> {
    int value = 0;
};

size_t CountNamed(const engine::World& world, const std::string& name) {
    size_t n = 0;
    for (const auto& root : world.Roots())
        n += root->Name() == name ? 1 : 0;
    return n;
}

class SingletonTest : public ::testing::Test {
  protected:
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    void Frame() { world->Step(1.f / 60.f); }
};

TEST_F(SingletonTest, LastCreatedWins) {
    Solo& first = world->CreateObject("a").Add<Solo>();
    Solo& second = world->CreateObject("b").Add<Solo>();
    EXPECT_EQ(Solo::Instance(), &second);
    EXPECT_EQ(first.awakeCount, 1);
    EXPECT_EQ(CountNamed(*world, "Solo"), 0u) << "an existing instance must not be replaced";
}

TEST_F(SingletonTest, FirstAccessCreatesObjectNamedAfterTheType) {
    Solo* solo = Solo::Instance();
    ASSERT_NE(solo, nullptr);
    EXPECT_EQ(solo->gameObject().Name(), "Solo");
    EXPECT_EQ(world->Find("Solo"), &solo->gameObject());
    EXPECT_EQ(solo->awakeCount, 1);
    EXPECT_EQ(Solo::Instance(), solo);
    EXPECT_EQ(CountNamed(*world, "Solo"), 1u);
}

TEST_F(SingletonTest, DestroyedInstanceIsReplaced) {
    Solo* old = Solo::Instance();
    const int oldSerial = old->serial;
    const engine::Link<Solo> oldLink = engine::LinkTo(old);
    world->Destroy(old->gameObject());

    // Marked for destruction: already no longer the instance.
    const int replacement = Solo::Instance()->serial;
    EXPECT_NE(replacement, oldSerial);

    Frame();
    EXPECT_FALSE(oldLink);
    EXPECT_EQ(Solo::Instance()->serial, replacement);
    EXPECT_EQ(CountNamed(*world, "Solo"), 1u);
}

TEST_F(SingletonTest, DestroyedAfterFrameIsReplaced) {
    Solo* old = Solo::Instance();
    const int oldSerial = old->serial;
    world->Destroy(old->gameObject());
    Frame();
    Solo* fresh = Solo::Instance();
    EXPECT_NE(fresh->serial, oldSerial);
    EXPECT_FALSE(fresh->gameObject().IsDestroyed());
    EXPECT_EQ(fresh->gameObject().Name(), "Solo");
}

TEST_F(SingletonTest, NextWorldStartsWithoutInstance) {
    const int oldSerial = Solo::Instance()->serial;
    world.reset();
    world = std::make_unique<engine::World>();
    Solo* fresh = Solo::Instance();
    EXPECT_NE(fresh->serial, oldSerial);
    EXPECT_EQ(&fresh->world(), world.get());
}

// Existing answers the live instance and never makes one: none before, none once its object is
// destroyed, none in the next world.
TEST_F(SingletonTest, ExistingNeverCreatesAnInstance) {
    EXPECT_EQ(Solo::Existing(), nullptr);
    EXPECT_EQ(CountNamed(*world, "Solo"), 0u);
    Solo& solo = world->CreateObject("a").Add<Solo>();
    EXPECT_EQ(Solo::Existing(), &solo);
    world->Destroy(solo.gameObject());
    EXPECT_EQ(Solo::Existing(), nullptr);
    Frame();
    EXPECT_EQ(Solo::Existing(), nullptr);
    EXPECT_EQ(CountNamed(*world, "Solo"), 0u);
    ASSERT_NE(Solo::Instance(), nullptr);
    world.reset();
    world = std::make_unique<engine::World>();
    EXPECT_EQ(Solo::Existing(), nullptr);
}

TEST_F(SingletonTest, NoWorldIsALoudError) {
    world.reset();
    ASSERT_EQ(engine::World::Current(), nullptr);
    EXPECT_THROW(Solo::Instance(), std::logic_error);
    EXPECT_THROW(AdSolo::Instance(), std::logic_error);
}

TEST_F(SingletonTest, InstanceCreatedWhileATemplateIsBuiltStaysTheInstance) {
    // The creation callbacks wait for the end of the build, so the object's Awake has not run
    // when Instance returns.
    int during = 0;
    engine::Template tpl{"Builder",
                         [&](engine::GameObject&) { during = Solo::Instance()->serial; }};
    world->Instantiate(tpl, nullptr);
    EXPECT_EQ(Solo::Instance()->serial, during);
    EXPECT_EQ(CountNamed(*world, "Solo"), 1u);
}

// The case where the two variants differ: the winner is gone but an earlier one is still there.
TEST_F(SingletonTest, AdVariantTakesAnActiveObjectNamedAfterTheType) {
    Solo& earlierSolo = world->CreateObject("Solo").Add<Solo>();
    AdSolo& earlierAd = world->CreateObject("AdSolo").Add<AdSolo>();
    world->Destroy(world->CreateObject("Solo").Add<Solo>().gameObject());
    world->Destroy(world->CreateObject("AdSolo").Add<AdSolo>().gameObject());
    Frame();

    EXPECT_NE(Solo::Instance(), &earlierSolo);
    EXPECT_EQ(AdSolo::Instance(), &earlierAd);
    EXPECT_EQ(AdSolo::Instance(), &earlierAd);
    EXPECT_EQ(CountNamed(*world, "AdSolo"), 1u);
}

TEST_F(SingletonTest, AdVariantCreatesWhenNoActiveNamedObjectCarriesIt) {
    struct Case {
        const char* what;
        void (*setUp)(engine::World&);
    };
    const Case cases[] = {
        {"no object", [](engine::World&) {}},
        {"inactive object",
         [](engine::World& w) {
             engine::GameObject& o = w.CreateObject("AdSolo");
             o.SetActive(false);
             o.Add<AdSolo>();
         }},
        {"named object without the behaviour", [](engine::World& w) { w.CreateObject("AdSolo"); }},
        {"earlier instance on an object of another name",
         [](engine::World& w) {
             w.CreateObject("Other").Add<AdSolo>();
             w.Destroy(w.CreateObject("AdSolo").Add<AdSolo>().gameObject());
             w.Step(1.f / 60.f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.reset();
        world = std::make_unique<engine::World>();
        c.setUp(*world);
        const size_t before = CountNamed(*world, "AdSolo");
        AdSolo* ad = AdSolo::Instance();
        EXPECT_TRUE(ad->gameObject().ActiveInHierarchy());
        EXPECT_EQ(ad->gameObject().Name(), "AdSolo");
        EXPECT_EQ(CountNamed(*world, "AdSolo"), before + 1);
        EXPECT_EQ(AdSolo::Instance(), ad);
    }
}

TEST_F(SingletonTest, AdVariantLastCreatedWins) {
    world->CreateObject("AdSolo").Add<AdSolo>();
    AdSolo& second = world->CreateObject("x").Add<AdSolo>();
    EXPECT_EQ(AdSolo::Instance(), &second);
}

TEST(SingletonClassTest, CreatedOnFirstUseAndKept) {
    Plain::DestroyInstance();
    g_plainConstructed = 0;
    Plain* p = Plain::Instance();
    p->value = 7;
    EXPECT_EQ(Plain::Instance(), p);
    EXPECT_EQ(g_plainConstructed, 1);

    Plain::DestroyInstance();
    EXPECT_EQ(Plain::Instance()->value, 0);
    EXPECT_EQ(g_plainConstructed, 2);

    AdPlain* ad = AdPlain::Instance();
    ad->value = 3;
    EXPECT_EQ(AdPlain::Instance()->value, 3);
    AdPlain::DestroyInstance();
    EXPECT_EQ(AdPlain::Instance()->value, 0);
}

}  // namespace
