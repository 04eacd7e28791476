/*
 * Checks how a point light numbers itself and how it passes its state to the device. Construction
 * takes an index from a global counter, translate changes the light's own record, and render in
 * pass 0 sends that record under the index, enables it and sets two render states. The tests
 * compare the recording device's log and its stored lights with the object.
 */
#include "scene/PointLight.h"

#include "tests/scene/SceneFixture.h"

using testing::_;
using testing::ElementsAre;
using testing::Return;

namespace {

// What the light does to the pixels is in ScenePixelTest; here, how it uses the device.

TEST(PointLightIndexTest, EachLightTakesTheNextIndexAndNoneIsReused) {
    // Other tests in the same program may have made lights already, so expectations are relative
    // to the counter's present value. Here a takes first, b first + 1 and c first + 2, although a
    // is gone by then.
    const int first = nextLightIndex;
    auto a = std::make_unique<PointLight>(1000.0f, 0, 0, 0, 1, 1, 1);
    auto b = std::make_unique<PointLight>(1000.0f, 0, 0, 0, 1, 1, 1);
    a.reset();
    const PointLight c(1000.0f, 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(b->getLightIndex(), first + 1);
    EXPECT_EQ(c.getLightIndex(), first + 2);
    EXPECT_EQ(nextLightIndex, first + 3);
}

class PointLightRenderTest : public SceneTest {};

TEST_F(PointLightRenderTest, SetsItselfUpInPassZeroOnlyWithItsFourCalls) {
    PointLight light(1000.0f, 1.0f, 2.0f, 3.0f, 0.5f, 0.5f, 0.5f);
    const std::string index = std::to_string(light.getLightIndex());

    std::size_t before = rig.log.size();
    light.render(&rig.device, nullptr, 1);
    EXPECT_TRUE(rig.callsSince(before).empty());

    // The mark taken above still serves, because pass 1 has logged nothing.
    light.render(&rig.device, nullptr, 0);
    EXPECT_THAT(rig.callsSince(before),
                ElementsAre("SetLight " + index, "LightEnable " + index + " 1",
                            "SetRenderState 137 1", "SetRenderState 139 2105376"));
}

TEST_F(PointLightRenderTest, AMoveReachesTheDeviceAtTheNextLightingPass) {
    PointLight light(1000.0f, 1.0f, 2.0f, 3.0f, 0.5f, 0.5f, 0.5f);
    const DWORD index = static_cast<DWORD>(light.getLightIndex());
    light.render(&rig.device, nullptr, 0);

    light.translate(1.0f, 0.0f, 0.0f);
    light.translate(0.0f, 2.0f, 0.0f);
    EXPECT_THAT(light.getLight().Position, IsVector(2.0f, 4.0f, 3.0f));
    // The device holds its own copy from the last pass 0, so both moves are missing there until
    // the light is rendered again.
    EXPECT_THAT(rig.lights[index].Position, IsVector(1.0f, 2.0f, 3.0f));

    light.render(&rig.device, nullptr, 0);
    EXPECT_THAT(rig.lights[index].Position, IsVector(2.0f, 4.0f, 3.0f));
}

TEST_F(PointLightRenderTest, ALightTheDeviceRefusesLeavesTheOthersSetUp) {
    PointLight refused(1000.0f, 0, 0, 0, 1, 0, 0);
    PointLight accepted(1000.0f, 0, 0, 0, 0, 1, 0);
    // Both overrides match the refused light's index alone; calls for other indexes keep the rig's
    // recording behaviour.
    ON_CALL(rig.device, SetLight(static_cast<DWORD>(refused.getLightIndex()), _))
        .WillByDefault(Return(D3DERR_INVALIDCALL));
    ON_CALL(rig.device, LightEnable(static_cast<DWORD>(refused.getLightIndex()), _))
        .WillByDefault(Return(D3DERR_INVALIDCALL));

    const std::size_t before = rig.log.size();
    refused.render(&rig.device, nullptr, 0);
    accepted.render(&rig.device, nullptr, 0);

    // The refused calls answer with the failure instead of being logged.
    const std::string index = std::to_string(accepted.getLightIndex());
    // The first two entries are from the refused light: it carries on to the render states after
    // its failures. The other four are the accepted light's full sequence.
    EXPECT_THAT(rig.callsSince(before),
                ElementsAre("SetRenderState 137 1", "SetRenderState 139 2105376",
                            "SetLight " + index, "LightEnable " + index + " 1",
                            "SetRenderState 137 1", "SetRenderState 139 2105376"));
    EXPECT_EQ(rig.enabledLights[static_cast<DWORD>(accepted.getLightIndex())], TRUE);
}

} // namespace
