#include "platform/engine/UnWorld.h"

#include "platform/engine/UnLog.h"

UWorld* GWorld = nullptr;

void UWorld::NotifyReceivedText(UNetConnectionBase* aConnection, const FString& aText)
{
    static_cast<void>(aConnection);
    debugf("DevNet", "Received: %s", appToUTF8(aText).c_str());
}

void UWorld::TickNetDriver(float aDeltaTime)
{
    if (NetDriver != nullptr)
        NetDriver->TickDispatch(aDeltaTime);
}

void UWorld::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, NetDriver);
}
