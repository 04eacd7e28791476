#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/BoundingBox.h"
#include "math/Vector3.h"
#include "platform/d3d9/IDirect3DDevice9.h"

// Which lights shine on each draw, on a device that may enable only so many at once.
//
// While there are no more lights than the device allows, a light is set and enabled at its own
// index when it is set up and stays on, and a draw is one DrawPrimitive: the calls are those of a
// device without a limit. With more lights, the device's first MaxActiveLights indices are slots:
// before each draw, every light that reaches what is drawn is put in a slot (SetLight), in place
// of one that does not, and a slot once enabled stays on. A light in a slot that the draw does not
// need either gives it nothing (it is out of range) or is a light that truly reaches it. Where more
// lights reach a draw than there are slots, it is drawn in runs of its primitives, each with the
// lights that reach that run. A light gives nothing beyond its range, so the picture is the one
// every light would give, but where more lights than slots reach one place (the nearest shine).
//
// Enables never change after a slot is first filled, so the device never has more lights on than
// it allows, in whatever order it applies the calls, and its lighting keeps one light count.
class LightBudget {
public:
    // As many lights as the platform's index can name: every light is enabled as it is set up.
    static constexpr DWORD anyNumber = 0xFFFFFFFFu;

    // Where a draw's vertex positions are: vertex i's at first + i * stride bytes.
    struct Positions {
        const void* first;
        std::size_t stride;

        const Vector3& operator[](std::size_t i) const {
            return *reinterpret_cast<const Vector3*>(static_cast<const unsigned char*>(first) +
                                                     i * stride);
        }
    };

    LightBudget() = default;
    LightBudget(const LightBudget&) = delete;
    LightBudget& operator=(const LightBudget&) = delete;

    // The most lights the device enables at once (its MaxActiveLights).
    void allow(DWORD maxActiveLights);
    DWORD getMaxActiveLights() const { return maxActive; }

    // Makes room for one more light and returns its place. Called when a light is made, so that
    // no frame allocates.
    int addLight();
    // Makes room for draws of up to `primitives` primitives, for the same reason.
    void reserveForDraws(UINT primitives);

    // The light in `place`, with the device's index `index`, set up for the frame: SetLight and
    // LightEnable while every light fits; else kept, and given to its slot if it has one.
    void setUp(IDirect3DDevice9* device, int place, DWORD index, const D3DLIGHT9& light);

    // Draws `primitives` primitives of a point or triangle list from vertex 0 of the bound stream,
    // whose vertices lie at `positions`: DrawPrimitive(type, 0, primitives) while every light
    // fits, else as the class comment says.
    void draw(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, UINT primitives,
              Positions positions);

    bool limited() const { return entries.size() > maxActive; }
    int lightCount() const { return static_cast<int>(entries.size()); }
    // Runs drawn so far that more lights reach than the device allows, so that the farthest of
    // them were left off.
    long getCrowdedRuns() const { return crowdedRuns; }

private:
    struct Entry {
        DWORD index = 0;
        D3DLIGHT9 light{};
        Vector3 position;
        float reachSquared = 0.0f;
        bool setUp = false;   // set up at least once; from then on it may shine
        bool enabled = false; // enabled at its own index, while every light fitted
        bool wanted = false;  // scratch of drawRun
        int slot = -1;        // the slot that holds it
    };
    struct Slot {
        int place = -1; // the light it holds
        bool enabled = false;
    };
    // Sets of the lights that reach a draw (its candidates), one bit each.
    using Bits = std::vector<std::uint64_t>;
    // The candidates, one array per value, so that many are tested in one loop.
    struct Candidates {
        std::vector<float> x, y, z, reachSquared;
        std::vector<int> place;

        std::size_t size() const { return place.size(); }
        std::size_t words() const { return (place.size() + 63) / 64; }
    };
    struct Nearest {
        float distance;
        std::size_t candidate;
    };
    // The state of one draw cut into runs.
    struct Split;

    bool reaches(const Entry& entry, const BoundingBox& box) const;
    void gatherCandidates(const BoundingBox& box);
    void drawRuns(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, UINT primitives,
                  UINT perPrimitive, Positions positions);
    // Takes the blocks [first, end) of the split, whose candidates lie on the list from
    // `listBegin` on; see drawRuns.
    void takeBlocks(Split& split, UINT first, UINT end, std::size_t listBegin, std::size_t listEnd);
    // Takes primitives from p on, whose lights are those in unitSet, into the split's run.
    void takeUnit(Split& split, UINT p);
    // Puts the candidates in `set` in slots, then draws the primitives.
    void drawRun(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, UINT first, UINT count,
                 UINT perPrimitive, const Bits& set);
    // Keeps in `set` only the device's number of its lights, those nearest to `p`.
    void keepNearest(const Vector3& p, Bits& set);
    // Gives slot s the light in `place`; on failure empties the slot and turns it off.
    void fillSlot(IDirect3DDevice9* device, std::size_t s, int place);

    DWORD maxActive = anyNumber;
    long crowdedRuns = 0;
    std::vector<Entry> entries;
    std::vector<Slot> slots; // as many as the device allows, at most one a light
    bool slotsInUse = false; // the lights enabled while every light fitted are off
    // Scratch of the draws, sized when a light or a drawing object is made.
    Candidates candidates;
    std::vector<Nearest> nearest;
    Bits runSet;
    Bits unitSet;
    std::vector<BoundingBox> blockBoxes;
    // Lists of candidates, one above the other for the blocks being split, each entry a
    // candidate and whether it reaches every point of its blocks.
    std::vector<std::uint32_t> lists;
    std::vector<std::uint8_t> listCovers;
};
