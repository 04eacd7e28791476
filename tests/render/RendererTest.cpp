/*
 * Runs a Renderer against a recording DeviceRig and compares the ordered text log with exact
 * expected sequences. LoggingObject writes into the same log as the mock device, so one list shows
 * how device calls and object calls interleave. The usual pattern is to build the renderer, note
 * the log size, act, and then look at what callsSince returns from that position. Failed starts
 * run through one parameterised test, where each case breaks a different step before the renderer
 * is built. Teardown is checked by resetting the renderer explicitly while the rig and its log are
 * still alive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render/CameraAndMaterial.h"
#include "render/Renderer.h"
#include "scene/interface/SceneObject.h"
#include "tests/render/support/DeviceRig.h"
#include "tests/render/support/MessageBoxLog.h"
#include "tests/support/TraceRecorder.h"

using testing::_;
using testing::ElementsAre;
using testing::Return;

namespace {

// A scene object that logs what reaches it into the rig's log under its name.
class LoggingObject : public SceneObject {
public:
    // Keeps a reference to the log, so the log must outlive the object, including its logged
    // destruction.
    LoggingObject(CallLog& log, std::string name) : log(log), name(std::move(name)) {}
    // Logging the destruction shows who deleted the object and when, which is how the tests check
    // ownership.
    ~LoggingObject() override { log.push_back("destroy " + name); }
    // The text holds the name and the pass, as in "render a 0". The two pointers are kept in
    // fields instead, because addresses differ between runs and could not be matched as text.
    void render(IDirect3DDevice9* device, Application* application, int pass) override {
        lastDevice = device;
        lastApplication = application;
        log.push_back("render " + name + " " + std::to_string(pass));
    }
    void translate(float, float, float) override { log.push_back("translate " + name); }
    void reduceDetail() override { log.push_back("reduce " + name); }
    void increaseDetail() override { log.push_back("increase " + name); }

    IDirect3DDevice9* lastDevice = nullptr;
    Application* lastApplication = nullptr;

private:
    CallLog& log;
    std::string name;
};

// Gives a non-null pointer that is the same on each call, so it can be compared after being passed
// through. There is no Application behind it, so it must not be dereferenced.
Application* someApplication() {
    static int standIn = 0;
    return reinterpret_cast<Application*>(&standIn);
}

long countOf(const CallLog& log, const std::string& text) {
    return std::count(log.begin(), log.end(), text);
}

class RendererTest : public testing::Test {
protected:
    // The message box list is reached through a free function and is not part of the fixture, so
    // boxes from an earlier test would otherwise be counted in this one.
    void SetUp() override { messageBoxCalls().clear(); }
    // As a fixture member the rig outlives a renderer held in a test body, whose destructor still
    // calls Release on the rig's mocks.
    DeviceRig rig;
    TraceRecorder traces;
};

TEST_F(RendererTest, StartsTheDeviceForTheWindowWithTheFixedParameters) {
    auto renderer = rig.makeRenderer();

    EXPECT_TRUE(renderer->isReady());
    EXPECT_EQ(renderer->getDevice(), &rig.device);
    EXPECT_EQ(renderer->getFrameCount(), 0);
    EXPECT_EQ(renderer->getSlotCount(), 0);
    // ElementsAre matches the whole log, so an extra or reordered call fails as well as a missing
    // one. The values after CreateDepthStencilSurface are width, height, format, multisample type,
    // quality, discard flag and shared handle.
    EXPECT_THAT(rig.log, ElementsAre("Direct3DCreate9 32", "CreateDevice 0 1 32", "GetDeviceCaps",
                                     "SetRenderState 137 1",
                                     "CreateDepthStencilSurface 1280 1024 80 0 0 1 null",
                                     "SetDepthStencilSurface surface", "SetRenderState 7 1"));
    EXPECT_EQ(rig.focusWindow, testWindowHandle());

    const D3DPRESENT_PARAMETERS& p = rig.presentParameters;
    EXPECT_EQ(p.BackBufferWidth, 1280u);
    EXPECT_EQ(p.BackBufferHeight, 1024u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(p.BackBufferCount, 0u);
    EXPECT_EQ(p.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(p.MultiSampleQuality, 0u);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_FLIP);
    EXPECT_EQ(p.hDeviceWindow, nullptr);
    EXPECT_EQ(p.Windowed, TRUE);
    EXPECT_EQ(p.EnableAutoDepthStencil, TRUE);
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(p.Flags, 0u);
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(p.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);

    EXPECT_THAT(traces.texts, ElementsAre("Done initing Direct3D"));
    EXPECT_TRUE(messageBoxCalls().empty());
}

// One way for the start to break. The flag hasSlots tells whether the renderer still accepts
// objects afterwards, and releasedAtTeardown lists only the interface releases, since the test
// appends the object's own destruction.
struct StartFailure {
    const char* name;
    std::function<void(DeviceRig&)> breakIt;
    const char* firstBox;
    bool hasSlots;
    CallLog releasedAtTeardown;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const StartFailure& c, std::ostream* out) {
    *out << c.name;
}

class RendererStartFailureTest : public RendererTest,
                                 public testing::WithParamInterface<StartFailure> {};

TEST_P(RendererStartFailureTest, ShowsTheBoxesStaysNotReadyAndReleasesWhatItMade) {
    const StartFailure& failure = GetParam();
    // Has to come before makeRenderer, because the renderer starts Direct3D while it is being
    // constructed.
    failure.breakIt(rig);
    auto renderer = rig.makeRenderer();

    EXPECT_FALSE(renderer->isReady());
    // An ASSERT rather than an EXPECT, because entries 0 and 1 are read next and must exist. The
    // first box names the step that failed and the second is the same for each case.
    ASSERT_EQ(messageBoxCalls().size(), 2u);
    EXPECT_EQ(messageBoxCalls()[0].text, failure.firstBox);
    EXPECT_EQ(messageBoxCalls()[1].text, "blah diggity");
    for (const MessageBoxCall& box : messageBoxCalls()) {
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.caption, "Error Occurred");
        EXPECT_EQ(box.type, MB_OK);
    }
    EXPECT_EQ(traces.count("Done initing Direct3D"), 0);

    // Without a slot table, objects and detail requests go nowhere; with one they are kept.
    LoggingObject* object = new LoggingObject(rig.log, "a");
    renderer->addObject(object);
    renderer->reduceDetail();
    renderer->increaseDetail();
    EXPECT_EQ(renderer->getSlotCount(), failure.hasSlots ? 1 : 0);
    EXPECT_EQ(countOf(rig.log, "reduce a"), failure.hasSlots ? 1 : 0);
    EXPECT_EQ(countOf(rig.log, "increase a"), failure.hasSlots ? 1 : 0);

    // A renderer that did not come up draws nothing.
    const std::size_t beforeFrame = rig.log.size();
    renderer->drawFrame(someApplication());
    EXPECT_TRUE(rig.callsSince(beforeFrame).empty());

    const std::size_t beforeTeardown = rig.log.size();
    // Resetting here, not at the end of the scope, puts the destructor's calls inside the measured
    // part of the log.
    renderer.reset();
    // Either the renderer or this branch deletes the object, and in both cases that happens after
    // the releases. For NoDevice the log gains "Release direct3D" from the reset and then "destroy
    // a" from this delete, so one expected list form fits all cases.
    if (!failure.hasSlots) {
        delete object; // it was never taken, so it is still ours
    }
    CallLog expected = failure.releasedAtTeardown;
    expected.push_back("destroy a");
    EXPECT_EQ(rig.callsSince(beforeTeardown), expected);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, RendererStartFailureTest,
    testing::Values(StartFailure{"NoDirect3D",
                                 [](DeviceRig& rig) { rig.direct3DUnavailable = true; },
                                 "Error starting Direct3D",
                                 false,
                                 {}},
                    StartFailure{"NoDevice",
                                 [](DeviceRig& rig) {
                                     // A newer ON_CALL takes precedence over the rig's default.
                                     // This one only returns the error: it logs nothing and leaves
                                     // the result pointer as it was.
                                     ON_CALL(rig.direct3D, CreateDevice(_, _, _, _, _, _))
                                         .WillByDefault(Return(D3DERR_NOTAVAILABLE));
                                 },
                                 "could not create device",
                                 false,
                                 {"Release direct3D"}},
                    StartFailure{"NoDepthSurface",
                                 [](DeviceRig& rig) {
                                     // The surface is never handed out here, so the teardown list
                                     // has no "Release surface".
                                     ON_CALL(rig.device,
                                             CreateDepthStencilSurface(_, _, _, _, _, _, _, _))
                                         .WillByDefault(Return(D3DERR_OUTOFVIDEOMEMORY));
                                 },
                                 "could not create depth stencil",
                                 true,
                                 {"Release device", "Release direct3D"}},
                    StartFailure{"DepthSurfaceRefused",
                                 [](DeviceRig& rig) {
                                     // By this step the surface exists, so this is the one case
                                     // that also expects its release.
                                     ON_CALL(rig.device, SetDepthStencilSurface(_))
                                         .WillByDefault(Return(D3DERR_INVALIDCALL));
                                 },
                                 "could not set depth stencil",
                                 true,
                                 {"Release device", "Release direct3D", "Release surface"}}),
    [](const testing::TestParamInfo<StartFailure>& info) { return info.param.name; });

TEST_F(RendererTest, DrawsAFrameInTheFixedOrderWithEachObjectsPassesTogether) {
    auto renderer = rig.makeRenderer();
    auto* first = new LoggingObject(rig.log, "a");
    auto* second = new LoggingObject(rig.log, "b");
    renderer->addObject(first);
    renderer->addObject(second);

    // Taken after the objects are added, so the start sequence stays out of the comparison.
    const std::size_t before = rig.log.size();
    renderer->drawFrame(someApplication());

    // Objects form the outer order and passes the inner one: both passes of "a" come before the
    // first pass of "b". The values after Clear are rectangle count, rectangles, flags, colour,
    // depth and stencil.
    EXPECT_THAT(rig.callsSince(before),
                ElementsAre("SetDepthStencilSurface surface", "Clear 0 null 3 0 1 0", "BeginScene",
                            "SetRenderState 139 2105376", "SetTransform 2", "SetTransform 3",
                            "SetMaterial", "render a 0", "render a 1", "render b 0", "render b 1",
                            "EndScene", "Present null null null null"));
    EXPECT_EQ(first->lastDevice, &rig.device);
    EXPECT_EQ(second->lastApplication, someApplication());
}

TEST_F(RendererTest, EachFrameViewsFromTheCountOfFramesBeforeIt) {
    auto renderer = rig.makeRenderer();
    for (int frame = 0; frame < 3; ++frame) {
        renderer->drawFrame(someApplication());
        EXPECT_EQ(renderer->getFrameCount(), frame + 1);

        // The frame counter still holds the old value while drawing: the first frame uses 0 and
        // leaves the counter at 1. The check sits inside the loop because the next frame
        // overwrites rig.view.
        const D3DXVECTOR3 eye = cameraEye(frame);
        const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
        const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
        D3DXMATRIX expected;
        D3DXMatrixLookAtLH(&expected, &eye, &origin, &up);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_FLOAT_EQ(rig.view.m[r][c], expected.m[r][c]) << frame << " " << r << c;
            }
        }
    }
    // The expected matrices above are built from cameraEye itself, so this line ties that function
    // to a fixed number.
    EXPECT_EQ(cameraEye(0).x, 50.0f);
}

TEST_F(RendererTest, KeepsAHundredObjectsIgnoresTheNextAndReachesEveryOneInSlotOrder) {
    auto renderer = rig.makeRenderer();
    for (int i = 0; i < Renderer::slotCapacity; ++i) {
        renderer->addObject(new LoggingObject(rig.log, std::to_string(i)));
    }
    // Lives on the stack, so the renderer must neither keep nor delete it. Its own destruction is
    // logged only at the end of the test, after the last check.
    LoggingObject extra(rig.log, "extra");
    renderer->addObject(&extra);
    EXPECT_EQ(renderer->getSlotCount(), 100);

    const std::size_t before = rig.log.size();
    renderer->drawFrame(someApplication());
    renderer->reduceDetail();
    renderer->increaseDetail();
    const CallLog calls = rig.callsSince(before);

    CallLog expected;
    // Builds 400 entries: "render 0 0", "render 0 1", "render 1 0" and so on for 200 lines, then
    // 100 reduce and 100 increase lines.
    for (int i = 0; i < 100; ++i) {
        expected.push_back("render " + std::to_string(i) + " 0");
        expected.push_back("render " + std::to_string(i) + " 1");
    }
    for (const char* request : {"reduce ", "increase "}) {
        for (int i = 0; i < 100; ++i) {
            expected.push_back(request + std::to_string(i));
        }
    }
    CallLog objectCalls;
    for (const std::string& call : calls) {
        // rfind with position 0 matches only at the start of the text, so this is a prefix test
        // that drops the device calls.
        if (call.rfind("render ", 0) == 0 || call.rfind("reduce ", 0) == 0 ||
            call.rfind("increase ", 0) == 0) {
            objectCalls.push_back(call);
        }
    }
    EXPECT_EQ(objectCalls, expected);

    renderer.reset();
    EXPECT_EQ(countOf(rig.log, "destroy 99"), 1);
    EXPECT_EQ(countOf(rig.log, "destroy extra"), 0);
}

TEST_F(RendererTest, TearsDownDeviceDirect3DAndSurfaceBeforeTheObjects) {
    auto renderer = rig.makeRenderer();
    renderer->addObject(new LoggingObject(rig.log, "a"));
    renderer->addObject(new LoggingObject(rig.log, "b"));

    const std::size_t before = rig.log.size();
    // The mocks and the surface belong to the rig and their Release only logs, so the order can be
    // read after the renderer is gone.
    renderer.reset();
    EXPECT_THAT(rig.callsSince(before), ElementsAre("Release device", "Release direct3D",
                                                    "Release surface", "destroy a", "destroy b"));
}

} // namespace
