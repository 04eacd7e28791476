#pragma once
// The D3DX helpers the system uses: a vector, a matrix and two left-handed view matrices.

#include "platform/d3d9/D3D9Types.h"

struct D3DXVECTOR3 : public D3DVECTOR {
    D3DXVECTOR3() : D3DVECTOR{0.0f, 0.0f, 0.0f} {}
    D3DXVECTOR3(float x, float y, float z) : D3DVECTOR{x, y, z} {}
};

struct D3DXMATRIX : public D3DMATRIX {
    D3DXMATRIX() : D3DMATRIX{} {}
    float& operator()(UINT row, UINT column) { return m[row][column]; }
    float operator()(UINT row, UINT column) const { return m[row][column]; }
};

// Declared with C linkage, as the SDK declares them: the program finds these two by the SDK's
// names on both builds (on Windows they are ours too, as d3dx9's DLL is not part of Windows).
extern "C" {
// A view matrix for a camera at pEye looking at pAt, with pUp giving the up direction.
D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye,
                                      const D3DXVECTOR3* pAt, const D3DXVECTOR3* pUp);

// A perspective projection with vertical field of view fovy (radians), aspect = width / height,
// depth mapped from zn to 0 and from zf to 1.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fovy, float Aspect, float zn,
                                              float zf);
}
