#pragma once

class PlanetBody;
class PlanetSystem;
class Renderer;
class WinClass;

// Joins the simulation to the picture: owns the renderer and the planet system, keeps one drawn
// body per planet (the star included), and advances and draws both once per tick.
class Application {
public:
    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // 0 when everything was created; 1 when the renderer is not ready, and then no planet system
    // and no drawn bodies exist.
    int init(WinClass* window);

    // One tick: the planet-system step, every body moved by its planet's displacement, one frame.
    // Sets quitRequested to 1 when the run must end; always returns 0.
    int step(unsigned char& quitRequested);

    void reduceDetail();
    void increaseDetail();
    int shutdown();

    // The edge length of a drawn body of the given mass, in a system whose largest mass is maxMass.
    static float bodySize(int mass, int maxMass);

    Renderer* getRenderer() const { return renderer; }
    PlanetSystem* getPlanetSystem() const { return planetSystem; }
    PlanetBody* getPlanetBody(int index) const { return planetBodies[index]; }

private:
    Renderer* renderer = nullptr;
    PlanetBody** planetBodies = nullptr;
    PlanetSystem* planetSystem = nullptr;
};

// The integer part of |x|, reduced by m until it is no greater than m.
float wrapDown(float x, float m);
