#pragma once

#include "scene/Vertex.h"

// Three vertices in winding order. The front is the side from which they appear clockwise.
struct Triangle {
    Vertex vertices[3];
};

static_assert(sizeof(Triangle) == 72);
