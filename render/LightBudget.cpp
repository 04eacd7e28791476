#include "render/LightBudget.h"

#include <algorithm>
#include <bit>

namespace {
// The device measures a light's distance in view space, where positions round differently from
// the world positions here. A light counts as reaching a little beyond its range, so that a light
// the device finds in range by a rounding is never left off; one just out of range gives nothing.
float reachSquaredOf(const D3DLIGHT9& light) {
    const float reach = light.Range * 1.001f + 0.001f;
    return reach * reach;
}

float distanceSquared(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

bool hasBit(const std::vector<std::uint64_t>& bits, std::size_t i) {
    return (bits[i / 64] >> (i % 64) & 1u) != 0;
}

void setBit(std::vector<std::uint64_t>& bits, std::size_t i) {
    bits[i / 64] |= std::uint64_t{1} << (i % 64);
}

std::size_t countOf(const std::vector<std::uint64_t>& bits, std::size_t words) {
    std::size_t count = 0;
    for (std::size_t w = 0; w < words; ++w) {
        count += std::size_t(std::popcount(bits[w]));
    }
    return count;
}

// The box around vertices [first, end): a plain minimum and maximum from the first vertex whose
// position is a number (a NaN beyond it drops out of both; the device draws no such vertex).
BoundingBox boxOf(LightBudget::Positions positions, std::size_t first, std::size_t end) {
    while (first < end && positions[first].x != positions[first].x) {
        ++first;
    }
    BoundingBox box;
    if (first == end) {
        return box;
    }
    box.include(positions[first]);
    Vector3 lo = box.lower;
    Vector3 hi = box.upper;
    for (std::size_t v = first + 1; v < end; ++v) {
        const Vector3& p = positions[v];
        lo = Vector3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = Vector3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    box.lower = lo;
    box.upper = hi;
    return box;
}

// Points and triangles are tested in blocks of this many, and blocks in halves of a range:
// where no light's range crosses a range, its primitives share one set of lights and are not
// tested one by one.
constexpr UINT blockLength = 16;
// Halving 2^32 primitives in blocks of 16 takes no more than 28 lists, one above the other.
constexpr std::size_t deepestSplit = 30;
} // namespace

void LightBudget::allow(DWORD maxActiveLights) {
    maxActive = maxActiveLights;
    slots.resize(std::min<std::size_t>(entries.size(), maxActive));
}

int LightBudget::addLight() {
    entries.push_back(Entry{});
    const std::size_t n = entries.size();
    for (auto* values : {&candidates.x, &candidates.y, &candidates.z, &candidates.reachSquared}) {
        values->reserve(n);
    }
    candidates.place.reserve(n);
    nearest.reserve(n);
    lists.reserve(n * deepestSplit);
    listCovers.reserve(n * deepestSplit);
    const std::size_t words = (n + 63) / 64;
    runSet.resize(words);
    unitSet.resize(words);
    slots.resize(std::min<std::size_t>(n, maxActive));
    return static_cast<int>(n) - 1;
}

void LightBudget::reserveForDraws(UINT primitives) {
    blockBoxes.reserve((std::size_t(primitives) + blockLength - 1) / blockLength);
}

void LightBudget::setUp(IDirect3DDevice9* device, int place, DWORD index, const D3DLIGHT9& light) {
    Entry& entry = entries[static_cast<std::size_t>(place)];
    entry.index = index;
    if (!limited()) {
        if (SUCCEEDED(device->SetLight(index, &light))) {
            // The device keeps the values of the last SetLight it took.
            entry.light = light;
            entry.setUp = true;
        }
        entry.enabled = SUCCEEDED(device->LightEnable(index, TRUE)) || entry.enabled;
    } else {
        entry.light = light;
        entry.setUp = true;
        // A light shines where it was last set up, as it would at its own index.
        if (entry.slot >= 0) {
            fillSlot(device, std::size_t(entry.slot), place);
        }
    }
    entry.position =
        Vector3{entry.light.Position.x, entry.light.Position.y, entry.light.Position.z};
    entry.reachSquared = reachSquaredOf(entry.light);
}

void LightBudget::fillSlot(IDirect3DDevice9* device, std::size_t s, int place) {
    Slot& slot = slots[s];
    Entry& entry = entries[std::size_t(place)];
    if (slot.place >= 0 && slot.place != place) {
        entries[std::size_t(slot.place)].slot = -1;
    }
    if (SUCCEEDED(device->SetLight(DWORD(s), &entry.light))) {
        slot.place = place;
        entry.slot = int(s);
        if (!slot.enabled) {
            slot.enabled = SUCCEEDED(device->LightEnable(DWORD(s), TRUE));
        }
        return;
    }
    // What the slot held is no longer kept up to date: it must not shine.
    slot.place = -1;
    entry.slot = -1;
    if (slot.enabled) {
        slot.enabled = FAILED(device->LightEnable(DWORD(s), FALSE));
    }
}

bool LightBudget::reaches(const Entry& entry, const BoundingBox& box) const {
    return entry.setUp && box.distanceSquaredTo(entry.position) <= entry.reachSquared;
}

void LightBudget::gatherCandidates(const BoundingBox& box) {
    Candidates& c = candidates;
    c.x.clear();
    c.y.clear();
    c.z.clear();
    c.reachSquared.clear();
    c.place.clear();
    if (box.empty()) {
        return;
    }
    for (std::size_t place = 0; place < entries.size(); ++place) {
        const Entry& entry = entries[place];
        if (reaches(entry, box)) {
            c.x.push_back(entry.position.x);
            c.y.push_back(entry.position.y);
            c.z.push_back(entry.position.z);
            c.reachSquared.push_back(entry.reachSquared);
            c.place.push_back(static_cast<int>(place));
        }
    }
}

void LightBudget::draw(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, UINT primitives,
                       Positions positions) {
    if (!limited()) {
        device->DrawPrimitive(type, 0, primitives);
        return;
    }
    const UINT perPrimitive = type == D3DPT_TRIANGLELIST ? 3 : 1;
    const BoundingBox whole = boxOf(positions, 0, std::size_t(primitives) * perPrimitive);
    gatherCandidates(whole);
    const bool splits = type == D3DPT_POINTLIST || type == D3DPT_TRIANGLELIST;
    if (candidates.size() <= maxActive || !splits) {
        std::fill(runSet.begin(), runSet.end(), ~std::uint64_t{0});
        if (candidates.size() > maxActive) {
            // A strip or fan is never cut: its lights nearest the middle shine.
            keepNearest(whole.centre(), runSet);
            ++crowdedRuns;
        }
        drawRun(device, type, 0, primitives, perPrimitive, runSet);
        return;
    }
    drawRuns(device, type, primitives, perPrimitive, positions);
}

struct LightBudget::Split {
    IDirect3DDevice9* device;
    D3DPRIMITIVETYPE type;
    UINT primitives;
    UINT perPrimitive;
    Positions positions;
    std::size_t words;
    UINT runStart = 0;
    bool crowded = false; // more lights reach the run's first primitive than fit
    bool started = false;
};

// Gathers primitives into a run while the lights that reach them, together, fit the device, and
// draws the run when the next primitive needs a light it does not have. A primitive that more
// lights reach than fit (a crowded spot) starts a run with the lights nearest to it, and crowded
// primitives after it stay in that run. A primitive's lights are those that reach any of its
// vertices; primitives go in blocks, and blocks in ranges, wherever they share their lights.
void LightBudget::drawRuns(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, UINT primitives,
                           UINT perPrimitive, Positions positions) {
    Split split{device, type, primitives, perPrimitive, positions, candidates.words()};
    const UINT blocks = (primitives + blockLength - 1) / blockLength;
    blockBoxes.clear();
    for (UINT b = 0; b < blocks; ++b) {
        const std::size_t first = std::size_t(b) * blockLength * perPrimitive;
        const std::size_t end =
            std::min(std::size_t(b + 1) * blockLength, std::size_t(primitives)) * perPrimitive;
        blockBoxes.push_back(boxOf(positions, first, end));
    }
    lists.clear();
    listCovers.clear();
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        lists.push_back(std::uint32_t(c));
        listCovers.push_back(0);
    }
    takeBlocks(split, 0, blocks, 0, lists.size());
    drawRun(device, type, split.runStart, primitives - split.runStart, perPrimitive, runSet);
}

void LightBudget::takeBlocks(Split& split, UINT first, UINT end, std::size_t listBegin,
                             std::size_t listEnd) {
    BoundingBox box;
    for (UINT b = first; b < end; ++b) {
        if (!blockBoxes[b].empty()) {
            box.include(blockBoxes[b].lower);
            box.include(blockBoxes[b].upper);
        }
    }
    // The lights of the parent's list that reach these blocks, and whether each reaches all of
    // them (the nearest and the farthest point of the box, axis by axis).
    const std::size_t top = lists.size();
    std::size_t covering = 0;
    if (!box.empty()) {
        const Vector3 lo = box.lower;
        const Vector3 hi = box.upper;
        for (std::size_t i = listBegin; i < listEnd; ++i) {
            const std::uint32_t c = lists[i];
            const float x = candidates.x[c], y = candidates.y[c], z = candidates.z[c];
            const float r = candidates.reachSquared[c];
            const float nx = std::max(std::max(lo.x - x, x - hi.x), 0.0f);
            const float ny = std::max(std::max(lo.y - y, y - hi.y), 0.0f);
            const float nz = std::max(std::max(lo.z - z, z - hi.z), 0.0f);
            if (nx * nx + ny * ny + nz * nz <= r) {
                const float fx = std::max(x - lo.x, hi.x - x);
                const float fy = std::max(y - lo.y, hi.y - y);
                const float fz = std::max(z - lo.z, hi.z - z);
                const bool covers = fx * fx + fy * fy + fz * fz <= r;
                lists.push_back(c);
                listCovers.push_back(covers ? 1 : 0);
                covering += covers ? 1 : 0;
            }
        }
    }
    const std::size_t reaching = lists.size() - top;
    const UINT firstPrimitive = first * blockLength;
    // No light's range crosses the blocks, or few enough lights reach them, or too many reach
    // every point of them: the lights that reach the box are then those of every point, or fit
    // the device, or crowd every point, and the points need no test of their own.
    if (reaching == covering || reaching <= maxActive || covering > maxActive) {
        std::fill_n(unitSet.begin(), split.words, 0);
        for (std::size_t i = top; i < lists.size(); ++i) {
            setBit(unitSet, lists[i]);
        }
        takeUnit(split, firstPrimitive);
    } else if (end - first > 1) {
        const UINT middle = first + (end - first) / 2;
        takeBlocks(split, first, middle, top, lists.size());
        takeBlocks(split, middle, end, top, lists.size());
    } else {
        // One block: each primitive has the lights that reach all of the block, and those whose
        // range crosses the block and reaches one of its vertices.
        const UINT last = std::min(split.primitives, firstPrimitive + blockLength);
        for (UINT p = firstPrimitive; p < last; ++p) {
            std::fill_n(unitSet.begin(), split.words, 0);
            for (std::size_t i = top; i < lists.size(); ++i) {
                const std::uint32_t c = lists[i];
                bool reached = listCovers[i] != 0;
                for (UINT v = 0; v < split.perPrimitive && !reached; ++v) {
                    const Vector3& q = split.positions[std::size_t(p) * split.perPrimitive + v];
                    const float dx = candidates.x[c] - q.x;
                    const float dy = candidates.y[c] - q.y;
                    const float dz = candidates.z[c] - q.z;
                    reached = dx * dx + dy * dy + dz * dz <= candidates.reachSquared[c];
                }
                if (reached) {
                    setBit(unitSet, c);
                }
            }
            takeUnit(split, p);
        }
    }
    lists.resize(top);
    listCovers.resize(top);
}

void LightBudget::takeUnit(Split& split, UINT p) {
    const std::size_t count = countOf(unitSet, split.words);
    if (split.started) {
        bool within = true;
        std::size_t joined = 0;
        for (std::size_t w = 0; w < split.words; ++w) {
            within = within && (unitSet[w] & ~runSet[w]) == 0;
            joined += std::size_t(std::popcount(unitSet[w] | runSet[w]));
        }
        if (within || (split.crowded && count > maxActive)) {
            return; // its lights are on already, or it is crowded like the run
        }
        if (!split.crowded && count <= maxActive && joined <= maxActive) {
            for (std::size_t w = 0; w < split.words; ++w) {
                runSet[w] |= unitSet[w];
            }
            return;
        }
        drawRun(split.device, split.type, split.runStart, p - split.runStart, split.perPrimitive,
                runSet);
    }
    split.started = true;
    split.runStart = p;
    split.crowded = count > maxActive;
    if (split.crowded) {
        keepNearest(split.positions[std::size_t(p) * split.perPrimitive], unitSet);
        ++crowdedRuns;
    }
    std::copy_n(unitSet.begin(), split.words, runSet.begin());
}

void LightBudget::keepNearest(const Vector3& p, Bits& set) {
    nearest.clear();
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        if (hasBit(set, c)) {
            const Vector3 light{candidates.x[c], candidates.y[c], candidates.z[c]};
            nearest.push_back(Nearest{distanceSquared(light, p), c});
        }
    }
    if (nearest.size() <= maxActive) {
        return;
    }
    // The nearest give the most light; of two as near, the lower place, so that the choice
    // depends on nothing but positions.
    const auto kept = nearest.begin() + static_cast<std::ptrdiff_t>(maxActive);
    std::partial_sort(nearest.begin(), kept, nearest.end(), [](const Nearest& a, const Nearest& b) {
        return a.distance < b.distance || (!(b.distance < a.distance) && a.candidate < b.candidate);
    });
    std::fill(set.begin(), set.end(), 0);
    for (auto it = nearest.begin(); it != kept; ++it) {
        set[it->candidate / 64] |= std::uint64_t{1} << (it->candidate % 64);
    }
}

void LightBudget::drawRun(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, UINT first, UINT count,
                          UINT perPrimitive, const Bits& set) {
    if (!slotsInUse) {
        // The lights enabled at their own indices while every light fitted go off for good.
        for (Entry& entry : entries) {
            if (entry.enabled) {
                entry.enabled = FAILED(device->LightEnable(entry.index, FALSE));
            }
        }
        slotsInUse = true;
    }
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        if (hasBit(set, c)) {
            entries[std::size_t(candidates.place[c])].wanted = true;
        }
    }
    // Each wanted light without a slot takes the first slot that holds no wanted light.
    std::size_t free = 0;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const int place = candidates.place[c];
        if (!hasBit(set, c) || entries[std::size_t(place)].slot >= 0) {
            continue;
        }
        while (free < slots.size() && slots[free].place >= 0 &&
               entries[std::size_t(slots[free].place)].wanted) {
            ++free;
        }
        if (free == slots.size()) {
            break;
        }
        fillSlot(device, free, place);
        ++free;
    }
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        entries[std::size_t(candidates.place[c])].wanted = false;
    }
    device->DrawPrimitive(type, first * perPrimitive, count);
}
