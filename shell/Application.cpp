/*
 * Ties the simulated planets to their drawn bodies. init builds the renderer first, then the
 * planet system, then one body per planet under the same index; step relies on that pairing to
 * move body i by planet i's displacement before the frame is drawn. The static helper and wrapDown
 * turn mass and index into size and colour. A tick that finds the renderer not ready ends the run
 * through quitRequested.
 */
#include "shell/Application.h"

#include <cmath>

#include "render/Renderer.h"
#include "scene/PlanetBody.h"
#include "shell/diagnostics/ShowError.h"
#include "shell/diagnostics/Trace.h"
#include "simulation/PlanetSystem.h"

Application::~Application() {
    // The renderer's slots own the bodies it accepted; those it had no slot for are ours.
    if (planetBodies != nullptr) {
        // The count comes from the planet system, so this loop has to run before planetSystem is
        // deleted.
        for (int i = Renderer::slotCapacity; i < planetSystem->count(); ++i) {
            delete planetBodies[i];
        }
    }
    delete planetSystem;
    delete renderer;
    delete[] planetBodies;
}

// A value equal to m stays as it is: with m = 1, 2.25 becomes 2 and then 1, while 0.25 becomes 0.
float wrapDown(float x, float m) {
    float v = std::fabs(std::trunc(x));
    while (v > m) {
        v -= m;
    }
    return v;
}

// The scale is logarithmic: the largest mass gives 0.5, mass 1 gives 0, and mass 100 beside a
// largest of 10000 gives 0.25.
float Application::bodySize(int mass, int maxMass) {
    const double largest = std::log(static_cast<double>(maxMass));
    // When every body has mass 1 the quotient would be 0/0: every body is then the largest.
    if (largest == 0.0) {
        return 0.5f;
    }
    return static_cast<float>(std::log(static_cast<double>(mass)) / (2.0 * largest));
}

int Application::init(WinClass* window) {
    renderer = new Renderer(window);
    if (!renderer->isReady()) {
        return 1;
    }

    planetSystem = new PlanetSystem();
    planetBodies = new PlanetBody*[planetSystem->count()];
    for (int i = 0; i < planetSystem->count(); ++i) {
        Planet* planet = planetSystem->planet(i);
        const float fi = static_cast<float>(i);
        const float fn = static_cast<float>(planetSystem->count());
        // Red rises and green falls with the index, while blue is either 0 or 1: index 3 of 4
        // bodies gets 0.75, 0.25 and 1.
        const float red = fi / fn;
        const float green = (fn - fi) / fn;
        const float blue = wrapDown(static_cast<float>(fi * fi / fn), 1.0f);
        const float size = bodySize(planet->mass(), planetSystem->maxMass());

        planetBodies[i] = new PlanetBody(renderer, size, planet->x(), planet->y(), planet->z(),
                                         1000.0f, red, green, blue);
        renderer->addObject(planetBodies[i]);
    }
    trace("App inited");
    return 0;
}

int Application::step(unsigned char& quitRequested) {
    if (!renderer->isReady()) {
        showError("Direct 3D was not initialized");
        quitRequested = 1;
        return 0;
    }

    planetSystem->step();
    // A displacement covers this tick alone, so it must be applied exactly once per planet-system
    // step.
    for (int i = 0; i < planetSystem->count(); ++i) {
        const Planet* planet = planetSystem->planet(i);
        planetBodies[i]->translate(planet->displacementX(), planet->displacementY(),
                                   planet->displacementZ());
    }
    renderer->drawFrame(this);
    return 0;
}

void Application::reduceDetail() {
    renderer->reduceDetail();
}

void Application::increaseDetail() {
    renderer->increaseDetail();
}

int Application::shutdown() {
    return 0;
}
