// The world's movement parameters as the server sends them: the speeds of
// every gait in metres per second, gravity in metres per second squared and
// the jump speed in metres per second. Plain values; the world constants
// (owned above the entity model) keep the current ones and hand them out
// through GameEntityServices.
#pragma once

struct WorldMovementConstants
{
    float runSpeed = 0.0f;
    float sidewaysRunSpeed = 0.0f;
    float backwardRunSpeed = 0.0f;
    float walkSpeed = 0.0f;
    float sidewaysWalkSpeed = 0.0f;
    float backwardsWalkSpeed = 0.0f;
    float crouchRunSpeed = 0.0f;
    float sidewaysCrouchRunSpeed = 0.0f;
    float backwardsCrouchRunSpeed = 0.0f;
    float crouchWalkSpeed = 0.0f;
    float sidewaysCrouchWalkSpeed = 0.0f;
    float backwardsCrouchWalkSpeed = 0.0f;
    float swimSpeed = 0.0f;
    float sidewaysSwimSpeed = 0.0f;
    float backwardsSwimSpeed = 0.0f;
    float gravity = 0.0f;
    float jumpSpeed = 0.0f;
};
