#include "game/services/debug_manager.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/world.h"

namespace {

class DebugLogTest : public ::testing::Test {
  protected:
    engine::World world;
    engine::LogCapture log;
};

TEST_F(DebugLogTest, FirstAccessCreatesAnOpenLog) {
    DebugManager* debug = DebugManager::Instance();
    EXPECT_EQ(debug->gameObject().Name(), "DebugManager");
    EXPECT_TRUE(debug->isOpenDebug);
    debug->MyDebug("任务数量：39");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"任务数量：39"}));
}

TEST_F(DebugLogTest, SwitchedOffItsLinesStopWhileDirectLinesPass) {
    DebugManager& scene = world.CreateObject("Debug").Add<DebugManager>();
    scene.isOpenDebug = false;
    ASSERT_EQ(DebugManager::Instance(), &scene);
    DebugManager::Instance()->MyDebug("填充完毕列表的数量：63");
    engine::Log::Write("技能使用");
    DebugManager::Instance()->MyDebug("任务未全部完成");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"技能使用"}));

    scene.isOpenDebug = true;
    DebugManager::Instance()->MyDebug("任务未全部完成");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"技能使用", "任务未全部完成"}));
}

}  // namespace
