#pragma once
// The whole X screen, taken with xwd, as width x height pixels of 0x00RRGGBB.

#include <cstdint>
#include <vector>

// False when xwd could not be run or its output was not understood.
bool takeXwdScreenshot(int& width, int& height, std::vector<std::uint32_t>& pixels);
