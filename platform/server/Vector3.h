// Vector3: three floats, the server platform's positions, velocities and
// directions (metres, y up; or roll, pitch, yaw in radians). A plain value.
#pragma once

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const Vector3&) const = default;
};
