#include "platform/d3d9/backend/PlaneMemory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace d3d9sw {
namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

std::size_t roundUp(std::size_t value, std::size_t unit) {
    return (value + unit - 1) / unit * unit;
}

} // namespace

PlaneMemory PlaneMemory::allocate(std::size_t bytes) {
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t length = roundUp(bytes == 0 ? 1 : bytes, page);
    if (length < bytes || length > std::size_t(-1) - kLargePage) {
        return {}; // no such size
    }
    if (length < kLargePage) {
        // Too small for a large page: as the heap would give it.
        void* mapped =
            mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return mapped == MAP_FAILED ? PlaneMemory{} : PlaneMemory{mapped, length};
    }
    // Large pages need addresses on a 2 MB boundary: map a large page more than needed and
    // give back what lies before the first boundary and after the end.
    const std::size_t reach = length + kLargePage;
    void* mapped = mmap(nullptr, reach, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return {};
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = roundUp(start, kLargePage);
    if (aligned > start) {
        munmap(mapped, aligned - start);
    }
    const std::uintptr_t end = aligned + length;
    if (start + reach > end) {
        munmap(reinterpret_cast<void*>(end), start + reach - end);
    }
    void* base = reinterpret_cast<void*>(aligned);
    // Only a request: where large pages are off the plane stays in small ones.
    madvise(base, length, MADV_HUGEPAGE);
    return PlaneMemory{base, length};
}

PlaneMemory::~PlaneMemory() {
    if (base != nullptr) {
        munmap(base, length);
    }
}

PlaneMemory::PlaneMemory(PlaneMemory&& other) noexcept
    : base(std::exchange(other.base, nullptr)), length(std::exchange(other.length, 0)) {}

PlaneMemory& PlaneMemory::operator=(PlaneMemory&& other) noexcept {
    if (this != &other) {
        if (base != nullptr) {
            munmap(base, length);
        }
        base = std::exchange(other.base, nullptr);
        length = std::exchange(other.length, 0);
    }
    return *this;
}

} // namespace d3d9sw
