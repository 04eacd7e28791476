#pragma once
// Memory for the device's large planes (the back buffer and depth planes), mapped apart from
// the heap and, where the system grants them on request (transparent huge pages in "madvise"
// mode, Debian's default), in pages of 2 MB. A frame touches rows 5 KB apart all over a
// 1280 x 1024 plane: in 4 KB pages nearly every row of a band is a page of its own, and the
// address translations the processor misses made refilling the drawn tiles cost about twice
// what it does in large pages.

#include <cstddef>

namespace d3d9sw {

class PlaneMemory {
public:
    PlaneMemory() = default;
    // Zero-filled memory of at least `bytes`; empty (data() null) when it cannot be had.
    static PlaneMemory allocate(std::size_t bytes);
    ~PlaneMemory();
    PlaneMemory(PlaneMemory&& other) noexcept;
    PlaneMemory& operator=(PlaneMemory&& other) noexcept;
    PlaneMemory(const PlaneMemory&) = delete;
    PlaneMemory& operator=(const PlaneMemory&) = delete;

    template <class T> T* as() const { return static_cast<T*>(base); }
    explicit operator bool() const { return base != nullptr; }

private:
    PlaneMemory(void* base, std::size_t length) : base(base), length(length) {}
    void* base = nullptr;
    std::size_t length = 0;
};

} // namespace d3d9sw
