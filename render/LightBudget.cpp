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
} // namespace

int LightBudget::addLight() {
    entries.push_back(Entry{});
    candidates.reserve(entries.size());
    nearest.reserve(entries.size());
    const std::size_t words = (entries.size() + 63) / 64;
    runSet.resize(words);
    primitiveSet.resize(words);
    return static_cast<int>(entries.size()) - 1;
}

void LightBudget::setUp(IDirect3DDevice9* device, int place, DWORD index, const D3DLIGHT9& light) {
    Entry& entry = entries[static_cast<std::size_t>(place)];
    entry.index = index;
    if (SUCCEEDED(device->SetLight(index, &light))) {
        // The device keeps the values of the last SetLight it took.
        entry.position = Vector3{light.Position.x, light.Position.y, light.Position.z};
        entry.reachSquared = reachSquaredOf(light);
        entry.setUp = true;
    }
    if (!limited()) {
        entry.enabled = SUCCEEDED(device->LightEnable(index, TRUE)) || entry.enabled;
    }
}

bool LightBudget::reaches(const Entry& entry, const Vector3& p) const {
    return entry.setUp && distanceSquared(entry.position, p) <= entry.reachSquared;
}

bool LightBudget::reaches(const Entry& entry, const BoundingBox& box) const {
    return entry.setUp && box.distanceSquaredTo(entry.position) <= entry.reachSquared;
}

void LightBudget::gatherCandidates(const BoundingBox& box) {
    candidates.clear();
    if (box.empty()) {
        return;
    }
    for (std::size_t place = 0; place < entries.size(); ++place) {
        if (reaches(entries[place], box)) {
            candidates.push_back(Candidate{static_cast<int>(place), 0.0f});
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
    BoundingBox whole;
    for (std::size_t i = 0; i < std::size_t(primitives) * perPrimitive; ++i) {
        whole.include(positions[i]);
    }
    gatherCandidates(whole);
    const bool splits = type == D3DPT_POINTLIST || type == D3DPT_TRIANGLELIST;
    if (candidates.size() <= maxActive || !splits) {
        std::fill(runSet.begin(), runSet.end(), ~std::uint64_t{0});
        if (candidates.size() > maxActive) {
            // A strip or fan is never cut: its nearest lights shine.
            std::fill(primitiveSet.begin(), primitiveSet.end(), ~std::uint64_t{0});
            keepNearest(whole.centre());
            runSet = primitiveSet;
            ++crowdedRuns;
        }
        drawRun(device, type, 0, primitives, perPrimitive, runSet);
        return;
    }
    drawRuns(device, type, primitives, perPrimitive, positions);
}

std::size_t LightBudget::reachingPrimitive(UINT p, UINT perPrimitive, Positions positions) {
    std::fill(primitiveSet.begin(), primitiveSet.end(), 0);
    std::size_t count = 0;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const Entry& entry = entries[std::size_t(candidates[c].place)];
        for (UINT v = 0; v < perPrimitive; ++v) {
            if (reaches(entry, positions[std::size_t(p) * perPrimitive + v])) {
                primitiveSet[c / 64] |= std::uint64_t{1} << (c % 64);
                ++count;
                break;
            }
        }
    }
    return count;
}

// Gathers primitives into a run while the lights that reach them, together, fit the device, and
// draws the run when the next primitive needs a light it does not have. A primitive that more
// lights reach than fit (a crowded spot) starts a run with the lights nearest to it, and crowded
// primitives after it stay in that run.
void LightBudget::drawRuns(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, UINT primitives,
                           UINT perPrimitive, Positions positions) {
    const std::size_t words = (candidates.size() + 63) / 64;
    UINT runStart = 0;
    bool crowded = false;
    const auto start = [&](UINT p, std::size_t count) {
        runStart = p;
        crowded = count > maxActive;
        if (crowded) {
            keepNearest(positions[std::size_t(p) * perPrimitive]);
            ++crowdedRuns;
        }
        std::copy(primitiveSet.begin(), primitiveSet.end(), runSet.begin());
    };
    for (UINT p = 0; p < primitives; ++p) {
        const std::size_t count = reachingPrimitive(p, perPrimitive, positions);
        if (p == 0) {
            start(p, count);
            continue;
        }
        bool within = true;
        std::size_t joined = 0;
        for (std::size_t w = 0; w < words; ++w) {
            within = within && (primitiveSet[w] & ~runSet[w]) == 0;
            joined += std::size_t(std::popcount(primitiveSet[w] | runSet[w]));
        }
        if (within || (crowded && count > maxActive)) {
            continue; // its lights are on already, or it is crowded like the run
        }
        if (!crowded && count <= maxActive && joined <= maxActive) {
            for (std::size_t w = 0; w < words; ++w) {
                runSet[w] |= primitiveSet[w];
            }
            continue;
        }
        drawRun(device, type, runStart, p - runStart, perPrimitive, runSet);
        start(p, count);
    }
    drawRun(device, type, runStart, primitives - runStart, perPrimitive, runSet);
}

void LightBudget::keepNearest(const Vector3& p) {
    nearest.clear();
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        if (hasBit(primitiveSet, c)) {
            const Entry& entry = entries[std::size_t(candidates[c].place)];
            nearest.push_back(Candidate{static_cast<int>(c), distanceSquared(entry.position, p)});
        }
    }
    if (nearest.size() <= maxActive) {
        return;
    }
    // The nearest give the most light; of two as near, the lower place, so that the choice
    // depends on nothing but positions.
    const auto kept = nearest.begin() + static_cast<std::ptrdiff_t>(maxActive);
    std::partial_sort(nearest.begin(), kept, nearest.end(),
                      [](const Candidate& a, const Candidate& b) {
                          return a.distance < b.distance ||
                                 (!(b.distance < a.distance) && a.place < b.place);
                      });
    std::fill(primitiveSet.begin(), primitiveSet.end(), 0);
    for (auto it = nearest.begin(); it != kept; ++it) {
        const std::size_t c = std::size_t(it->place);
        primitiveSet[c / 64] |= std::uint64_t{1} << (c % 64);
    }
}

void LightBudget::drawRun(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, UINT first, UINT count,
                          UINT perPrimitive, const Bits& set) {
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        if (hasBit(set, c)) {
            entries[std::size_t(candidates[c].place)].wanted = true;
        }
    }
    // Off before on, so that the device never has more lights on than it allows.
    for (Entry& entry : entries) {
        if (entry.enabled && !entry.wanted) {
            entry.enabled = FAILED(device->LightEnable(entry.index, FALSE));
        }
    }
    for (Entry& entry : entries) {
        if (entry.wanted && !entry.enabled) {
            entry.enabled = SUCCEEDED(device->LightEnable(entry.index, TRUE));
        }
        entry.wanted = false;
    }
    device->DrawPrimitive(type, first * perPrimitive, count);
}
