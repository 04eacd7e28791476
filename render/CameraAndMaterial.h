#pragma once

#include "platform/d3d9/D3DX.h"
#include "platform/d3d9/IDirect3DDevice9.h"

// The view of a frame: a camera circling the origin at a fixed height, one radian every 200
// frames, looking at the origin with y up, through a fixed square perspective.

// Where the camera stands in the frame with the given count of frames drawn before it.
D3DXVECTOR3 cameraEye(int frameCount);

// Sets the view and projection transforms for the frame with the given count.
void setCamera(IDirect3DDevice9* device, int frameCount);

// Sets the one white material everything is drawn with (diffuse and ambient white, the rest 0).
void setMaterial(IDirect3DDevice9* device);
