/*
 * Turns a run of a draw's vertices into clip-space positions and colours, working in the arrays of
 * one scratch. The transform runs first and yields facts about the run (its bounding box, whether
 * it has a normal) that decide which lights are summed and whether diffuse is computed at all.
 * Light sums then become clamped colours, or white when lighting is off. One entry point gathers
 * the arrays into an array of vertices; the other leaves them in place and adds clip codes and
 * snapped screen positions. The colour and placement loops are each written once as an inlined
 * body and built per instruction set, with the kernel argument choosing the build.
 */
#include "platform/d3d9/backend/VertexShading.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/d3d9/backend/Clipper.h"
#include "platform/d3d9/backend/Lighting.h"
#include "platform/d3d9/backend/VertexLanes.h"
#include "platform/d3d9/backend/ViewportLanes.h"

namespace d3d9sw {
namespace {

// View-space normals into scratch, used as given.
void loadViewNormals(const DrawCommand& draw, std::uint32_t first, int count,
                     VertexScratch& scratch) {
    float n[3][3];
    std::memcpy(n, draw.state.normalMatrix, sizeof n);
    const std::uint32_t stride = draw.stride;
    // The normal follows the three position floats at the start of each vertex. With a stride of
    // 24 and first = 2, the vertex begins at byte 48 and its normal at byte 60. Reading through
    // memcpy means the vertex data needs no float alignment.
    const std::uint8_t* source = draw.vertices + std::size_t(first) * stride + 3 * sizeof(float);
    for (int i = 0; i < count; ++i, source += stride) {
        float p[3];
        std::memcpy(p, source, sizeof p);
        // Row vector times matrix: each result takes one column of n. The result is not
        // normalised, so a scaling matrix changes the normal's length.
        scratch.nx[i] = p[0] * n[0][0] + p[1] * n[1][0] + p[2] * n[2][0];
        scratch.ny[i] = p[0] * n[0][1] + p[1] * n[1][1] + p[2] * n[2][1];
        scratch.nz[i] = p[0] * n[0][2] + p[1] * n[1][2] + p[2] * n[2][2];
    }
}

// The colours of a lit run from its light sums, into scratch.red, green, blue.
template <bool WithDiffuse>
inline __attribute__((always_inline)) void colourBody(const lanes::Colouring& colouring, int count,
                                                      VertexScratch& s) {
    float* const channels[3] = {s.red, s.green, s.blue};
    // count rounded up to whole groups of eight, which the scratch's capacity holds.
    for (int i = 0; i < count; i += 8) {
        // With count = 13 the groups start at 0 and 8, so entries 13 to 15 are computed from
        // whatever the sums hold there. Readers must stop at count.
        for (int k = 0; k < 3; ++k) {
            lanes::store8(channels[k] + i, lanes::litChannel8<WithDiffuse>(
                                               colouring, k, s.ambient[k], s.diffuse[k], i));
        }
    }
}

template <bool WithDiffuse>
void colourPortable(const lanes::Colouring& colouring, int count, VertexScratch& s) {
    colourBody<WithDiffuse>(colouring, count, s);
}
#if defined(__x86_64__)
// The body is force-inlined so that it is compiled for this function's target. Call this only once
// usesAvx2 has accepted the kernel, as the instructions would fault on a processor without AVX2.
template <bool WithDiffuse>
__attribute__((target("avx2"))) void colourAvx2(const lanes::Colouring& colouring, int count,
                                                VertexScratch& s) {
    colourBody<WithDiffuse>(colouring, count, s);
}
#endif

// withDiffuse must be the result of sumLights for the same run: when it is false, the diffuse sums
// were not written and may still hold an earlier run's values.
void colourRun(const DrawState& state, bool withDiffuse, int count, VertexScratch& s,
               LightingKernel kernel) {
    const lanes::Colouring colouring = lanes::colouringOf(state);
#if defined(__x86_64__)
    if (usesAvx2(kernel)) {
        withDiffuse ? colourAvx2<true>(colouring, count, s)
                    : colourAvx2<false>(colouring, count, s);
        return;
    }
#else
    (void)kernel;
#endif
    withDiffuse ? colourPortable<true>(colouring, count, s)
                : colourPortable<false>(colouring, count, s);
}

// Each vertex's code and screen position, eight at a time (count rounded up to whole groups,
// which the scratch's capacity holds): the comparisons of outsidePlanes and isfinite and the
// projection of setupTriangle, lane by lane.
inline __attribute__((always_inline)) void placeBody(int count, int width, int height,
                                                     VertexScratch& s) {
    using lanes::Floats8;
    using lanes::Ints8;
    using lanes::load8;
    using Floats4 = float __attribute__((vector_size(16)));
    using Ints4 = std::int32_t __attribute__((vector_size(16)));
    constexpr float kLargest = std::numeric_limits<float>::max();
    for (int i = 0; i < count; i += 8) {
        const Floats8 x = load8(s.cx + i), y = load8(s.cy + i), z = load8(s.cz + i),
                      w = load8(s.cw + i);
        Floats8 subX, subY, depth;
        const Ints8 projected =
            toViewport<Floats8, Ints8>(x, y, z, w, width, height, subX, subY, depth);
        // NaN fails every comparison and an infinity fails one of its pair, so a lane stays all
        // ones only if all four coordinates are finite.
        const Ints8 finite = (x >= -kLargest) & (x <= kLargest) & (y >= -kLargest) &
                             (y <= kLargest) & (z >= -kLargest) & (z <= kLargest) &
                             (w >= -kLargest) & (w <= kLargest);
        // A comparison's lane is all ones where it holds.
        const Ints8 code = (~(w + x >= 0.0f) & 1) | (~(w - x >= 0.0f) & 2) |
                           (~(w + y >= 0.0f) & 4) | (~(w - y >= 0.0f) & 8) | (~(z >= 0.0f) & 16) |
                           (~(w - z >= 0.0f) & 32) | (~finite & int(kNotFinite)) |
                           (~projected & int(kNotProjected));
        // The plane tests are negated >= comparisons rather than <, so a NaN counts as outside.
        // For example, x = 3, y = 0, z = 1, w = 2 gives w - x = -1 and passes the other tests, so
        // the code is 2. kNotFinite judges the clip position and kNotProjected the viewport
        // result, hence separate bits.
        std::memcpy(s.code + i, &code, sizeof code);
        // Depth and screen position are stored for flagged lanes too, so the code must be checked
        // before they are used.
        lanes::store8(s.screenZ + i, depth);
        // To the nearest 1/16 pixel, four lanes at a time.
        for (int half = 0; half < 2; ++half) {
            Floats4 fx, fy;
            // Half 1 takes lanes 4 to 7; with i = 8 its results land in entries 12 to 15.
            std::memcpy(&fx, reinterpret_cast<const float*>(&subX) + 4 * half, sizeof fx);
            std::memcpy(&fy, reinterpret_cast<const float*>(&subY) + 4 * half, sizeof fy);
            const Ints4 ix = nearestSubpixels<Ints4>(fx);
            const Ints4 iy = nearestSubpixels<Ints4>(fy);
            std::memcpy(s.screenX + i + 4 * half, &ix, sizeof ix);
            std::memcpy(s.screenY + i + 4 * half, &iy, sizeof iy);
        }
    }
}

void placePortable(int count, int width, int height, VertexScratch& s) {
    placeBody(count, width, height, s);
}
#if defined(__x86_64__)
__attribute__((target("avx2"))) void placeAvx2(int count, int width, int height, VertexScratch& s) {
    placeBody(count, width, height, s);
}
#endif

void placeRun(int count, int width, int height, VertexScratch& s, LightingKernel kernel) {
#if defined(__x86_64__)
    if (usesAvx2(kernel)) {
        placeAvx2(count, width, height, s);
        return;
    }
#else
    (void)kernel;
#endif
    placePortable(count, width, height, s);
}

} // namespace

// Needs the positions and facts that transformRun leaves for this same run. The light selection
// writes its indices through a raw pointer, so reachingLights must already be large enough;
// nothing here resizes it.
bool sumLights(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first, int count,
               const RunFacts& facts, VertexScratch& scratch, LightingKernel kernel) {
    const DrawState& state = draw.state;
    const bool withDiffuse = facts.anyNormal;
    if (withDiffuse) {
        loadViewNormals(draw, first, count, scratch);
        // The lights add to these sums, so they must start at zero. If no light reaches the run
        // they stay zero, and the colour is just the clamped base.
        for (int c = 0; c < 3; ++c) {
            std::memset(scratch.ambient[c], 0, sizeof(float) * std::size_t(count));
            std::memset(scratch.diffuse[c], 0, sizeof(float) * std::size_t(count));
        }
    }
    // The lights of the draw whose reach touches the box around the run's positions.
    int reaching = selectLightsReachingBox(lights, state.lightFirst, state.lightCount, facts.low,
                                           facts.high, scratch.reachingLights.data(), kernel);
    // The run only points into the scratch, so the sums land directly in its arrays. Without
    // diffuse, the normals it points to were not loaded for this run.
    LightingRun run{count,
                    scratch.px,
                    scratch.py,
                    scratch.pz,
                    scratch.nx,
                    scratch.ny,
                    scratch.nz,
                    {scratch.ambient[0], scratch.ambient[1], scratch.ambient[2]},
                    {scratch.diffuse[0], scratch.diffuse[1], scratch.diffuse[2]}};
    if (!withDiffuse) {
        // The ambient sums are set here, not cleared first and added to.
        reaching = accumulateAmbientLights(lights, scratch.reachingLights.data(), reaching, run,
                                           kernel, true);
    }
    // In the ambient-only case, reaching is now the count returned above, so this loop adds just
    // the lights still left to do.
    for (int l = 0; l < reaching; ++l) {
        accumulateLight(lights[scratch.reachingLights[l]], run, withDiffuse, kernel);
    }
    return withDiffuse;
}

namespace {

// Transform and colour of a run's vertices, into the scratch's arrays.
void shadeRun(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first, int count,
              VertexScratch& scratch, LightingKernel kernel) {
    // Must come first: it writes the clip positions, and its facts steer the light sums.
    const RunFacts facts = transformRun(draw, first, count, scratch, kernel);
    const DrawState& state = draw.state;
    if (!state.lighting) {
        // No vertex colour in the format: lighting off shows the default white.
        for (float* channel : {scratch.red, scratch.green, scratch.blue}) {
            std::fill(channel, channel + count, 1.0f);
        }
        return;
    }
    const bool withDiffuse = sumLights(draw, lights, first, count, facts, scratch, kernel);
    colourRun(state, withDiffuse, count, scratch, kernel);
}

} // namespace

void shadeVertices(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first,
                   int count, VertexScratch& scratch, ShadedVertex* out, LightingKernel kernel) {
    shadeRun(draw, lights, first, count, scratch, kernel);
    // Stops at exactly count, so the padding lanes of the last group of eight never reach out.
    for (int i = 0; i < count; ++i) {
        out[i] = {scratch.cx[i],  scratch.cy[i],    scratch.cz[i],  scratch.cw[i],
                  scratch.red[i], scratch.green[i], scratch.blue[i]};
    }
}

void shadeTriangleVertices(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first,
                           int count, int width, int height, VertexScratch& scratch,
                           LightingKernel kernel) {
    shadeRun(draw, lights, first, count, scratch, kernel);
    // Reads the clip positions just written by shadeRun, so the order matters. The results last
    // only until the scratch is used for another run.
    placeRun(count, width, height, scratch, kernel);
}

} // namespace d3d9sw
