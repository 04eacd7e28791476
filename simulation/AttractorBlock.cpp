#include "simulation/AttractorBlock.h"

#include "simulation/ProcessorSupport.h"
#include "simulation/PullSplit.h"

void AttractorBlock::clearFrom(int first) {
    for (int j = first; j < kSize; ++j) {
        x[j] = 0.0f;
        y[j] = 0.0f;
        z[j] = 0.0f;
        mass[j] = 0.0f;
    }
}

namespace {

// The one body of the pulls, compiled into each of the two versions below, so that the compiler
// vectorises it for each version's instructions. Neither version fuses a multiply with an add,
// so both give the same results.
__attribute__((always_inline)) inline void addPulls(const AttractorBlock& block, int lanes,
                                                    const Vector3& position, float gravityFactor,
                                                    float timeStep, Vector3& total) {
    constexpr int kSize = AttractorBlock::kSize;
    const float px = position.x;
    const float py = position.y;
    const float pz = position.z;

    // Every lane of the block at once, without branches: the pulls that the angle-free split
    // covers, and a mark on the few that must go the literal way.
    alignas(16) float fx[kSize];
    alignas(16) float fy[kSize];
    alignas(16) float fz[kSize];
    alignas(16) int literal[kSize];
    for (int j = 0; j < kSize; ++j) {
        float dx = px - block.x[j];
        float dy = py - block.y[j];
        float dz = pz - block.z[j];
        float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        float pull = pullBetween(block.mass[j], gravityFactor, d, timeStep);
        Vector3 f = angleFreeFirstCase(pull, dx, dy, dz);
        int adds = pullAdds(pull);
        int angleFree = adds & angleFreeApplies(dx);
        fx[j] = angleFree ? f.x : 0.0f;
        fy[j] = angleFree ? f.y : 0.0f;
        fz[j] = angleFree ? f.z : 0.0f;
        literal[j] = adds & (angleFree ^ 1);
    }

    // Then the sums, in index order, kept in registers until the end.
    Vector3 sum = total;
    for (int j = 0; j < lanes; ++j) {
        if (literal[j] == 0) {
            sum += Vector3(fx[j], fy[j], fz[j]);
            continue;
        }
        float dx = px - block.x[j];
        float dy = py - block.y[j];
        float dz = pz - block.z[j];
        float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        sum +=
            splitPullWithAngles(pullBetween(block.mass[j], gravityFactor, d, timeStep), dx, dy, dz);
    }
    total = sum;
}

using BlockPulls = void (*)(const AttractorBlock&, int, const Vector3&, float, float, Vector3&);

void addPullsPortable(const AttractorBlock& block, int lanes, const Vector3& position,
                      float gravityFactor, float timeStep, Vector3& total) {
    addPulls(block, lanes, position, gravityFactor, timeStep, total);
}

#if defined(__x86_64__) // the attribute names an x86-64 extension
// 256-bit vectors, without FMA.
__attribute__((target("avx2"))) void addPullsAvx2(const AttractorBlock& block, int lanes,
                                                  const Vector3& position, float gravityFactor,
                                                  float timeStep, Vector3& total) {
    addPulls(block, lanes, position, gravityFactor, timeStep, total);
}
#endif

BlockPulls fastestBlockPulls() {
#if defined(__x86_64__)
    if (processorRunsAvx2()) {
        return addPullsAvx2;
    }
#endif
    return addPullsPortable;
}

} // namespace

void addBlockPulls(const AttractorBlock& block, int lanes, const Vector3& position,
                   float gravityFactor, float timeStep, Vector3& total) {
    // Chosen once: the processor does not change while the program runs.
    static const BlockPulls pulls = fastestBlockPulls();
    pulls(block, lanes, position, gravityFactor, timeStep, total);
}
