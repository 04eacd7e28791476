#pragma once
// On Windows Direct3D 9 is the SDK's own (d3d9.dll).
#include <d3d9.h>
