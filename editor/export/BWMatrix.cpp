#include "editor/export/BWMatrix.h"

#include <cmath>

namespace
{
    // The rotation in the plane of axes aFrom and aTo that turns aFrom
    // towards aTo for a positive angle.
    FMatrix planeRotation(int aFrom, int aTo, float aRadians)
    {
        const float c = std::cos(aRadians);
        const float s = std::sin(aRadians);
        FMatrix matrix;
        matrix.M[aFrom][aFrom] = c;
        matrix.M[aFrom][aTo] = s;
        matrix.M[aTo][aFrom] = -s;
        matrix.M[aTo][aTo] = c;
        return matrix;
    }
}

namespace BWMatrix
{
    FMatrix Scaling(float aX, float aY, float aZ)
    {
        FMatrix matrix;
        matrix.M[0][0] = aX;
        matrix.M[1][1] = aY;
        matrix.M[2][2] = aZ;
        return matrix;
    }

    FMatrix RotationX(float aRadians)
    {
        return planeRotation(1, 2, aRadians);
    }

    FMatrix RotationY(float aRadians)
    {
        return planeRotation(2, 0, aRadians);
    }

    FMatrix RotationZ(float aRadians)
    {
        return planeRotation(0, 1, aRadians);
    }
}
