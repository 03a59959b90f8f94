#include "platform/engine/UnActorComponent.h"

#include "platform/engine/UnActor.h"

void UActorComponent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Owner);
}
