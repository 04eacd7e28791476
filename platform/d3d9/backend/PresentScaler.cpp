#include "platform/d3d9/backend/PresentScaler.h"

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>

#include "platform/d3d9/backend/ProcessorFeatures.h"
#endif

namespace d3d9sw {
namespace {

constexpr int kRowsPerJob = 32;
// Window pixels a copying thread is worth waking for, of the threads the frame uses: about a
// millisecond of copying.
constexpr long kPixelsPerParticipant = 1L << 20;

// The source index whose centre is nearest to the centre of destination index i.
int nearestSource(int i, int destinationSize, int sourceSize) {
    return int((2 * std::int64_t(i) + 1) * sourceSize / (2 * std::int64_t(destinationSize)));
}

// first[s], for s in [0, sourceSize]: the first destination index that shows source index s or
// a later one (destinationSize when none does). sources is nondecreasing, so the destination
// indices that show [l, r) are exactly [first[l], first[r]).
void firstShowing(const std::vector<int>& sources, int sourceSize, std::vector<int>& first) {
    std::size_t i = 0;
    for (int s = 0; s <= sourceSize; ++s) {
        while (i < sources.size() && sources[i] < s) {
            ++i;
        }
        first[std::size_t(s)] = int(i);
    }
}

#if defined(__SSE2__)
// Where each source pixel shows in exactly Repeat window columns, four source pixels loaded at
// once make 4 * Repeat window pixels by shuffles, not a table look-up and a load for each window
// pixel. Writes the groups of window columns from x, a multiple of 4 * Repeat, while a whole
// group fits before right, and returns the column after them. The source is walked by a
// pointer: a division by a repeat only known at run time, once per group, took a third of the
// copy's time.
template <int Repeat>
int writeRepeated(const std::uint32_t* from, int x, int right, std::uint32_t* to, int rows,
                  int pitch) {
    constexpr int kGroup = 4 * Repeat;
    const std::uint32_t* source = from + x / Repeat;
    for (; x + kGroup <= right; x += kGroup, source += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        __m128i v[Repeat];
        if constexpr (Repeat == 2) {
            v[0] = _mm_unpacklo_epi32(s, s);
            v[1] = _mm_unpackhi_epi32(s, s);
        } else {
            v[0] = _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 0, 0));
            v[1] = _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 2, 1, 1));
            v[2] = _mm_shuffle_epi32(s, _MM_SHUFFLE(3, 3, 3, 2));
        }
        std::uint32_t* row = to + x;
        for (int k = 0; k < rows; ++k, row += pitch) {
            for (int j = 0; j < Repeat; ++j) {
                _mm_stream_si128(reinterpret_cast<__m128i*>(row) + j, v[j]);
            }
        }
    }
    return x;
}
#endif

#if defined(__x86_64__)
// The source pixel of each of the 16 lanes of the Repeat registers that sixteen source pixels
// make: lane i of register k shows pixel (16 k + i) / Repeat.
template <int Repeat> struct RepeatOrder {
    alignas(64) std::int32_t lanes[Repeat][16];
    constexpr RepeatOrder() : lanes{} {
        for (int k = 0; k < Repeat; ++k) {
            for (int i = 0; i < 16; ++i) {
                lanes[k][i] = (16 * k + i) / Repeat;
            }
        }
    }
};
template <int Repeat> constexpr RepeatOrder<Repeat> kRepeatOrder{};

// As writeRepeated, sixteen source pixels at a time, each store a whole line of the window's
// row: x a multiple of 16 * Repeat, to + x on a line's boundary.
template <int Repeat>
__attribute__((target("avx512f"))) int writeRepeatedAvx512(const std::uint32_t* from, int x,
                                                           int right, std::uint32_t* to, int rows,
                                                           int pitch) {
    constexpr int kGroup = 16 * Repeat;
    __m512i order[Repeat];
    for (int k = 0; k < Repeat; ++k) {
        order[k] = _mm512_load_si512(kRepeatOrder<Repeat>.lanes[k]);
    }
    const std::uint32_t* source = from + x / Repeat;
    for (; x + kGroup <= right; x += kGroup, source += 16) {
        const __m512i s = _mm512_loadu_si512(source);
        __m512i v[Repeat];
        for (int k = 0; k < Repeat; ++k) {
            // Every lane taken, as the plain permute does; GCC 12's plain form reads a vector it
            // leaves undefined, which -Werror=maybe-uninitialized refuses.
            v[k] = _mm512_mask_permutexvar_epi32(s, 0xFFFF, order[k], s);
        }
        std::uint32_t* row = to + x;
        for (int k = 0; k < rows; ++k, row += pitch) {
            for (int j = 0; j < Repeat; ++j) {
                _mm512_stream_si512(reinterpret_cast<__m512i*>(row) + j, v[j]);
            }
        }
    }
    return x;
}
#endif

// Writes window columns [left, right) of rows rows, the first at to, pitch pixels apart, as
// from (a source row) shows there through columns. Nothing here reads the window's pixels
// again, and a 4K frame is larger than the processor's caches: stores that bypass the caches do
// not read each line in before they write it. In -root on a 3840 x 2160 screen at the largest
// settings they cost 0.95x the processor time of plain stores.
void writeScaled(const std::uint32_t* from, const int* columns, int repeat, int left, int right,
                 std::uint32_t* to, int rows, int pitch) {
    (void)repeat; // only the SSE2 loop below has a use for it
    int x = left;
    auto one = [&](int column) {
        const std::uint32_t v = from[columns[column]];
        for (int k = 0; k < rows; ++k) {
            to[std::size_t(k) * std::size_t(pitch) + std::size_t(column)] = v;
        }
    };
#if defined(__SSE2__)
    const bool aligned = reinterpret_cast<std::uintptr_t>(to) % 16 == 0 && pitch % 4 == 0;
    if (aligned) {
        if (repeat == 2 || repeat == 3) {
            for (; x < right && x % (4 * repeat) != 0; ++x) {
                one(x);
            }
#if defined(__x86_64__)
            // With AVX-512F, from the first column on a line's boundary on, one store writes a
            // whole line.
            if (processorFeatures().avx512 && reinterpret_cast<std::uintptr_t>(to) % 64 == 0 &&
                pitch % 16 == 0) {
                const int wide = 16 * repeat;
                const int start = std::min(right, (x + wide - 1) / wide * wide);
                x = repeat == 2 ? writeRepeated<2>(from, x, start, to, rows, pitch)
                                : writeRepeated<3>(from, x, start, to, rows, pitch);
                x = repeat == 2 ? writeRepeatedAvx512<2>(from, x, right, to, rows, pitch)
                                : writeRepeatedAvx512<3>(from, x, right, to, rows, pitch);
            }
#endif
            x = repeat == 2 ? writeRepeated<2>(from, x, right, to, rows, pitch)
                            : writeRepeated<3>(from, x, right, to, rows, pitch);
        }
        for (; x < right && x % 4 != 0; ++x) {
            one(x);
        }
        for (; x + 4 <= right; x += 4) {
            const __m128i v = _mm_setr_epi32(int(from[columns[x]]), int(from[columns[x + 1]]),
                                             int(from[columns[x + 2]]), int(from[columns[x + 3]]));
            for (int k = 0; k < rows; ++k) {
                _mm_stream_si128(
                    reinterpret_cast<__m128i*>(to + std::size_t(k) * std::size_t(pitch) + x), v);
            }
        }
    }
#endif
    for (; x < right; ++x) {
        one(x);
    }
}

} // namespace

bool PresentScaler::resize(const ColorTarget& source, int newWidth, int newHeight) {
    if (newWidth == width && newHeight == height && source.width == sourceWidth &&
        source.height == sourceHeight) {
        return true;
    }
    held = false;
    // At most as many changed rectangles as a frame of the source names (half the tiles of
    // each band), and each cut into pieces of kRowsPerJob rows: at most as many pieces more as
    // rectangles side by side (half the tiles) times the window's pieces of rows.
    const int bands = (source.height + (1 << kBandShift) - 1) >> kBandShift;
    const std::size_t rects = std::size_t(bands) * (DirtyBand::kMaxTiles / 2);
    const std::size_t pieces =
        rects + std::size_t(DirtyBand::kMaxTiles / 2) * std::size_t(newHeight / kRowsPerJob + 1);
    try {
        pixels.clear();
        sourceColumns.resize(std::size_t(newWidth));
        sourceRows.resize(std::size_t(newHeight));
        firstColumns.resize(std::size_t(source.width) + 1);
        firstRows.resize(std::size_t(source.height) + 1);
        scaledRects.reserve(rects);
        jobs.reserve(pieces);
    } catch (const std::bad_alloc&) {
        width = height = 0;
        return false;
    }
    for (int x = 0; x < newWidth; ++x) {
        sourceColumns[std::size_t(x)] = nearestSource(x, newWidth, source.width);
    }
    for (int y = 0; y < newHeight; ++y) {
        sourceRows[std::size_t(y)] = nearestSource(y, newHeight, source.height);
    }
    // A window a whole multiple of the source's width shows each source column in that many
    // window columns, side by side (nearestSource then gives x / repeat).
    columnRepeat = newWidth % source.width == 0 ? newWidth / source.width : 0;
    firstShowing(sourceColumns, source.width, firstColumns);
    firstShowing(sourceRows, source.height, firstRows);
    width = newWidth;
    height = newHeight;
    sourceWidth = source.width;
    sourceHeight = source.height;
    return true;
}

void PresentScaler::copy(const ColorTarget& source, const FrameRect* rects, int count,
                         std::uint32_t* to, int pitch, WorkerPool& pool, int participants) {
    jobs.clear();
    long area = 0;
    for (int i = 0; i < count; ++i) {
        const FrameRect& r = rects[i];
        for (int top = r.top; top < r.bottom; top += kRowsPerJob) {
            jobs.push_back(FrameRect{r.left, top, r.right, std::min(r.bottom, top + kRowsPerJob)});
        }
        area += long(r.right - r.left) * long(r.bottom - r.top);
    }
    auto copyJob = [&](int job, int) {
        const FrameRect& r = jobs[std::size_t(job)];
        for (int y = r.top; y < r.bottom;) {
            // Rows y to next - 1 show the same source row: its scaled pixels are made once.
            const int sourceRow = sourceRows[std::size_t(y)];
            int next = y + 1;
            while (next < r.bottom && sourceRows[std::size_t(next)] == sourceRow) {
                ++next;
            }
            writeScaled(source.pixels + std::size_t(sourceRow) * std::size_t(source.pitch),
                        sourceColumns.data(), columnRepeat, r.left, r.right,
                        to + std::size_t(y) * std::size_t(pitch), next - y, pitch);
            y = next;
        }
#if defined(__SSE2__)
        _mm_sfence(); // the stores that bypass the caches are seen before the job is done
#endif
    };
    pool.run(int(jobs.size()), copyJob,
             int(std::min<long>(participants, 1 + area / kPixelsPerParticipant)));
}

bool PresentScaler::scale(const ColorTarget& source, int newWidth, int newHeight,
                          const WindowPixels* lent, WorkerPool& pool, int participants,
                          FrameView& frame) {
    if (newWidth == source.width && newHeight == source.height) {
        frame.pixels = source.pixels;
        frame.width = source.width;
        frame.height = source.height;
        frame.pitch = source.pitch;
        return true;
    }
    if (!resize(source, newWidth, newHeight)) {
        return false;
    }
    if (lent == nullptr && pixels.empty()) {
        try {
            // From a line's boundary on, as the wide stores want it: a line's pixels more.
            constexpr std::size_t kLine = 64 / sizeof(std::uint32_t);
            pixels.assign(std::size_t(width) * std::size_t(height) + kLine, 0u);
            const auto address = reinterpret_cast<std::uintptr_t>(pixels.data());
            ownPixels = pixels.data() + (64 - address % 64) % 64 / sizeof(std::uint32_t);
        } catch (const std::bad_alloc&) {
            return false;
        }
        held = false;
    }
    // What the pixels written to hold: the lent ones say so themselves.
    const bool holdsLast = lent != nullptr
                               ? lent->source != nullptr && lent->source == frame.source &&
                                     lent->serial + 1 == frame.serial
                               : held && heldSerial + 1 == frame.serial;
    const bool follows = holdsLast && frame.changed != nullptr &&
                         std::size_t(frame.changedCount) <= scaledRects.capacity();
    scaledRects.clear();
    if (follows) {
        for (int i = 0; i < frame.changedCount; ++i) {
            const FrameRect& r = frame.changed[i];
            const FrameRect scaled{firstColumns[std::size_t(r.left)], firstRows[std::size_t(r.top)],
                                   firstColumns[std::size_t(r.right)],
                                   firstRows[std::size_t(r.bottom)]};
            if (scaled.left < scaled.right && scaled.top < scaled.bottom) {
                scaledRects.push_back(scaled); // a window smaller than the source may skip some
            }
        }
    } else {
        scaledRects.push_back(FrameRect{0, 0, width, height});
    }
    std::uint32_t* to = lent != nullptr ? lent->pixels : ownPixels;
    const int pitch = lent != nullptr ? lent->pitch : width;
    copy(source, scaledRects.data(), int(scaledRects.size()), to, pitch, pool, participants);
    held = lent == nullptr;
    heldSerial = frame.serial;
    frame.pixels = to;
    frame.width = width;
    frame.height = height;
    frame.pitch = pitch;
    frame.changed = follows ? scaledRects.data() : nullptr;
    frame.changedCount = follows ? int(scaledRects.size()) : 0;
    return true;
}

} // namespace d3d9sw
