#pragma once

#include "platform/d3d9/IUnknown.h"

// A surface; the system only creates depth-stencil surfaces and hands them back to the device.
class IDirect3DSurface9 : public IUnknown {};
