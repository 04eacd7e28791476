#pragma once
// The basic types and handles of the window system, as the system's code names them.
// Sizes follow the platform's ABI where the system relies on them: DWORD and UINT are 32 bits,
// WPARAM, LPARAM and LRESULT are pointer sized.

#include <cstdint>

#include "platform/frame/WindowHandle.h"

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
using HRESULT = std::int32_t;
using LPCSTR = const char*;
using LPSTR = char*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Handles are opaque pointers to objects the window system owns (HWND is in WindowHandle.h).
struct ModuleObject;
using HINSTANCE = ModuleObject*;
using HANDLE = void*;

#define WINAPI
#define CALLBACK

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct POINT {
    LONG x;
    LONG y;
};

// The parts of a message parameter.
constexpr WORD LOWORD(std::uintptr_t value) {
    return static_cast<WORD>(value & 0xffff);
}
constexpr WORD HIWORD(std::uintptr_t value) {
    return static_cast<WORD>((value >> 16) & 0xffff);
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
