// The orthographic camera and the hit test of a ray through a screen point.
#include "engine/camera.h"

#include "engine/physics.h"
#include "engine_test_support.h"

namespace {

using engine::BoxCollider;
using engine::Camera;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// A 1080x1920 screen and a camera at (0,0,-10) showing 10 units of height: 192 pixels a unit.
struct CameraTest : enginetest::WorldFixture {
    Camera& camera = MakeCamera();

    Camera& MakeCamera() {
        GameObject& o = world.CreateObject("Main Camera");
        o.transform().Position({0.f, 0.f, -10.f});
        return o.Add<Camera>();
    }
    BoxCollider& Box(const char* name, Vec3 at, Vec3 size = {1.f, 1.f, 1.f}) {
        GameObject& o = world.CreateObject(name);
        o.transform().Position(at);
        auto& box = o.Add<BoxCollider>();
        box.size = size;
        return box;
    }
    BoxCollider* HitAt(Vec2 screen) const { return world.Raycast(camera.ScreenPointToRay(screen)); }
    Vec2 ScreenOf(Vec3 p) const { return camera.WorldToScreenPoint(p).xy(); }
};

TEST_F(CameraTest, ScreenOriginIsBottomLeftAndYGrowsUp) {
    EXPECT_EQ(world.MainCamera(), &camera);
    const float halfWidth = 5.f * 1080.f / 1920.f;
    const Vec3 bottomLeft = camera.ScreenToWorldPoint({0.f, 0.f, 10.f});
    EXPECT_NEAR(bottomLeft.x, -halfWidth, 1e-4f);
    EXPECT_NEAR(bottomLeft.y, -5.f, 1e-4f);
    EXPECT_NEAR(bottomLeft.z, 0.f, 1e-4f);
    const Vec3 top = camera.WorldToScreenPoint({0.f, 5.f, 0.f});
    EXPECT_NEAR(top.x, 540.f, 1e-2f);
    EXPECT_NEAR(top.y, 1920.f, 1e-2f);
    EXPECT_NEAR(top.z, 10.f, 1e-4f);  // depth in front of the camera
    const Vec3 oneUnitRight = camera.WorldToScreenPoint({1.f, 0.f, 0.f});
    EXPECT_NEAR(oneUnitRight.x, 540.f + 192.f, 1e-2f);
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOne) {
    Camera& spare = world.CreateObject("Spare").Add<Camera>();
    EXPECT_EQ(world.MainCamera(), &camera);
    camera.enabled = false;
    EXPECT_EQ(world.MainCamera(), &spare);
    spare.gameObject().SetActive(false);
    EXPECT_EQ(world.MainCamera(), nullptr);
}

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
    camera.transform().Position({2.f, -1.f, -10.f});  // the camera need not sit at the origin
    for (Vec3 p : {Vec3{0.f, 0.f, 0.f}, Vec3{1.5f, -3.25f, 0.f}, Vec3{-2.f, 4.f, 2.f}}) {
        const Vec3 s = camera.WorldToScreenPoint(p);
        const Vec3 back = camera.ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, p.x, 1e-4f) << p;
        EXPECT_NEAR(back.y, p.y, 1e-4f) << p;
        EXPECT_NEAR(back.z, p.z, 1e-4f) << p;
    }
}

TEST_F(CameraTest, RayThroughAScreenPointHitsTheEnabledBoxUnderIt) {
    BoxCollider& left = Box("Left", {-1.f, 2.f, 0.f});
    BoxCollider& right = Box("Right", {1.f, 2.f, 0.f});
    EXPECT_EQ(HitAt(ScreenOf({-1.f, 2.f, 0.f})), &left);
    EXPECT_EQ(HitAt(ScreenOf({1.4f, 2.4f, 0.f})), &right);  // inside, near a corner
    EXPECT_EQ(HitAt(ScreenOf({0.f, -2.f, 0.f})), nullptr);
    EXPECT_EQ(HitAt(ScreenOf({1.f, 2.6f, 0.f})), nullptr);

    right.enabled = false;
    EXPECT_EQ(HitAt(ScreenOf({1.f, 2.f, 0.f})), nullptr);
    right.enabled = true;
    right.gameObject().SetActive(false);
    EXPECT_EQ(HitAt(ScreenOf({1.f, 2.f, 0.f})), nullptr);
}

TEST_F(CameraTest, NearestBoxWinsAndBoxesFollowScaleAndCentre) {
    BoxCollider& far = Box("Far", {0.f, 0.f, 5.f}, {4.f, 4.f, 1.f});
    BoxCollider& near = Box("Near", {0.f, 0.f, 0.f});
    EXPECT_EQ(HitAt(ScreenOf({0.f, 0.f, 0.f})), &near);
    EXPECT_EQ(HitAt(ScreenOf({1.5f, 0.f, 0.f})), &far);

    near.gameObject().transform().LocalScale({3.f, 2.f, 1.f});
    EXPECT_EQ(HitAt(ScreenOf({1.4f, 0.f, 0.f})), &near);
    near.center = {0.f, 1.f, 0.f};  // scaled by the object, like the size: y from 1 to 3
    EXPECT_EQ(HitAt(ScreenOf({0.f, 2.6f, 0.f})), &near);
    EXPECT_EQ(HitAt(ScreenOf({0.f, 0.5f, 0.f})), &far);
}

TEST_F(CameraTest, BoxesBehindTheCameraAreNotHit) {
    Box("Behind", {0.f, 0.f, -20.f});
    EXPECT_EQ(HitAt(ScreenOf({0.f, 0.f, 0.f})), nullptr);
}

}  // namespace
