// The application controller on the software device: the bodies it makes (colour, size, slot),
// the tick that moves and draws them, and a renderer that did not come up.

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/d3d9/Direct3DCreate9.h"
#include "platform/win32/ManualTickClock.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowCreation.h"
#include "render/Renderer.h"
#include "scene/PlanetBody.h"
#include "scene/PointLight.h"
#include "scene/Trail.h"
#include "shell/Application.h"
#include "shell/diagnostics/WinClass.h"
#include "simulation/PlanetSystem.h"
#include "tests/shell/PacedPresenter.h"
#include "tests/support/BoxAnsweringDisplay.h"
#include "tests/support/ScopedWorkingDirectory.h"
#include "tests/support/TraceRecorder.h"

namespace {

// Handles nothing itself, so no window message drives the application and a test's own calls to
// step are the only ticks.
LRESULT CALLBACK plainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The cube's edge along x, from its vertices (exact while it has not spun).
float cubeEdge(const PlanetBody& body) {
    // Both bounds start at the first vertex, so the result does not depend on where the cube lies.
    // There are three vertices to a triangle.
    const Vertex* vertices = body.getVertices();
    float low = vertices[0].position.x;
    float high = low;
    for (int v = 0; v < body.getTriangleCount() * 3; ++v) {
        low = std::fmin(low, vertices[v].position.x);
        high = std::fmax(high, vertices[v].position.x);
    }
    return high - low;
}

// Returns copies, because the body's own vertices change with the next step and a test compares
// before with after.
std::vector<Vector3> cubePositions(const PlanetBody& body) {
    std::vector<Vector3> positions;
    for (int v = 0; v < body.getTriangleCount() * 3; ++v) {
        positions.push_back(body.getVertices()[v].position);
    }
    return positions;
}

// Owns the window, the wrapper and the application as raw pointers, freed in TearDown. The clock
// is declared before the presenter, which keeps a reference to it and so must be destroyed first.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTickClock(&clock);
        window = createTopLevelWindow(
            plainWindow, WindowPlacement{PlacementKind::FullScreen, 0, 1280, 1024, "Orbitalis"});
        ASSERT_NE(window, nullptr);
        wrapper = new WinClass(window);
    }
    void TearDown() override {
        // The application goes before the wrapper it was given, and the wrapper before its window.
        // Deleting null is harmless, so this also holds for a test that never called start.
        delete application;
        delete wrapper;
        DestroyWindow(window);
        // Empties the message queue, so nothing posted for this window reaches the next test.
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        }
        // Factory and clock are global settings; the clock must be unset before the member it
        // points to is destroyed.
        setDirect3DFactory(nullptr);
        setTickClock(nullptr);
    }
    // Starts the application with this settings file ("" for none).
    int start(const std::string& settings) {
        if (!settings.empty()) {
            ScopedWorkingDirectory::writeFile("settings.txt", settings);
        }
        // Stored before init runs, so that after a failed init the test can still examine the
        // object and TearDown can free it.
        application = new Application();
        return application->init(wrapper);
    }
    // Valid only after start has returned 0: when the renderer does not come up there is no planet
    // system to dereference.
    PlanetSystem& system() const { return *application->getPlanetSystem(); }
    const PlanetBody& body(int i) const { return *application->getPlanetBody(i); }

    ScopedWorkingDirectory directory;
    ManualTickClock clock;
    PacedPresenter presenter{clock};
    BoxAnsweringDisplay boxes;
    TraceRecorder traces;
    HWND window = nullptr;
    WinClass* wrapper = nullptr;
    Application* application = nullptr;
};

// The bound itself is kept, so a whole multiple ends at m and not at 0: 5.7 gives 5 and then 1 for
// m = 1. With m = 3, 7.9 gives 7, then 4, then 1.
TEST(WrapDownTest, KeepsTheIntegerPartOfTheMagnitudeWithinM) {
    struct Case {
        float x;
        float expected;
    };
    for (const Case& c : {Case{0.99f, 0.0f}, Case{1.0f, 1.0f}, Case{5.7f, 1.0f}, Case{-2.5f, 1.0f},
                          Case{-0.5f, 0.0f}, Case{0.0f, 0.0f}}) {
        EXPECT_EQ(wrapDown(c.x, 1.0f), c.expected) << c.x;
    }
    EXPECT_EQ(wrapDown(7.9f, 3.0f), 1.0f);
}

// For mass 10 of 100 this is log 10 / (2 log 100) = 1/4. Mass 1 has logarithm 0 and so size 0,
// unless the largest is 1 as well, where the formula would be 0/0 and the size is 0.5.
TEST(BodySizeTest, LogarithmOfTheMassOverTwiceThatOfTheLargest) {
    struct Case {
        int mass;
        int maxMass;
        float expected;
    };
    for (const Case& c : {Case{1000, 1000, 0.5f}, Case{1, 1000, 0.0f}, Case{10, 100, 0.25f},
                          Case{55000, 55000, 0.5f},
                          // Every mass 1: the largest is 1 too, and every body gets its size.
                          Case{1, 1, 0.5f}}) {
        EXPECT_FLOAT_EQ(Application::bodySize(c.mass, c.maxMass), c.expected)
            << c.mass << " of " << c.maxMass;
    }
}

TEST_F(ApplicationTest, EveryPlanetGetsABodyWithItsColourAndSize) {
    // Nine planets and the star make the ten bodies, each with a renderer slot of its own.
    ASSERT_EQ(start("9 1000 1 10 100 10 0"), 0);
    ASSERT_EQ(system().count(), 10);
    EXPECT_EQ(application->getRenderer()->getSlotCount(), 10);
    EXPECT_EQ(traces.texts.back(), "App inited");

    for (int i = 0; i < 10; ++i) {
        const D3DCOLORVALUE& colour = body(i).getLight().getLight().Diffuse;
        // Red rises and green falls with the index: body 3 of 10 has 0.3 and 0.7. Blue is either
        // off or full, changing at body 4.
        EXPECT_FLOAT_EQ(colour.r, i / 10.0f) << i;
        EXPECT_FLOAT_EQ(colour.g, (10 - i) / 10.0f) << i;
        EXPECT_EQ(colour.b, i < 4 ? 0.0f : 1.0f) << i;

        const Planet& planet = *system().planet(i);
        const double expected =
            std::log(double(planet.mass())) / (2 * std::log(system().maxMass()));
        // No step has run yet, so the cubes have not spun and their extent along x is the true
        // edge.
        EXPECT_NEAR(cubeEdge(body(i)), expected, 1e-5) << i;
        const D3DVECTOR& at = body(i).getLight().getLight().Position;
        EXPECT_EQ(at.x, planet.x());
        EXPECT_EQ(at.y, planet.y());
        EXPECT_EQ(at.z, planet.z());
        // The natural logarithm of 1000, about 6.91, is the range of every light whatever the
        // body's mass.
        EXPECT_NEAR(body(i).getLight().getLight().Range, std::log(1000.0), 1e-5);
    }
    // The star is the heaviest body.
    EXPECT_NEAR(cubeEdge(body(0)), 0.5f, 1e-5);
}

TEST_F(ApplicationTest, WhenEveryMassIsOneEveryBodyHasTheLargestSize) {
    ASSERT_EQ(start("10 1 1 20 1 1 0"), 0);
    ASSERT_EQ(system().maxMass(), 1);
    for (int i = 0; i < system().count(); ++i) {
        EXPECT_NEAR(cubeEdge(body(i)), 0.5f, 1e-6) << i;
    }
    // One tick shows that bodies sized by the special case can also be moved and drawn.
    unsigned char quit = 0;
    application->step(quit);
    EXPECT_EQ(presenter.presents, 1);
}

TEST_F(ApplicationTest, StepMovesEachBodyByItsPlanetsDisplacementAndDrawsOneFrame) {
    ASSERT_EQ(start("10 1000 1 10 100 10 1"), 0);
    for (int tick = 1; tick <= 4; ++tick) {
        // Positions are copied, since the references that getLight gives would show the moved
        // values after the step.
        std::vector<D3DVECTOR> before;
        for (int i = 0; i < system().count(); ++i) {
            before.push_back(body(i).getLight().getLight().Position);
        }
        unsigned char quit = 0;
        EXPECT_EQ(application->step(quit), 0);
        EXPECT_EQ(quit, 0);
        EXPECT_EQ(presenter.presents, tick);
        for (int i = 0; i < system().count(); ++i) {
            const Planet& planet = *system().planet(i);
            const D3DVECTOR& now = body(i).getLight().getLight().Position;
            // Compared exactly, because the expected value is the same single addition. The
            // displacement is read after the step, so it is the one this tick used.
            EXPECT_EQ(now.x, before[i].x + planet.displacementX()) << i;
            EXPECT_EQ(now.y, before[i].y + planet.displacementY()) << i;
            EXPECT_EQ(now.z, before[i].z + planet.displacementZ()) << i;
            EXPECT_EQ(body(i).getTickCount(), tick);
        }
    }
}

TEST_F(ApplicationTest, BodiesBeyondTheHundredSlotsMoveButAreNeitherDrawnNorThinned) {
    // A hundred planets and the star are 101 bodies for 100 slots: body 99 has the last slot and
    // body 100 has none.
    ASSERT_EQ(start("100 1000 1 20 100 10 0"), 0);
    ASSERT_EQ(system().count(), 101);
    EXPECT_EQ(application->getRenderer()->getSlotCount(), 100);

    const std::vector<Vector3> lastDrawn = cubePositions(body(99));
    const std::vector<Vector3> notDrawn = cubePositions(body(100));
    unsigned char quit = 0;
    application->step(quit);

    // Drawing spins a cube; the body without a slot has only been moved.
    const Planet& planet = *system().planet(100);
    // Every vertex must have shifted by the same displacement, which rules out any spin; the
    // tolerance only absorbs float rounding.
    const std::vector<Vector3> moved = cubePositions(body(100));
    for (std::size_t v = 0; v < moved.size(); ++v) {
        EXPECT_NEAR(moved[v].x - notDrawn[v].x, planet.displacementX(), 1e-5);
        EXPECT_NEAR(moved[v].y - notDrawn[v].y, planet.displacementY(), 1e-5);
        EXPECT_NEAR(moved[v].z - notDrawn[v].z, planet.displacementZ(), 1e-5);
    }
    EXPECT_EQ(body(100).getTickCount(), 1);
    const std::vector<Vector3> spun = cubePositions(body(99));
    double turned = 0;
    for (std::size_t v = 0; v < spun.size(); ++v) {
        // Taking the displacement off leaves only what the spin did to x. Absolute values are
        // summed so that vertices turning opposite ways do not cancel out.
        turned += std::fabs((spun[v].x - lastDrawn[v].x) - system().planet(99)->displacementX());
    }
    EXPECT_GT(turned, 1e-3);

    // One call shortens the trail of a body with a slot by one and leaves the body without a slot
    // at full length.
    application->reduceDetail();
    EXPECT_EQ(body(99).getTrail().getActiveLength(), PlanetBody::trailLength - 1);
    EXPECT_EQ(body(100).getTrail().getActiveLength(), PlanetBody::trailLength);
}

TEST_F(ApplicationTest, ARendererThatDidNotComeUpLeavesEverythingElseAlone) {
    // Must be in place before start, as init is what tries to bring Direct3D up.
    setDirect3DFactory([](UINT) -> IDirect3D9* { return nullptr; });
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(start(""), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(application->getPlanetSystem(), nullptr);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Error starting Direct3D", "blah diggity"}));

    // Each step without a renderer shows one more box and asks to quit through the flag, while
    // still returning 0. Two boxes from init and two from the ticks make four.
    for (int tick = 0; tick < 2; ++tick) {
        unsigned char quit = 0;
        EXPECT_EQ(application->step(quit), 0);
        EXPECT_EQ(quit, 1);
    }
    EXPECT_EQ(boxes.texts.size(), 4u);
    EXPECT_EQ(boxes.texts[2], "Direct 3D was not initialized");
    EXPECT_EQ(boxes.captions[2], "Error Occurred");
    EXPECT_EQ(application->getPlanetSystem(), nullptr);
    EXPECT_EQ(presenter.presents, 0);
    // With neither planets nor a renderer, these calls and shutdown still have to return normally.
    application->reduceDetail();
    application->increaseDetail();
    EXPECT_EQ(application->shutdown(), 0);
}

// The flag goes in as 1 and a successful step leaves it so, yet still draws its frame: step sets
// the flag but does not act on it.
TEST_F(ApplicationTest, TheQuitFlagIsNeverCleared) {
    ASSERT_EQ(start(""), 0);
    unsigned char quit = 1;
    application->step(quit);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(presenter.presents, 1);
}

} // namespace
