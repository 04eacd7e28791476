#include "platform/d3d9/D3DX.h"

#include <cmath>

namespace {

struct Axis {
    float x, y, z;
};

Axis normalised(Axis a) {
    const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    if (length == 0.0f) {
        return a;
    }
    return {a.x / length, a.y / length, a.z / length};
}

Axis cross(Axis a, Axis b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(Axis a, const D3DXVECTOR3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

// zaxis = normal(At - Eye), xaxis = normal(cross(Up, zaxis)), yaxis = cross(zaxis, xaxis); the
// axes are the matrix's columns and the last row moves the eye to the origin.
D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye,
                                      const D3DXVECTOR3* pAt, const D3DXVECTOR3* pUp) {
    if (pOut == nullptr || pEye == nullptr || pAt == nullptr || pUp == nullptr) {
        return nullptr;
    }
    const Axis z = normalised({pAt->x - pEye->x, pAt->y - pEye->y, pAt->z - pEye->z});
    const Axis x = normalised(cross({pUp->x, pUp->y, pUp->z}, z));
    const Axis y = cross(z, x);
    D3DXMATRIX& m = *pOut;
    m(0, 0) = x.x;
    m(0, 1) = y.x;
    m(0, 2) = z.x;
    m(0, 3) = 0.0f;
    m(1, 0) = x.y;
    m(1, 1) = y.y;
    m(1, 2) = z.y;
    m(1, 3) = 0.0f;
    m(2, 0) = x.z;
    m(2, 1) = y.z;
    m(2, 2) = z.z;
    m(2, 3) = 0.0f;
    m(3, 0) = -dot(x, *pEye);
    m(3, 1) = -dot(y, *pEye);
    m(3, 2) = -dot(z, *pEye);
    m(3, 3) = 1.0f;
    return pOut;
}

// yScale = cot(fovy / 2), xScale = yScale / Aspect; z is mapped to zf (z - zn) / (z (zf - zn)).
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fovy, float Aspect, float zn,
                                              float zf) {
    if (pOut == nullptr) {
        return nullptr;
    }
    const float yScale = 1.0f / std::tan(fovy / 2.0f);
    const float xScale = yScale / Aspect;
    // Every element is written: the SDK's D3DXMATRIX leaves its elements as they were.
    D3DXMATRIX& m = *pOut;
    for (UINT row = 0; row < 4; ++row) {
        for (UINT column = 0; column < 4; ++column) {
            m(row, column) = 0.0f;
        }
    }
    m(0, 0) = xScale;
    m(1, 1) = yScale;
    m(2, 2) = zf / (zf - zn);
    m(2, 3) = 1.0f;
    m(3, 2) = -zn * zf / (zf - zn);
    return pOut;
}
