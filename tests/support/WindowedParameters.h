#pragma once
// The presentation parameters the system asks for, as the device tests and benchmarks create
// their devices with them: a windowed X8R8G8B8 back buffer of the given size, flipped, and with
// autoDepth a 16-bit depth plane made with it.

#include "platform/d3d9/D3D9Types.h"

inline D3DPRESENT_PARAMETERS windowedParameters(UINT width, UINT height, bool autoDepth) {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
    parameters.Windowed = TRUE;
    if (autoDepth) {
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
    }
    return parameters;
}
