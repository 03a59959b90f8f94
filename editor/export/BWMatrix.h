// The server platform's 4 x 4 matrices for chunk model and cover-node
// transforms: row vectors (p' = p M), so M = A B applies A first. Each
// rotation is the yaw-pitch-roll rotation with only its one angle non-zero,
// in the platform's left-handed y-up frame: a positive yaw turns +x towards
// -z, a positive pitch +y towards +z, a positive roll +x towards +y.
// Plain arithmetic on FMatrix; any thread.
#pragma once

#include "platform/engine/UnMath.h"

namespace BWMatrix
{
    FMatrix Scaling(float aX, float aY, float aZ);
    FMatrix RotationX(float aRadians);
    FMatrix RotationY(float aRadians);
    FMatrix RotationZ(float aRadians);
}
