/*
 * Empty operations for the base filter, so a class that overrides none of them leaves its actor
 * unmoved; the actor is still reported to the garbage collector.
 */
#include "platform/engine/BWFilter.h"

#include "platform/engine/BigWorldEntity.h"

void UBWFilter::Input(float, std::int32_t, std::int32_t, const FVector&, const FVector&, const FRotator&, std::uint8_t)
{
}

void UBWFilter::Output(float)
{
}

void UBWFilter::Reset(float)
{
}

// Writes none of its outputs, so callers must initialise them.
void UBWFilter::GetLastInput(float&, float&, std::int32_t&, std::int32_t&, FVector&, FVector&, FRotator&,
                             std::uint8_t&)
{
}

void UBWFilter::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Entity);
}
