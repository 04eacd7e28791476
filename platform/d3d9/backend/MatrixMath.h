#pragma once
// Row-vector matrix helpers of the front end: v' = v * M.

#include "platform/d3d9/D3D9Types.h"

namespace d3d9sw {

D3DMATRIX identityMatrix();
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b);
// The matrix that carries normals along with m's upper 3x3: its inverse transposed. Zero when
// m cannot be inverted.
void normalMatrixOf(const D3DMATRIX& m, float out[3][3]);

} // namespace d3d9sw
