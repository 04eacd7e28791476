/*
 * Builds and multiplies 4x4 matrices and derives the matrix for normals from the cofactors of the
 * upper 3x3.
 */
#include "platform/d3d9/backend/MatrixMath.h"

namespace d3d9sw {

D3DMATRIX identityMatrix() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) {
        m.m[i][i] = 1.0f;
    }
    return m;
}

// With row vectors the product applies a first, then b, so swapping the arguments changes the
// result.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[i][k] * b.m[k][j];
            }
            r.m[i][j] = sum;
        }
    }
    return r;
}

// (M^-1)^T is the cofactor matrix divided by the determinant.
void normalMatrixOf(const D3DMATRIX& matrix, float out[3][3]) {
    const auto& m = matrix.m;
    float cofactor[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The cyclic indices carry the cofactor's sign: i = 0, j = 1 takes rows 1, 2 and
            // columns 2, 0, giving m[1][2] * m[2][0] - m[1][0] * m[2][2].
            const int r0 = (i + 1) % 3, r1 = (i + 2) % 3;
            const int c0 = (j + 1) % 3, c1 = (j + 2) % 3;
            cofactor[i][j] = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
        }
    }
    // Expanding along the first row reuses the cofactors above.
    const float determinant =
        m[0][0] * cofactor[0][0] + m[0][1] * cofactor[0][1] + m[0][2] * cofactor[0][2];
    const float inverse = determinant != 0.0f ? 1.0f / determinant : 0.0f;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out[i][j] = cofactor[i][j] * inverse;
        }
    }
}

} // namespace d3d9sw
