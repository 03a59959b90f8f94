#include "platform/engine/UnNetDriver.h"

UNetDriver::~UNetDriver()
{
    Destroy();
}

void UNetDriver::Destroy()
{
    if (mDestroyed)
        return;
    mDestroyed = true;
    if (ServerConnection != nullptr)
        ServerConnection->Detach();
    // A connection that failed to detach itself (a class of its own) is
    // forgotten here, so it cannot reach this driver afterwards.
    if (ServerConnection != nullptr)
    {
        ServerConnection->Driver = nullptr;
        ServerConnection = nullptr;
    }
    CloseServerConnection();
}

void UNetDriver::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, ServerConnection);
}
