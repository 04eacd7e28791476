/*
 * Cuts a triangle by each requested plane in turn, every pass reading the polygon the previous one
 * wrote. Colours are interpolated along with positions, before any division by w.
 */
#include "platform/d3d9/backend/Clipper.h"

#include <algorithm>

namespace d3d9sw {
namespace {

ShadedVertex lerp(const ShadedVertex& a, const ShadedVertex& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t,
            a.b + (b.b - a.b) * t};
}

// One Sutherland-Hodgman pass; returns the new vertex count.
int clipToPlane(const ShadedVertex* in, int count, int plane, ShadedVertex* out) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const ShadedVertex& a = in[i];
        const ShadedVertex& b = in[(i + 1) % count];
        const float da = planeDistance(a, plane);
        const float db = planeDistance(b, plane);
        if (da >= 0.0f) {
            out[written++] = a;
        }
        // The edge crosses the plane, so the distances differ and the division below is never by
        // zero.
        if ((da >= 0.0f) != (db >= 0.0f)) {
            // Distances 3 and -1 give t = 0.75, three quarters of the way from a to b.
            const float t = std::clamp(da / (da - db), 0.0f, 1.0f);
            out[written++] = lerp(a, b, t);
        }
    }
    return written;
}

} // namespace

int clipTriangle(const ShadedVertex triangle[3], unsigned planes,
                 ShadedVertex polygon[kMaxClippedVertices]) {
    // Passes alternate between this and the caller's array, as a pass cannot overwrite its own
    // input.
    ShadedVertex buffer[kMaxClippedVertices];
    ShadedVertex* in = polygon;
    ShadedVertex* out = buffer;
    std::copy(triangle, triangle + 3, in);
    int count = 3;
    for (int plane = 0; plane < kClipPlanes && count > 0; ++plane) {
        if ((planes & (1u << plane)) == 0) {
            continue;
        }
        count = clipToPlane(in, count, plane, out);
        std::swap(in, out);
    }
    // An odd number of passes ends in the local buffer.
    if (in != polygon) {
        std::copy(in, in + count, polygon);
    }
    return count < 3 ? 0 : count;
}

} // namespace d3d9sw
