#pragma once
// How the pull F of one body on another is split into x, y and z components from their
// separation (dx, dy, dz), the attracted body minus the attracting one.
//
// The split goes through arc tangents: with dx != 0 the x and y components share F between them
// and the z component comes on top, so the pull is stronger than F whenever dz != 0; with dx = 0
// and dy != 0 F is split exactly in the y-z plane; along the z axis alone the pull is F. Every
// component then points from the attracted body towards the attracting one.
//
// splitPullWithAngles follows those formulas literally. splitPullAngleFree gives the same split
// without trigonometry (fx = -F dx / sqrt(dx^2 + dy^2), fy = -F dy / sqrt(dx^2 + dy^2),
// fz = -F dz / sqrt(dx^2 + dz^2) in the first case) and is what the step uses. It needs the
// squares of the separation to stay finite; the step never asks it otherwise, as the pull over
// such a distance is 0 and adds nothing.

#include <cfloat>
#include <cmath>

#include "math/Vector3.h"

enum class PullSplit { AngleFree, WithAngles };

inline float towards(float component, float separation) {
    return separation >= 0.0f ? -std::fabs(component) : std::fabs(component);
}

inline Vector3 splitPullWithAngles(float pull, float dx, float dy, float dz) {
    float fx = 0.0f;
    float fy = 0.0f;
    float fz = pull;
    if (dx != 0.0f) {
        float alpha = std::atan(dy / dx);
        float beta = std::atan(dz / dx);
        fx = pull * std::cos(alpha);
        fy = pull * std::sin(alpha);
        fz = pull * std::sin(beta);
    } else if (dy != 0.0f) {
        float gamma = std::atan(dz / dy);
        fy = pull * std::cos(gamma);
        fz = pull * std::sin(gamma);
    }
    return Vector3(towards(fx, dx), towards(fy, dy), towards(fz, dz));
}

inline Vector3 splitPullAngleFree(float pull, float dx, float dy, float dz) {
    float dx2 = dx * dx;
    if (dx2 < FLT_MIN) {
        // dx = 0, or so small that its square leaves the normal float range: the rare cases
        // take the literal path, which needs no square of dx.
        return splitPullWithAngles(pull, dx, dy, dz);
    }
    // Each ratio lies within [-1, 1], so a large pull cannot overflow on the way.
    float inverseXY = 1.0f / std::sqrt(dx2 + dy * dy);
    float inverseXZ = 1.0f / std::sqrt(dx2 + dz * dz);
    return Vector3(-pull * (dx * inverseXY), -pull * (dy * inverseXY), -pull * (dz * inverseXZ));
}
