#include "platform/d3d9/backend/Rasterizer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/d3d9/backend/DirtyBand.h"
#include "platform/d3d9/backend/ProcessorFeatures.h"

namespace d3d9sw {
namespace {

// Depth test and write of one pixel; true when the colour is to be written.
inline bool depthStage(std::uint16_t* stored, std::uint16_t incoming) {
    if (incoming > *stored) {
        return false;
    }
    *stored = incoming;
    return true;
}

// floor(a / b) and ceil(a / b) for b > 0.
std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t ceilDivide(std::int64_t a, std::int64_t b) {
    return -floorDivide(-a, b);
}

// The pixels [first, last] of row y whose centres all three edges cover (first > last: none).
// Each edge function is linear along the row, a x + rest, so the pixels where it is not
// negative begin or end at one place that a division finds exactly; the row is then drawn
// without a coverage test per pixel.
inline __attribute__((always_inline)) void coveredSpan(const TriangleSetup& s, int y, int& first,
                                                       int& last) {
    std::int64_t low = s.minX;
    std::int64_t high = s.maxX;
    const std::int64_t fy = std::int64_t(y) * kSubpixels;
    for (int e = 0; e < 3; ++e) {
        const std::int64_t a = std::int64_t(s.edgeA[e]) * kSubpixels;
        const std::int64_t rest = s.edgeB[e] * fy + s.edgeC[e];
        if (a > 0) {
            low = std::max(low, ceilDivide(-rest, a));
        } else if (a < 0) {
            high = std::min(high, floorDivide(rest, -a));
        } else if (rest < 0) {
            high = low - 1;
        }
    }
    first = int(low);
    last = int(std::max(high, low - 1));
}

// Attributes at the start of row y, as base + dy (y - originY).
inline void rowStart(const TriangleSetup& s, int y, float rowBase[4]) {
    const float rowY = float(y) - s.originY;
    for (int a = 0; a < 4; ++a) {
        rowBase[a] = s.base[a] + s.dy[a] * rowY;
    }
}

// Pixels first .. last of a row, one at a time: for targets narrower than a group of lanes.
void shadeSpanOneByOne(const TriangleSetup& s, const float rowBase[4], int first, int last,
                       std::uint32_t* colorRow, std::uint16_t* depthRow) {
    for (int x = first; x <= last; ++x) {
        const float offsetX = float(x) - s.originX;
        const float z = clampUnit(rowBase[0] + s.dx[0] * offsetX);
        if (depthRow != nullptr && !depthStage(depthRow + x, depthValue(z))) {
            continue;
        }
        colorRow[x] = packColor(clampUnit(rowBase[1] + s.dx[1] * offsetX),
                                clampUnit(rowBase[2] + s.dx[2] * offsetX),
                                clampUnit(rowBase[3] + s.dx[3] * offsetX));
    }
}

// Row by row: the span from coveredSpan, then pixel by pixel.
void rasterizePortable(const TriangleSetup& s, int bandTop, int bandBottom,
                       const ColorTarget& color, const DepthMode& depth) {
    const int top = std::max(s.minY, bandTop);
    const int bottom = std::min(s.maxY, bandBottom - 1);
    for (int y = top; y <= bottom; ++y) {
        int first = 0;
        int last = 0;
        coveredSpan(s, y, first, last);
        if (first > last) {
            continue;
        }
        float rowBase[4];
        rowStart(s, y, rowBase);
        shadeSpanOneByOne(
            s, rowBase, first, last, color.pixels + std::size_t(y) * std::size_t(color.pitch),
            depth.test ? depth.target.pixels + std::size_t(y) * std::size_t(depth.target.pitch)
                       : nullptr);
    }
}

// How many rows of a triangle askForRows asks for at most.
constexpr int kRowsAskedFor = 24;

// Asks for the pixels at both ends of the first rows of a triangle that a band draws, while the
// triangle before it is drawn. Each row of a triangle starts on lines of its own in both planes,
// which are rarely in the caches: one after another, a row waited for its lines before the next
// row asked for its own. A ribbon's triangles are a few pixels wide and about nine rows high.
inline __attribute__((always_inline)) void askForRows(const TriangleSetup& s, int bandTop,
                                                      int bandBottom, const ColorTarget& color,
                                                      const DepthMode& depth) {
    const int top = std::max(s.minY, bandTop);
    const int bottom = std::min({s.maxY, bandBottom - 1, top + kRowsAskedFor - 1});
    const int width = s.maxX - s.minX;
    const std::uint32_t* colorAt = color.pixels + std::ptrdiff_t(top) * color.pitch + s.minX;
    for (int y = top; y <= bottom; ++y, colorAt += color.pitch) {
        __builtin_prefetch(colorAt, 1);
        __builtin_prefetch(colorAt + width, 1);
    }
    if (depth.test) {
        const std::ptrdiff_t pitch = depth.target.pitch;
        const std::uint16_t* depthAt = depth.target.pixels + std::ptrdiff_t(top) * pitch + s.minX;
        for (int y = top; y <= bottom; ++y, depthAt += pitch) {
            __builtin_prefetch(depthAt, 1);
            __builtin_prefetch(depthAt + width, 1);
        }
    }
}

// Before triangle i of a batch is drawn: the rows of the next one are asked for (and of the
// first, which no triangle before it asked for).
inline __attribute__((always_inline)) void askForNext(const TriangleSetup* triangles,
                                                      const std::uint32_t* order, std::size_t count,
                                                      std::size_t i, int bandTop, int bandBottom,
                                                      const ColorTarget& color,
                                                      const DepthMode& depth) {
    if (i == 0) {
        askForRows(triangles[order[0]], bandTop, bandBottom, color, depth);
    }
    if (i + 1 < count) {
        askForRows(triangles[order[i + 1]], bandTop, bandBottom, color, depth);
    }
}

// The triangles one after another, each with the loop above.
std::uint64_t rasterizePortableBatch(const TriangleSetup* triangles, const std::uint32_t* order,
                                     std::size_t count, int bandTop, int bandBottom,
                                     const ColorTarget& color, const DepthMode& depth,
                                     int tileShift) {
    std::uint64_t tiles = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TriangleSetup& s = triangles[order[i]];
        tiles |= DirtyBand::tilesOver(s.minX, s.maxX + 1, tileShift);
        askForNext(triangles, order, count, i, bandTop, bandBottom, color, depth);
        rasterizePortable(s, bandTop, bandBottom, color, depth);
    }
    return tiles;
}

// Where the points of one band go: each of its rows in each plane, so that a point finds its
// pixel with a load where a product of row and pitch would take two instructions.
struct PointTarget {
    std::uint32_t* color[1 << kBandShift];
    std::uint16_t* depth[1 << kBandShift]; // unused without the depth test
};

// A point's depth test and write, then its colour, on its pixel and (with the depth test) its
// depth.
template <bool DepthTest>
inline __attribute__((always_inline)) void writePoint(const PointSample& p, std::uint32_t& pixel,
                                                      std::uint16_t* stored) {
    if constexpr (DepthTest) {
        // Both planes written back either way, without a branch: whether a point passes is as
        // good as random, and a mispredicted branch costs more than the loads and stores.
        const std::uint16_t before = *stored;
        // All ones when the point passes; as a mask the compiler keeps the stores unconditional.
        const std::uint32_t passes = 0u - std::uint32_t(p.depth() <= before);
        *stored = std::uint16_t((p.depth() & passes) | (before & ~passes));
        pixel = (p.color() & passes) | (pixel & ~passes);
    } else {
        (void)stored;
        pixel = p.color();
    }
}

// One point of a band; its column tile goes into tiles.
template <bool DepthTest>
inline __attribute__((always_inline)) void drawPoint(const PointSample& p, const PointTarget& t,
                                                     int tileShift, std::uint64_t& tiles) {
    const std::uint32_t x = std::uint32_t(p.column());
    const int row = p.row();
    tiles |= DirtyBand::tileOf(x, tileShift);
    writePoint<DepthTest>(p, t.color[row][x], DepthTest ? &t.depth[row][x] : nullptr);
}

// Points first .. end - 1 one at a time, those marked with the band drawn.
template <bool DepthTest>
std::uint64_t bandPointsPortable(const PointSample* points, const std::uint16_t* bands,
                                 std::size_t first, std::size_t end, std::uint16_t band,
                                 const PointTarget& t, int tileShift) {
    std::uint64_t tiles = 0;
    for (std::size_t i = first; i < end; ++i) {
        if (bands[i] == band) {
            drawPoint<DepthTest>(points[i], t, tileShift, tiles);
        }
    }
    return tiles;
}

#if defined(__x86_64__)
// Groups of eight neighbouring pixels of a row, one lane each. The lanes compute exactly the
// per-pixel formulas above (the same float operations in the same order, never fused), so the
// pixels do not depend on how many are done at once or on the processor.
using Ints = std::int32_t __attribute__((vector_size(32)));
using Floats = float __attribute__((vector_size(32)));
constexpr int kLanes = 8;

// The lane code is AVX2 code, inlined into the AVX2 kernel (without FMA on purpose: a fused
// multiply-add rounds once where the formulas round twice).
#define D3D9SW_LANES __attribute__((target("avx2"), always_inline))

// clampUnit in every lane, a NaN becoming 0: the maximum gives its second operand, 0, where
// the comparison fails (a NaN or v <= 0, -0 too), then the minimum caps at 1.
inline D3D9SW_LANES void clampLanes(Floats& v) {
    const Floats low = __builtin_ia32_maxps256(v, Floats{});
    v = __builtin_ia32_minps256(low, Floats{} + 1.0f);
}

// Attributes at the start of row y in every lane, as rowStart: base + dy (y - originY), the
// four at once.
struct RowBase {
    Floats a[4];
};

inline D3D9SW_LANES void rowStartLanes(const TriangleSetup& s, int y, RowBase& row) {
    using Floats4 = float __attribute__((vector_size(16)));
    Floats4 base;
    Floats4 dy;
    std::memcpy(&base, s.base, sizeof base);
    std::memcpy(&dy, s.dy, sizeof dy);
    const Floats4 start = base + dy * (float(y) - s.originY);
    row.a[0] = __builtin_shufflevector(start, start, 0, 0, 0, 0, 0, 0, 0, 0);
    row.a[1] = __builtin_shufflevector(start, start, 1, 1, 1, 1, 1, 1, 1, 1);
    row.a[2] = __builtin_shufflevector(start, start, 2, 2, 2, 2, 2, 2, 2, 2);
    row.a[3] = __builtin_shufflevector(start, start, 3, 3, 3, 3, 3, 3, 3, 3);
}

// What each lane adds to a row's attributes: dx[a] (x - originX) for its pixel x, the product
// the per-pixel formula makes (so a triangle's columns need it once, not once per row).
struct ColumnTerms {
    Floats a[4];
};

inline D3D9SW_LANES void columnTerms(const TriangleSetup& s, const Floats& offsetX,
                                     ColumnTerms& terms) {
    for (int a = 0; a < 4; ++a) {
        terms.a[a] = s.dx[a] * offsetX;
    }
}

// Of a and b, lane by lane, b where the sign bit of `take` is set.
inline D3D9SW_LANES Ints selectLanes(const Ints& a, const Ints& b, const Ints& take) {
    return Ints(__builtin_ia32_blendvps256(Floats(a), Floats(b), Floats(take)));
}

// Depth test, depth write and colour write of the pixels at colorAt[0 .. 7] (and
// depthAt[0 .. 7] with the depth test) but those whose lane in `missed` has its sign bit set
// (the other bits do not matter): those are written back as they were. They lie in the same
// row of the same band, which only this thread draws.
template <bool DepthTest>
inline D3D9SW_LANES void shadeLanes(const RowBase& row, const ColumnTerms& x, const Ints& missed,
                                    std::uint32_t* colorAt, std::uint16_t* depthAt) {
    Ints failed = missed;
    if constexpr (DepthTest) {
        Floats z = row.a[0] + x.a[0];
        clampLanes(z);
        // As depthValue: z in [0, 1], so the conversion truncates a value in [0.5, 65535.5].
        const Ints incoming = __builtin_convertvector(z * 65535.0f + 0.5f, Ints);
        __m128i storedDepths;
        std::memcpy(&storedDepths, depthAt, sizeof storedDepths);
        const Ints stored = Ints(_mm256_cvtepu16_epi32(storedDepths));
        failed |= incoming > stored;
        if (__builtin_ia32_movmskps256(Floats(failed)) == 0xff) {
            return;
        }
        // Both in [0, 65535]: packing with unsigned saturation keeps each value. The packing
        // works within each half of the register; the quarters 0 and 2 are the eight depths.
        const Ints kept = selectLanes(incoming, stored, failed);
        const __m256i packed = _mm256_packus_epi32(__m256i(kept), __m256i(kept));
        const __m256i ordered = _mm256_permute4x64_epi64(packed, 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(depthAt), _mm256_castsi256_si128(ordered));
    }
    Floats r = row.a[1] + x.a[1];
    Floats g = row.a[2] + x.a[2];
    Floats b = row.a[3] + x.a[3];
    clampLanes(r);
    clampLanes(g);
    clampLanes(b);
    // As packColor.
    const Ints packed = (__builtin_convertvector(r * 255.0f + 0.5f, Ints) << 16) |
                        (__builtin_convertvector(g * 255.0f + 0.5f, Ints) << 8) |
                        __builtin_convertvector(b * 255.0f + 0.5f, Ints);
    Ints old;
    std::memcpy(&old, colorAt, sizeof old);
    const Ints written = selectLanes(packed, old, failed);
    std::memcpy(colorAt, &written, sizeof written);
}

inline D3D9SW_LANES void setLaneIndices(Ints& lanes) {
    for (int i = 0; i < kLanes; ++i) {
        lanes[i] = i;
    }
}

// The three edges side by side in 64 bits, edge e in lane e; lane 3 holds whatever follows in
// the set-up and is never looked at.
using Longs = long long __attribute__((vector_size(32)));
using Doubles = double __attribute__((vector_size(32)));

// The edges are read straight out of the set-up, four lanes at a time: edgeC, then edgeA and
// edgeB, each followed by more of the set-up.
static_assert(offsetof(TriangleSetup, edgeC) + 4 * sizeof(std::int64_t) <= sizeof(TriangleSetup));
static_assert(offsetof(TriangleSetup, edgeA) + 4 * sizeof(std::int32_t) <= sizeof(TriangleSetup));
static_assert(offsetof(TriangleSetup, edgeB) + 4 * sizeof(std::int32_t) <= sizeof(TriangleSetup));

// Four 64-bit values, or four 32-bit values widened to 64 bits, at `offset` bytes into s.
inline D3D9SW_LANES Longs edgeLanes64(const TriangleSetup& s, std::size_t offset) {
    Longs v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&s) + offset, sizeof v);
    return v;
}
inline D3D9SW_LANES Longs edgeLanes32(const TriangleSetup& s, std::size_t offset) {
    __m128i v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&s) + offset, sizeof v);
    return Longs(_mm256_cvtepi32_epi64(v));
}

inline D3D9SW_LANES Longs absLanes(const Longs& v) {
    const Longs negative = v < 0;
    return (v ^ negative) - negative;
}

// The low half of each 64-bit lane times the number m, signed (exact in 64 bits).
inline D3D9SW_LANES Longs productLanes(const Longs& v, std::int32_t m) {
    return Longs(_mm256_mul_epi32(__m256i(v), _mm256_set1_epi64x(m)));
}

// The same, unsigned.
inline D3D9SW_LANES Longs unsignedProductLanes(const Longs& v, std::uint32_t m) {
    return Longs(_mm256_mul_epu32(__m256i(v), _mm256_set1_epi64x(m)));
}

// The low half of lane Edge of the 64-bit values, in all eight lanes.
template <int Edge> inline D3D9SW_LANES Ints lowHalf(const Longs& v) {
    const Ints halves = Ints(v);
    return __builtin_shufflevector(halves, halves, 2 * Edge, 2 * Edge, 2 * Edge, 2 * Edge, 2 * Edge,
                                   2 * Edge, 2 * Edge, 2 * Edge);
}

// A triangle at most eight columns wide, in the eight columns from `first` (inside the
// target): each lane evaluates the three edge functions at its pixel centre and steps them row
// by row, so a row costs the same few vector operations whether it holds no pixel or eight. The
// triangles of a ribbon are a few pixels wide and many of their rows hold no pixel centre.
// (Sixteen columns in two groups cost as much as the spans of wideTriangle.) Returns false,
// having drawn nothing, when the edge functions over these columns and rows do not all fit 32
// bits. A call covers about four rows, so the start counts: the three edges are started and
// checked side by side in 64-bit lanes.
template <bool DepthTest>
inline D3D9SW_LANES bool narrowTriangle(const TriangleSetup& s, int top, int bottom, int first,
                                        const ColorTarget& color, const DepthMode& depth) {
    const Longs edgeA = edgeLanes32(s, offsetof(TriangleSetup, edgeA));
    const Longs edgeB = edgeLanes32(s, offsetof(TriangleSetup, edgeB));
    const Longs edgeC = edgeLanes64(s, offsetof(TriangleSetup, edgeC));
    // The value at (first, top): edgeA 16 first + edgeB 16 top + edgeC.
    const Longs atFirst =
        productLanes(edgeA, kSubpixels * first) + productLanes(edgeB, kSubpixels * top) + edgeC;
    // The functions are linear: none strays further from its value at (first, top) than this
    // over the columns and over the rows top .. bottom + 1 (stepped to after the last). The
    // magnitudes of edgeA and edgeB are at most 2^31, so they multiply as unsigned 32 bits.
    const Longs acrossColumns = unsignedProductLanes(absLanes(edgeA), kSubpixels * (kLanes - 1));
    const Longs downRows =
        unsignedProductLanes(absLanes(edgeB), std::uint32_t(kSubpixels * (bottom + 1 - top)));
    const Longs reach = absLanes(atFirst) + acrossColumns + downRows;
    const Longs tooFar = reach > std::numeric_limits<std::int32_t>::max();
    if ((__builtin_ia32_movmskpd256(Doubles(tooFar)) & 7) != 0) {
        return false;
    }
    Ints lanes;
    setLaneIndices(lanes);
    Ints edge[3] = {lowHalf<0>(atFirst), lowHalf<1>(atFirst), lowHalf<2>(atFirst)};
    Ints step[3];
    const Ints lanesInSubpixels = lanes << kSubpixelBits;
    for (int e = 0; e < 3; ++e) {
        edge[e] += (Ints{} + s.edgeA[e]) * lanesInSubpixels;
        step[e] = (Ints{} + s.edgeB[e]) << kSubpixelBits;
    }
    ColumnTerms x;
    columnTerms(s, __builtin_convertvector(first + lanes, Floats) - s.originX, x);
    const std::ptrdiff_t colorPitch = color.pitch;
    std::uint32_t* colorAt = color.pixels + std::ptrdiff_t(top) * colorPitch + first;
    std::ptrdiff_t depthPitch = 0;
    std::uint16_t* depthAt = nullptr;
    if constexpr (DepthTest) {
        depthPitch = depth.target.pitch;
        depthAt = depth.target.pixels + std::ptrdiff_t(top) * depthPitch + first;
    }
    for (int y = top; y <= bottom; ++y) {
        // An edge function is negative where the edge does not cover: a lane is covered where
        // the OR of the three has its sign bit clear.
        const Ints signs = edge[0] | edge[1] | edge[2];
        for (int e = 0; e < 3; ++e) {
            edge[e] += step[e];
        }
        if (__builtin_ia32_movmskps256(Floats(signs)) != 0xff) {
            RowBase row;
            rowStartLanes(s, y, row);
            shadeLanes<DepthTest>(row, x, signs, colorAt, depthAt);
        }
        colorAt += colorPitch;
        if constexpr (DepthTest) {
            depthAt += depthPitch;
        }
    }
    return true;
}

// Any triangle: each row's span comes from coveredSpan and is drawn in groups of eight lanes
// (the last group moved left to stay inside the target), or pixel by pixel on a target
// narrower than eight. Kept out of line: most calls take the narrow path, which then keeps
// this one's values out of its registers.
template <bool DepthTest>
__attribute__((target("avx2"), noinline)) void wideTriangle(const TriangleSetup& s, int top,
                                                            int bottom, const ColorTarget& color,
                                                            const DepthMode& depth) {
    Ints lanes;
    setLaneIndices(lanes);
    for (int y = top; y <= bottom; ++y) {
        int first = 0;
        int last = 0;
        coveredSpan(s, y, first, last);
        if (first > last) {
            continue;
        }
        std::uint32_t* colorRow = color.pixels + std::size_t(y) * std::size_t(color.pitch);
        std::uint16_t* depthRow =
            DepthTest ? depth.target.pixels + std::size_t(y) * std::size_t(depth.target.pitch)
                      : nullptr;
        if (color.width < kLanes) {
            float rowBase[4];
            rowStart(s, y, rowBase);
            shadeSpanOneByOne(s, rowBase, first, last, colorRow, depthRow);
            continue;
        }
        RowBase row;
        rowStartLanes(s, y, row);
        for (int from = first; from <= last; from += kLanes) {
            const int at = std::min(from, color.width - kLanes);
            const Ints x = at + lanes;
            const Ints missed = (x < from) | (x > last);
            ColumnTerms terms;
            columnTerms(s, __builtin_convertvector(x, Floats) - s.originX, terms);
            shadeLanes<DepthTest>(row, terms, missed, colorRow + at,
                                  DepthTest ? depthRow + at : nullptr);
        }
    }
}

template <bool DepthTest>
inline D3D9SW_LANES void drawTriangle(const TriangleSetup& s, int bandTop, int bandBottom,
                                      const ColorTarget& color, const DepthMode& depth) {
    const int top = std::max(s.minY, bandTop);
    const int bottom = std::min(s.maxY, bandBottom - 1);
    if (top > bottom) {
        return;
    }
    if (s.maxX - s.minX < kLanes && color.width >= kLanes &&
        narrowTriangle<DepthTest>(s, top, bottom, std::min(s.minX, color.width - kLanes), color,
                                  depth)) {
        return;
    }
    wideTriangle<DepthTest>(s, top, bottom, color, depth);
}

// A band's triangles in one call: what a call of its own would set up again for each (the
// kernel's choice, the depth mode, saving and restoring registers) is done once.
template <bool DepthTest>
__attribute__((target("avx2"))) std::uint64_t
rasterizeAvx2(const TriangleSetup* triangles, const std::uint32_t* order, std::size_t count,
              int bandTop, int bandBottom, const ColorTarget& color, const DepthMode& depth,
              int tileShift) {
    std::uint64_t tiles = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TriangleSetup& s = triangles[order[i]];
        tiles |= DirtyBand::tilesOver(s.minX, s.maxX + 1, tileShift);
        askForNext(triangles, order, count, i, bandTop, bandBottom, color, depth);
        drawTriangle<DepthTest>(s, bandTop, bandBottom, color, depth);
    }
    return tiles;
}

using Marks = std::uint16_t __attribute__((vector_size(32)));
// The points of a job whose matches are found before any is drawn (a job has at most this many).
constexpr std::size_t kPrefetchedPoints = 256;
using Bytes = char __attribute__((vector_size(32)));
using Bytes16 = char __attribute__((vector_size(16)));
using Words8 = short __attribute__((vector_size(16)));
using Quads = long long __attribute__((vector_size(32)));

// Of 32 points' bands from `at`, those that are `band`: bit k for point k.
inline D3D9SW_LANES std::uint32_t matches32(const std::uint16_t* at, const Marks& wanted) {
    Marks first, second;
    std::memcpy(&first, at, sizeof first);
    std::memcpy(&second, at + 16, sizeof second);
    using Words = short __attribute__((vector_size(32)));
    // Packing works within each half of the registers: the quarters come out as first 0-7,
    // second 0-7, first 8-15, second 8-15, and are put back in order.
    const Bytes packed =
        __builtin_ia32_packsswb256(Words(first == wanted), Words(second == wanted));
    const Bytes ordered = Bytes(__builtin_ia32_permdi256(Quads(packed), 0xD8));
    return std::uint32_t(__builtin_ia32_pmovmskb256(ordered));
}

// The same for 16 points.
inline D3D9SW_LANES std::uint32_t matches16(const std::uint16_t* at, const Marks& wanted) {
    Marks marks;
    std::memcpy(&marks, at, sizeof marks);
    using Words = short __attribute__((vector_size(32)));
    const Words same = Words(marks == wanted);
    const Words8 low = __builtin_shufflevector(same, same, 0, 1, 2, 3, 4, 5, 6, 7);
    const Words8 high = __builtin_shufflevector(same, same, 8, 9, 10, 11, 12, 13, 14, 15);
    return std::uint32_t(__builtin_ia32_pmovmskb128(__builtin_ia32_packsswb128(low, high)));
}

// The points of up to 64 at a time that are in the band, found by comparing their bands with
// it sixteen or thirty-two at once, one bit each; the bits are walked from the lowest, so the
// points are drawn in their order. Walking 64 points' bits at once leaves the loop, and
// mispredicts its end, once per 64 points instead of once per 16.
template <bool DepthTest>
__attribute__((target("avx2,bmi,bmi2"))) std::uint64_t
bandPointsAvx2(const PointSample* points, const std::uint16_t* bands, std::size_t count,
               std::uint16_t band, const PointTarget& t, int tileShift) {
    const Marks wanted = Marks{} + band;
    std::uint64_t tiles = 0;
    for (std::size_t start = 0; start < count; start += kPrefetchedPoints) {
        // The matches of up to kPrefetchedPoints first, and the samples they name asked for,
        // so that drawing waits on memory once for all of them rather than once per line.
        const std::size_t stop = std::min(count, start + kPrefetchedPoints);
        std::uint64_t matches[kPrefetchedPoints / 64];
        for (std::size_t i = start; i < stop; i += 64) {
            const std::size_t end = std::min(stop, i + 64);
            std::uint64_t found = 0;
            std::size_t j = i;
            for (; j + 32 <= end; j += 32) {
                found |= std::uint64_t(matches32(bands + j, wanted)) << (j - i);
            }
            if (j + 16 <= end) {
                found |= std::uint64_t(matches16(bands + j, wanted)) << (j - i);
                j += 16;
            }
            for (; j < end; ++j) {
                found |= std::uint64_t(bands[j] == band) << (j - i);
            }
            matches[(i - start) / 64] = found;
            for (int line = 0; line < 8; ++line) {
                if (((found >> (8 * line)) & 0xFF) != 0) {
                    __builtin_prefetch(points + i + 8 * std::size_t(line));
                }
            }
        }
        for (std::size_t i = start; i < stop; i += 64) {
            const PointSample* chunk = points + i;
            for (std::uint64_t found = matches[(i - start) / 64]; found != 0;) {
                const auto k = std::size_t(__builtin_ctzll(found));
                found &= found - 1;
                drawPoint<DepthTest>(chunk[k], t, tileShift, tiles);
            }
        }
    }
    return tiles;
}

#undef D3D9SW_LANES

bool hasAvx2() {
    static const bool supported = processorFeatures().avx2;
    return supported;
}

// The AVX2 point loop shifts with BMI2's instructions too. Every processor made with AVX2 has
// them; one that did not would draw points with the portable loop.
bool hasBmi2() {
    static const bool supported = processorFeatures().bmi2;
    return supported;
}
#endif

} // namespace

RasterKernel fastestRasterKernel() {
    return runs(RasterKernel::Avx2) ? RasterKernel::Avx2 : RasterKernel::Portable;
}

bool runs(RasterKernel kernel) {
#if defined(__x86_64__)
    return kernel == RasterKernel::Portable || hasAvx2();
#else
    return kernel == RasterKernel::Portable;
#endif
}

void rasterizeTriangle(const TriangleSetup& s, int bandTop, int bandBottom,
                       const ColorTarget& color, const DepthMode& depth, RasterKernel kernel) {
    const std::uint32_t only = 0;
    rasterizeTriangles(&s, &only, 1, bandTop, bandBottom, color, depth,
                       DirtyBand::tileShift(color.width), kernel);
}

void rasterizeTriangle(const TriangleSetup& s, int bandTop, int bandBottom,
                       const ColorTarget& color, const DepthMode& depth) {
    static const RasterKernel fastest = fastestRasterKernel();
    rasterizeTriangle(s, bandTop, bandBottom, color, depth, fastest);
}

std::uint64_t rasterizeTriangles(const TriangleSetup* triangles, const std::uint32_t* order,
                                 std::size_t count, int bandTop, int bandBottom,
                                 const ColorTarget& color, const DepthMode& depth, int tileShift,
                                 RasterKernel kernel) {
#if defined(__x86_64__)
    if (kernel == RasterKernel::Avx2) {
        return depth.test ? rasterizeAvx2<true>(triangles, order, count, bandTop, bandBottom, color,
                                                depth, tileShift)
                          : rasterizeAvx2<false>(triangles, order, count, bandTop, bandBottom,
                                                 color, depth, tileShift);
    }
#else
    (void)kernel;
#endif
    return rasterizePortableBatch(triangles, order, count, bandTop, bandBottom, color, depth,
                                  tileShift);
}

std::uint64_t rasterizeTriangles(const TriangleSetup* triangles, const std::uint32_t* order,
                                 std::size_t count, int bandTop, int bandBottom,
                                 const ColorTarget& color, const DepthMode& depth, int tileShift) {
    static const RasterKernel fastest = fastestRasterKernel();
    return rasterizeTriangles(triangles, order, count, bandTop, bandBottom, color, depth, tileShift,
                              fastest);
}

std::uint64_t drawPoints(const PointSample* points, const std::uint16_t* bands, std::size_t count,
                         int band, const ColorTarget& color, const DepthMode& depth, int tileShift,
                         RasterKernel kernel) {
    // The last band of a target may have fewer rows; no point lies in the others.
    PointTarget target;
    const int top = band << kBandShift;
    const int rows = std::min(1 << kBandShift, color.height - top);
    std::uint32_t* colorRow = color.pixels + std::size_t(top) * std::size_t(color.pitch);
    std::uint16_t* depthRow =
        depth.test ? depth.target.pixels + std::size_t(top) * std::size_t(depth.target.pitch)
                   : nullptr;
    const std::size_t depthPitch = depth.test ? std::size_t(depth.target.pitch) : 0;
    for (int row = 0; row < rows; ++row) {
        target.color[row] = colorRow;
        target.depth[row] = depthRow;
        colorRow += color.pitch;
        depthRow += depthPitch;
    }
    for (int row = rows; row < (1 << kBandShift); ++row) {
        target.color[row] = nullptr;
        target.depth[row] = nullptr;
    }
    const auto mark = std::uint16_t(band);
#if defined(__x86_64__)
    if (kernel == RasterKernel::Avx2 && hasBmi2()) {
        return depth.test ? bandPointsAvx2<true>(points, bands, count, mark, target, tileShift)
                          : bandPointsAvx2<false>(points, bands, count, mark, target, tileShift);
    }
#else
    (void)kernel;
#endif
    return depth.test ? bandPointsPortable<true>(points, bands, 0, count, mark, target, tileShift)
                      : bandPointsPortable<false>(points, bands, 0, count, mark, target, tileShift);
}

namespace {

template <bool DepthTest>
void pointsInOrder(const PointSample* points, const std::uint16_t* bands, std::size_t count,
                   std::size_t readable, const ColorTarget& color, const DepthMode& depth,
                   int tileShift, std::uint64_t* bandTiles) {
    const std::size_t colorPitch = std::size_t(color.pitch);
    const std::size_t depthPitch = DepthTest ? std::size_t(depth.target.pitch) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The points of a frame are all over its planes, and each is a load and a store: the
        // pixels of a later point are asked for while this one is drawn. At the largest settings
        // a tick then takes 0.90x the processor time (one thread, median of 40 alternating
        // rounds of 10 ticks in one process).
        if (i + kPointsAhead < readable && bands[i + kPointsAhead] != kNoBand) {
            const PointSample& later = points[i + kPointsAhead];
            const std::size_t y =
                (std::size_t(bands[i + kPointsAhead]) << kBandShift) + std::size_t(later.row());
            __builtin_prefetch(&color.pixels[y * colorPitch + std::size_t(later.column())], 1);
            if constexpr (DepthTest) {
                __builtin_prefetch(
                    &depth.target.pixels[y * depthPitch + std::size_t(later.column())], 1);
            }
        }
        const std::uint16_t band = bands[i];
        if (band == kNoBand) {
            continue;
        }
        const PointSample& p = points[i];
        const std::size_t x = std::size_t(p.column());
        const std::size_t y = (std::size_t(band) << kBandShift) + std::size_t(p.row());
        bandTiles[band] |= DirtyBand::tileOf(std::uint32_t(x), tileShift);
        writePoint<DepthTest>(p, color.pixels[y * colorPitch + x],
                              DepthTest ? &depth.target.pixels[y * depthPitch + x] : nullptr);
    }
}

} // namespace

void drawPointsInOrder(const PointSample* points, const std::uint16_t* bands, std::size_t count,
                       std::size_t readable, const ColorTarget& color, const DepthMode& depth,
                       int tileShift, std::uint64_t* bandTiles) {
    if (depth.test) {
        pointsInOrder<true>(points, bands, count, readable, color, depth, tileShift, bandTiles);
    } else {
        pointsInOrder<false>(points, bands, count, readable, color, depth, tileShift, bandTiles);
    }
}

namespace {

template <class T>
void fillRowsPortable(T* pixels, int pitch, int top, int bottom, int left, int right, T value) {
    for (int y = top; y < bottom; ++y) {
        T* row = pixels + std::size_t(y) * std::size_t(pitch);
        std::fill(row + left, row + right, value);
    }
}

#if defined(__x86_64__)
// A clear writes lines that are rarely in the caches, and each store waits in the store buffer
// until its line arrives: the wider the stores, the more lines the buffer keeps coming at once.
// With AVX-512F one store fills a line of a row of a column tile in either plane.
#define D3D9SW_FILL_ROWS(suffix, attributes, Vector, bytes, set1, store)                           \
    template <class T>                                                                             \
    attributes void fillRows##suffix(T* pixels, int pitch, int top, int bottom, int left,          \
                                     int right, T value) {                                         \
        constexpr int kPerStore = int(bytes / sizeof(T));                                          \
        /* The value in every 32 bits: twice for a depth. */                                       \
        const std::uint32_t word =                                                                 \
            sizeof(T) == 4 ? std::uint32_t(value) : std::uint32_t(value) * 0x10001u;               \
        const Vector values = set1(int(word));                                                     \
        for (int y = top; y < bottom; ++y) {                                                       \
            T* row = pixels + std::size_t(y) * std::size_t(pitch);                                 \
            int x = left;                                                                          \
            for (; x + kPerStore <= right; x += kPerStore) {                                       \
                store(reinterpret_cast<Vector*>(row + x), values);                                 \
            }                                                                                      \
            std::fill(row + x, row + right, value);                                                \
        }                                                                                          \
    }
D3D9SW_FILL_ROWS(Avx2, __attribute__((target("avx2"))), __m256i, 32, _mm256_set1_epi32,
                 _mm256_storeu_si256)
D3D9SW_FILL_ROWS(Avx512, __attribute__((target("avx512f"))), __m512i, 64, _mm512_set1_epi32,
                 _mm512_storeu_si512)
#undef D3D9SW_FILL_ROWS
#endif

template <class T>
void fillRowsWith(T* pixels, int pitch, int top, int bottom, int left, int right, T value) {
#if defined(__x86_64__)
    if (processorFeatures().avx512) {
        fillRowsAvx512(pixels, pitch, top, bottom, left, right, value);
        return;
    }
    if (hasAvx2()) {
        fillRowsAvx2(pixels, pitch, top, bottom, left, right, value);
        return;
    }
#endif
    fillRowsPortable(pixels, pitch, top, bottom, left, right, value);
}

} // namespace

void fillRows(std::uint32_t* pixels, int pitch, int top, int bottom, int left, int right,
              std::uint32_t value) {
    fillRowsWith(pixels, pitch, top, bottom, left, right, value);
}

void fillRows(std::uint16_t* pixels, int pitch, int top, int bottom, int left, int right,
              std::uint16_t value) {
    fillRowsWith(pixels, pitch, top, bottom, left, right, value);
}

std::uint64_t drawPoints(const PointSample* points, const std::uint16_t* bands, std::size_t count,
                         int band, const ColorTarget& color, const DepthMode& depth,
                         int tileShift) {
    static const RasterKernel fastest = fastestRasterKernel();
    return drawPoints(points, bands, count, band, color, depth, tileShift, fastest);
}

} // namespace d3d9sw
