#include "editor/pie/EnginePIEScriptWorld.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnWorld.h"
#include "player/AARVGameInfo.h"
#include "world/SequenceManager.h"
#include "world/SequenceWorldHost.h"

EnginePIEScriptWorld& EnginePIEScriptWorld::GetInstance()
{
    static EnginePIEScriptWorld world;
    return world;
}

AActor* EnginePIEScriptWorld::findScriptActor(const std::wstring& aName)
{
    if (aName == L"Player")
        if (const SequenceWorldHost* host = GetSequenceWorldHost())
        {
            AActor* pawn = host->entityActor(host->localPlayerEntityId());
            if (pawn != nullptr && pawn->IsA(AARVOfflineGamePawn::StaticClass()))
                return pawn;
        }
    for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
    {
        UObject* object = UObject::GetObjectAt(i);
        if (object == nullptr || !object->IsA(AARVSequenceTargetDummy::StaticClass()))
            continue;
        auto* dummy = static_cast<AARVSequenceTargetDummy*>(object);
        if (!dummy->IsPendingKill() && dummy->DummyName == aName)
            return dummy;
    }
    return nullptr;
}

ActionSequenceHandle EnginePIEScriptWorld::loadSequence(const std::wstring& aPath, const std::wstring& aCopyName,
                                                        AActor* aSource)
{
    // A copy already in the played world's package plays from there;
    // otherwise the manager loads the script by its path.
    if (GWorld != nullptr)
        if (UPackage* package = appGetOutermostPackage(GWorld))
            if (UObject::StaticFindObject(USequence::StaticClass(), package, FName(aCopyName.c_str())) != nullptr)
                return SequenceManager::GetInstance().acquireSequence(package->GetName() + L"." + aCopyName, aSource);
    return SequenceManager::GetInstance().acquireSequence(aPath, aSource);
}

void EnginePIEScriptWorld::activateEvent(ActionSequenceRef& aRef, std::int32_t aKind)
{
    SequenceManager::GetInstance().activateEvent(aRef, aKind, 0);
}
