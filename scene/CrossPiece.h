#pragma once

#include "math/Vector3.h"

// A short diagonal bar across a trail's path: through p, from p - (w, w, w) to p + (w, w, w).
struct CrossPiece {
    Vector3 lower;
    Vector3 upper;
};
