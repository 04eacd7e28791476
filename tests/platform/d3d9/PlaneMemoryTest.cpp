// The planes' own memory: zero-filled, usable to its last byte, large planes on the 2 MB
// boundaries large pages need, and a size that cannot be had gives nothing instead of a crash.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

#include "platform/d3d9/backend/PlaneMemory.h"

namespace {

using d3d9sw::PlaneMemory;

TEST(PlaneMemoryTest, ZeroFilledWritableAndLargePlanesOnLargePageBoundaries) {
    // A test device's plane, a 1280 x 1024 back buffer, a size just past a large page.
    for (std::size_t bytes :
         {std::size_t(64 * 64 * 4), std::size_t(1280 * 1024 * 4), (std::size_t(2) << 20) + 2}) {
        PlaneMemory memory = PlaneMemory::allocate(bytes);
        ASSERT_TRUE(memory) << bytes;
        auto* data = memory.as<std::uint8_t>();
        EXPECT_EQ(data[0], 0) << bytes;
        EXPECT_EQ(data[bytes / 2], 0) << bytes;
        EXPECT_EQ(data[bytes - 1], 0) << bytes;
        data[0] = 1;
        data[bytes - 1] = 2;
        if (bytes >= (std::size_t(2) << 20)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % (std::uintptr_t(2) << 20), 0u)
                << bytes;
        }
        // Moved, the memory goes with its new owner and is freed once.
        PlaneMemory moved = std::move(memory);
        EXPECT_FALSE(memory);
        EXPECT_EQ(moved.as<std::uint8_t>()[bytes - 1], 2);
    }
    EXPECT_FALSE(PlaneMemory::allocate(std::numeric_limits<std::size_t>::max() - 100));
    EXPECT_FALSE(PlaneMemory::allocate(std::size_t(1) << 62));
}

} // namespace
