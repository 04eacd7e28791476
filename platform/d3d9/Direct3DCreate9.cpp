/*
 * Makes the Direct3D object: an installed factory gets the call with its version unchecked,
 * otherwise a matching version yields a software one, or null without memory.
 */
#include "platform/d3d9/Direct3DCreate9.h"

#include <new>

#include "platform/d3d9/SoftwareDirect3D.h"

namespace {
Direct3DFactory installedFactory = nullptr;
}

IDirect3D9* Direct3DCreate9(UINT SDKVersion) {
    if (installedFactory != nullptr) {
        return installedFactory(SDKVersion);
    }
    if (SDKVersion != D3D_SDK_VERSION) {
        return nullptr;
    }
    return new (std::nothrow) d3d9sw::SoftwareDirect3D();
}

void setDirect3DFactory(Direct3DFactory factory) {
    installedFactory = factory;
}
