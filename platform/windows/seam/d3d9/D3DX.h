#pragma once
// On Windows the D3DX types are the SDK's own. The two matrix functions the system calls
// are ours on Windows too (platform/d3d9/D3DX.cpp): d3dx9's DLL is not part of Windows.
#include <d3dx9math.h>
