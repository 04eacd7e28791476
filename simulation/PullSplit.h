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
// fz = -F dz / sqrt(dx^2 + dz^2) in the first case) and is what the step uses. It needs d^2 to
// be a finite float; the step never asks it otherwise, as the pull over a greater distance is 0
// and adds nothing.

#include <cfloat>
#include <cmath>

#include "math/Vector3.h"

enum class PullSplit { AngleFree, WithAngles };

// The pull F on a body with gravity factor `gravityFactor` from an attractor of mass `otherMass`
// at distance d: (otherMass x gravityFactor) / (d x d) x timeStep.
inline float pullBetween(float otherMass, float gravityFactor, float d, float timeStep) {
    float weight = otherMass * gravityFactor;
    return weight / (d * d) * timeStep;
}

// Whether a pull is added at all. Two bodies at the same place (d = 0), or so close that the
// pull leaves the float range, would give an infinite pull, and from it infinite or NaN
// positions for every body it reaches; such a pair adds nothing. Neither does a pull of 0 (a
// body gone to infinity, or of mass 0).
inline int pullAdds(float pull) {
    return (std::fabs(pull) <= FLT_MAX) & (pull != 0.0f);
}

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

// The first case without angles, for a separation whose dx^2 is a normal float.
inline Vector3 angleFreeFirstCase(float pull, float dx, float dy, float dz) {
    float dx2 = dx * dx;
    float xy = std::sqrt(dx2 + dy * dy);
    float xz = std::sqrt(dx2 + dz * dz);
    // One division for both inverses. The product lies between dx^2 and d^2, both normal floats
    // here, so it neither vanishes nor overflows.
    float inverseBoth = 1.0f / (xy * xz);
    float inverseXY = xz * inverseBoth;
    float inverseXZ = xy * inverseBoth;
    // Each ratio lies within [-1, 1], so a large pull cannot overflow on the way.
    return Vector3(-pull * (dx * inverseXY), -pull * (dy * inverseXY), -pull * (dz * inverseXZ));
}

// Whether angleFreeFirstCase applies. It does not when dx = 0 or when dx is so small that its
// square is not a normal float: those take the literal path, which does not square dx.
inline int angleFreeApplies(float dx) {
    return dx * dx >= FLT_MIN;
}

inline Vector3 splitPullAngleFree(float pull, float dx, float dy, float dz) {
    if (!angleFreeApplies(dx)) {
        return splitPullWithAngles(pull, dx, dy, dz);
    }
    return angleFreeFirstCase(pull, dx, dy, dz);
}
