#pragma once

#include <algorithm>

#include "math/Vector3.h"

// The smallest box, with faces along the axes, around a set of points. An empty box holds no
// point: its lower corner lies above its upper one.
struct BoundingBox {
    Vector3 lower{1.0f, 1.0f, 1.0f};
    Vector3 upper{-1.0f, -1.0f, -1.0f};

    bool empty() const { return !(lower.x <= upper.x && lower.y <= upper.y && lower.z <= upper.z); }

    void include(const Vector3& p) {
        if (empty()) {
            lower = p;
            upper = p;
            return;
        }
        lower = Vector3{std::min(lower.x, p.x), std::min(lower.y, p.y), std::min(lower.z, p.z)};
        upper = Vector3{std::max(upper.x, p.x), std::max(upper.y, p.y), std::max(upper.z, p.z)};
    }

    // The square of the distance from p to the nearest point of the box; 0 inside it.
    float distanceSquaredTo(const Vector3& p) const {
        const float dx = std::max({lower.x - p.x, 0.0f, p.x - upper.x});
        const float dy = std::max({lower.y - p.y, 0.0f, p.y - upper.y});
        const float dz = std::max({lower.z - p.z, 0.0f, p.z - upper.z});
        return dx * dx + dy * dy + dz * dz;
    }

    Vector3 centre() const {
        return Vector3{(lower.x + upper.x) * 0.5f, (lower.y + upper.y) * 0.5f,
                       (lower.z + upper.z) * 0.5f};
    }
};
