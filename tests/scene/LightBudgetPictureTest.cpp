// A planet system drawn by the software device twice from the same start: once with every light
// on, once held to the eight active lights of a common device. Lights beyond their range give
// nothing, so turning on for each draw only the lights that reach it changes no pixel where no
// more than eight reach; in a crowded scene, where more do, the picture stays close.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "math/Random.h"
#include "platform/d3d9/Direct3DCreate9.h"
#include "platform/d3d9/SoftwareDirect3D.h"
#include "render/Renderer.h"
#include "scene/PlanetBody.h"
#include "shell/Application.h"
#include "shell/diagnostics/WinClass.h"
#include "simulation/PlanetSystem.h"
#include "simulation/SimulationSettings.h"
#include "tests/render/support/DeviceRig.h"
#include "tests/render/support/LastFramePresenter.h"

namespace {

using Frame = std::vector<std::uint32_t>;

IDirect3D9* eightLightDirect3D(UINT sdkVersion) {
    return sdkVersion == D3D_SDK_VERSION ? new d3d9sw::SoftwareDirect3D(0, 8) : nullptr;
}

struct Drawn {
    std::vector<Frame> frames;
    long crowdedRuns = 0; // runs of draws that more than eight lights reached
};

// The frames after the given ticks of a system generated from `settings` from the random
// sequence started at `seed`, its bodies made as the application makes them.
Drawn drawRun(const Settings& settings, unsigned seed, bool eightLights,
              const std::vector<int>& keptTicks) {
    setDirect3DFactory(eightLights ? &eightLightDirect3D : nullptr);
    LastFramePresenter presenter{testWindowHandle(), 1280, 1024};
    WinClass window{testWindowHandle()};

    seedRandom(seed);
    testing::internal::CaptureStdout(); // the generation's energy lines
    PlanetSystem system(settings);
    testing::internal::GetCapturedStdout();
    auto renderer = std::make_unique<Renderer>(&window);
    EXPECT_TRUE(renderer->isReady());
    EXPECT_EQ(renderer->getLightBudget()->getMaxActiveLights(),
              eightLights ? 8u : d3d9sw::SoftwareDevice::kAnyNumberOfLights);

    std::vector<PlanetBody*> bodies;
    const float n = static_cast<float>(system.count());
    for (int i = 0; i < system.count(); ++i) {
        const Planet& planet = *system.planet(i);
        const float fi = static_cast<float>(i);
        bodies.push_back(new PlanetBody(
            renderer.get(), Application::bodySize(planet.mass(), system.maxMass()), planet.x(),
            planet.y(), planet.z(), 1000.0f, fi / n, (n - fi) / n, wrapDown(fi * fi / n, 1.0f)));
        renderer->addObject(bodies.back());
    }

    Drawn run;
    for (int tick = 1; tick <= keptTicks.back(); ++tick) {
        system.step();
        for (int i = 0; i < system.count(); ++i) {
            const Planet& planet = *system.planet(i);
            bodies[static_cast<std::size_t>(i)]->translate(
                planet.displacementX(), planet.displacementY(), planet.displacementZ());
        }
        renderer->drawFrame(nullptr);
        if (std::find(keptTicks.begin(), keptTicks.end(), tick) != keptTicks.end()) {
            run.frames.push_back(presenter.pixels);
        }
    }
    run.crowdedRuns = renderer->getLightBudget()->getCrowdedRuns();
    setDirect3DFactory(nullptr);
    return run;
}

struct Difference {
    long differing = 0;       // pixels not the same
    long lit = 0;             // pixels lit in either frame
    double meanChannel = 0.0; // mean of |a - b| over the channels of the lit pixels
};

Difference compare(const Frame& a, const Frame& b) {
    Difference d;
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint32_t p = a[i] & 0xFFFFFF;
        const std::uint32_t q = b[i] & 0xFFFFFF;
        if (p == 0 && q == 0) {
            continue;
        }
        ++d.lit;
        d.differing += p != q ? 1 : 0;
        for (int shift = 0; shift < 24; shift += 8) {
            sum += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        }
    }
    d.meanChannel = d.lit > 0 ? sum / (3.0 * double(d.lit)) : 0.0;
    return d;
}

// The default settings from two starts of the random sequence whose systems put no more than
// eight lights on any point or triangle of 240 ticks.
TEST(LightBudgetPictureTest, AtTheDefaultSettingsEightLightsDrawTheSamePixelsAsAll) {
    const Settings settings = simulationDefaults();
    ASSERT_GT(settings.planetCount + 1, 8) << "more bodies than lights, or nothing is tested";
    const std::vector<int> ticks = {2, 60, 240};
    for (unsigned seed : {11u, 14u}) {
        const Drawn all = drawRun(settings, seed, false, ticks);
        const Drawn eight = drawRun(settings, seed, true, ticks);
        EXPECT_EQ(eight.crowdedRuns, 0) << "seed " << seed;
        for (std::size_t f = 0; f < ticks.size(); ++f) {
            const Difference d = compare(all.frames[f], eight.frames[f]);
            EXPECT_GT(d.lit, 400) << "seed " << seed << ", tick " << ticks[f];
            EXPECT_EQ(d.differing, 0)
                << "seed " << seed << ", tick " << ticks[f] << ": of " << d.lit << " lit pixels";
        }
    }
}

// Where more than eight lights reach one place, the farthest are left off there: at the default
// settings from a start that crowds the star's particles, and at the largest number of planets.
TEST(LightBudgetPictureTest, WhereMoreThanEightLightsReachOnePlaceThePictureStaysClose) {
    Settings crowdedSettings = simulationDefaults();
    crowdedSettings.planetCount = 100;
    crowdedSettings.maxStartDistance = 20.0f;
    struct Case {
        Settings settings;
        unsigned seed;
        int tick;
    };
    for (const Case& c : {Case{simulationDefaults(), 6u, 240}, Case{crowdedSettings, 2718u, 150}}) {
        const Drawn all = drawRun(c.settings, c.seed, false, {c.tick});
        const Drawn eight = drawRun(c.settings, c.seed, true, {c.tick});
        EXPECT_GT(eight.crowdedRuns, 0);
        const Difference d = compare(all.frames[0], eight.frames[0]);
        std::printf("%d planets: %ld of %ld lit pixels differ, mean channel difference %.3f\n",
                    c.settings.planetCount, d.differing, d.lit, d.meanChannel);
        EXPECT_GT(d.lit, 10000);
        EXPECT_LT(double(d.differing), 0.25 * double(d.lit));
        EXPECT_LT(d.meanChannel, 3.0);
    }
}

} // namespace
