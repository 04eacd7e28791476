#pragma once
// Pieces of a planet's start that generation draws at random.

#include "math/Vector3.h"

// How many start positions generation tries for one planet before it stops drawing. Only start
// distances much closer together than the dialog's step of 0.01 need anywhere near this many.
constexpr int kMaxStartPositionAttempts = 100000;

// The direction of a planet's start velocity from its start position and two draws a and b:
// (a, b, c) with c = (x a + y b) / z, scaled to length 1. When that vector has length 0 (both
// draws 0), or z is 0, the direction is (0, 0, 0) and the planet starts at rest.
Vector3 startDirection(const Vector3& position, float a, float b);

// A start position at the middle of the shell between the two distances, in the direction of
// `drawn`: where generation puts a planet whose attempts all fell outside the shell.
Vector3 fallbackStartPosition(const Vector3& drawn, float minDistance, float maxDistance);
