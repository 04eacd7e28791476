#include "platform/d3d9/backend/VertexShading.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/d3d9/backend/Lighting.h"
#include "platform/d3d9/backend/Quantize.h"

namespace d3d9sw {
namespace {

// Clip-space positions into out and, when the draw is lit, view-space positions into scratch;
// the vertex buffer is read once.
void transformPositions(const DrawCommand& draw, std::uint32_t first, int count, ShadedVertex* out,
                        VertexScratch& scratch) {
    // Local copies: the stores could otherwise alias the matrices and force reloads.
    const D3DMATRIX clip = draw.state.worldViewProjection;
    const D3DMATRIX view = draw.state.worldView;
    const float(*c)[4] = clip.m;
    const float(*m)[4] = view.m;
    const bool lit = draw.state.lighting;
    const std::uint32_t stride = draw.stride;
    const std::uint8_t* source = draw.vertices + std::size_t(first) * stride;
    for (int i = 0; i < count; ++i, source += stride) {
        // The buffers of a frame are read once and are mostly not in the cache: ask early.
        __builtin_prefetch(source + 16 * stride);
        float p[3];
        std::memcpy(p, source, sizeof p);
        ShadedVertex& v = out[i];
        v.x = p[0] * c[0][0] + p[1] * c[1][0] + p[2] * c[2][0] + c[3][0];
        v.y = p[0] * c[0][1] + p[1] * c[1][1] + p[2] * c[2][1] + c[3][1];
        v.z = p[0] * c[0][2] + p[1] * c[1][2] + p[2] * c[2][2] + c[3][2];
        v.w = p[0] * c[0][3] + p[1] * c[1][3] + p[2] * c[2][3] + c[3][3];
        if (lit) {
            scratch.px[i] = p[0] * m[0][0] + p[1] * m[1][0] + p[2] * m[2][0] + m[3][0];
            scratch.py[i] = p[0] * m[0][1] + p[1] * m[1][1] + p[2] * m[2][1] + m[3][1];
            scratch.pz[i] = p[0] * m[0][2] + p[1] * m[1][2] + p[2] * m[2][2] + m[3][2];
        }
    }
}

// Whether any vertex of the run has a normal other than (0, 0, 0); a run of zero normals (the
// trails and particles) needs no diffuse part.
bool anyNormal(const DrawCommand& draw, std::uint32_t first, int count) {
    if (!draw.hasNormal) {
        return false;
    }
    const std::uint32_t stride = draw.stride;
    const std::uint8_t* source = draw.vertices + std::size_t(first) * stride + 3 * sizeof(float);
    for (int i = 0; i < count; ++i, source += stride) {
        float n[3];
        std::memcpy(n, source, sizeof n);
        // A NaN counts as non-zero too.
        if (n[0] != 0.0f || n[1] != 0.0f || n[2] != 0.0f) {
            return true;
        }
    }
    return false;
}

// View-space normals into scratch, used as given.
void loadViewNormals(const DrawCommand& draw, std::uint32_t first, int count,
                     VertexScratch& scratch) {
    float n[3][3];
    std::memcpy(n, draw.state.normalMatrix, sizeof n);
    const std::uint32_t stride = draw.stride;
    const std::uint8_t* source = draw.vertices + std::size_t(first) * stride + 3 * sizeof(float);
    for (int i = 0; i < count; ++i, source += stride) {
        float p[3];
        std::memcpy(p, source, sizeof p);
        scratch.nx[i] = p[0] * n[0][0] + p[1] * n[1][0] + p[2] * n[2][0];
        scratch.ny[i] = p[0] * n[0][1] + p[1] * n[1][1] + p[2] * n[2][1];
        scratch.nz[i] = p[0] * n[0][2] + p[1] * n[1][2] + p[2] * n[2][2];
    }
}

using Lanes = float __attribute__((vector_size(16)));

// Smallest and largest of values[0 .. count - 1], four lanes at a time; a NaN never replaces a
// bound (the comparisons fail), so NaN coordinates stay out of the box.
void bounds(const float* values, int count, float& low, float& high) {
    const float infinity = std::numeric_limits<float>::infinity();
    Lanes lanesLow = {infinity, infinity, infinity, infinity};
    Lanes lanesHigh = -lanesLow;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        Lanes v;
        std::memcpy(&v, values + i, sizeof v);
        lanesLow = v < lanesLow ? v : lanesLow;
        lanesHigh = v > lanesHigh ? v : lanesHigh;
    }
    low = std::min({lanesLow[0], lanesLow[1], lanesLow[2], lanesLow[3]});
    high = std::max({lanesHigh[0], lanesHigh[1], lanesHigh[2], lanesHigh[3]});
    for (; i < count; ++i) {
        low = values[i] < low ? values[i] : low;
        high = values[i] > high ? values[i] : high;
    }
}

// The lights of the draw whose reach touches the box around the run's positions.
int selectReachingLights(const DrawState& state, const LightRecord* lights, const RunFacts& facts,
                         VertexScratch& scratch) {
    int selected = 0;
    for (std::uint32_t l = 0; l < state.lightCount; ++l) {
        if (lightReachesBox(lights[state.lightFirst + l], facts.low, facts.high)) {
            scratch.reachingLights[selected++] = state.lightFirst + l;
        }
    }
    return selected;
}

} // namespace

void combineLighting(const DrawState& state, const VertexScratch& scratch, int count,
                     bool withDiffuse, ShadedVertex* out) {
    float base[3];
    for (int c = 0; c < 3; ++c) {
        base[c] = state.materialEmissive[c] + state.materialAmbient[c] * state.globalAmbient[c];
    }
    for (int i = 0; i < count; ++i) {
        float rgb[3];
        for (int c = 0; c < 3; ++c) {
            const float diffuse = withDiffuse ? scratch.diffuse[c][i] : 0.0f;
            rgb[c] = clampUnit(base[c] + state.materialAmbient[c] * scratch.ambient[c][i] +
                               state.materialDiffuse[c] * diffuse);
        }
        out[i].r = rgb[0];
        out[i].g = rgb[1];
        out[i].b = rgb[2];
    }
}

RunFacts runFacts(const DrawCommand& draw, std::uint32_t first, int count,
                  const VertexScratch& scratch) {
    RunFacts facts{};
    facts.anyNormal = anyNormal(draw, first, count);
    const float* positions[3] = {scratch.px, scratch.py, scratch.pz};
    for (int axis = 0; axis < 3; ++axis) {
        bounds(positions[axis], count, facts.low[axis], facts.high[axis]);
    }
    return facts;
}

bool sumLights(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first, int count,
               const RunFacts& facts, VertexScratch& scratch, LightingKernel kernel) {
    const DrawState& state = draw.state;
    const bool withDiffuse = facts.anyNormal;
    if (withDiffuse) {
        loadViewNormals(draw, first, count, scratch);
        for (int c = 0; c < 3; ++c) {
            std::memset(scratch.ambient[c], 0, sizeof(float) * std::size_t(count));
            std::memset(scratch.diffuse[c], 0, sizeof(float) * std::size_t(count));
        }
    }
    int reaching = selectReachingLights(state, lights, facts, scratch);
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
    for (int l = 0; l < reaching; ++l) {
        accumulateLight(lights[scratch.reachingLights[l]], run, withDiffuse, kernel);
    }
    return withDiffuse;
}

void shadeVertices(const DrawCommand& draw, const LightRecord* lights, std::uint32_t first,
                   int count, VertexScratch& scratch, ShadedVertex* out, LightingKernel kernel) {
    transformPositions(draw, first, count, out, scratch);
    const DrawState& state = draw.state;
    if (!state.lighting) {
        // No vertex colour in the format: lighting off shows the default white.
        for (int i = 0; i < count; ++i) {
            out[i].r = out[i].g = out[i].b = 1.0f;
        }
        return;
    }
    const bool withDiffuse = sumLights(draw, lights, first, count,
                                       runFacts(draw, first, count, scratch), scratch, kernel);
    combineLighting(state, scratch, count, withDiffuse, out);
}

} // namespace d3d9sw
