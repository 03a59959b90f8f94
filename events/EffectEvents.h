// Plain events of an entity's effect set, delivered at once with the owning
// entity's id as subject. The entry belongs to the effect set and is valid
// during the delivery only.
#pragma once

class EffectInstance;

// User data was stored on an effect instance.
struct Event_Effect_EffectWithUserDataApplied
{
    EffectInstance* mEffect = nullptr;
};

// An instance that carries user data is being removed (before it is freed).
struct Event_Effect_EffectWithUserDataRemoved
{
    EffectInstance* mEffect = nullptr;
};
