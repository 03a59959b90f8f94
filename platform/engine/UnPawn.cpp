#include "platform/engine/UnPawn.h"

#include "platform/engine/UnController.h"

void APawn::Destroyed()
{
    if (Controller != nullptr)
        Controller->UnPossess();
}

void APawn::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Controller);
}
