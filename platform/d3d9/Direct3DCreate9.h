#pragma once

#include "platform/d3d9/IDirect3D9.h"

// Creates the Direct3D object; null when SDKVersion is not D3D_SDK_VERSION or no device can be
// had. The caller owns the one reference.
IDirect3D9* Direct3DCreate9(UINT SDKVersion);

// Tests replace how Direct3DCreate9 makes its object (a recording or failing Direct3D);
// null restores the software device.
using Direct3DFactory = IDirect3D9* (*)(UINT SDKVersion);
void setDirect3DFactory(Direct3DFactory factory);
