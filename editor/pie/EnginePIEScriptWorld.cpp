/*
 * Answers a play script's requests from the running game: it finds the actor a name stands for,
 * acquires sequences and fires events on them. Lookups are made afresh at each call and nothing is
 * cached here, so results follow the current world and level. Sequences and events both go through
 * the SequenceManager.
 */
#include "editor/pie/EnginePIEScriptWorld.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnLevel.h"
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
    // The name means the local player's actor only when that is an AARVOfflineGamePawn. With no
    // host or no such pawn the search goes on, and a dummy called Player can still match.
    if (aName == L"Player")
        if (const SequenceWorldHost* host = GetSequenceWorldHost())
        {
            AActor* pawn = host->entityActor(host->localPlayerEntityId());
            if (pawn != nullptr && pawn->IsA(AARVOfflineGamePawn::StaticClass()))
                return pawn;
        }
    // The played world's dummies only: the edited world's stand beside it.
    if (GWorld == nullptr)
        return nullptr;
    // The first dummy with the name wins; null means none was found.
    for (FActorIterator it(*GWorld); it; ++it)
        if (auto* dummy = dynamic_cast<AARVSequenceTargetDummy*>(*it); dummy != nullptr && dummy->DummyName == aName)
            return dummy;
    return nullptr;
}

// With package Arena and copy name Intro_1, a copy found there is acquired as Arena.Intro_1;
// without a level, a package or the copy, aPath is used as given.
ActionSequenceHandle EnginePIEScriptWorld::loadSequence(const std::wstring& aPath, const std::wstring& aCopyName,
                                                        AActor* aSource)
{
    // A copy already in the played world's package plays from there;
    // otherwise the manager loads the script by its path.
    if (const ULevel* level = ULevel::GetCurrent(); level != nullptr && level->Package != nullptr)
        if (UObject::StaticFindObject(USequence::StaticClass(), level->Package, FName(aCopyName.c_str())) != nullptr)
            return SequenceManager::GetInstance().acquireSequence(level->Package->GetName() + L"." + aCopyName,
                                                                  aSource);
    return SequenceManager::GetInstance().acquireSequence(aPath, aSource);
}

void EnginePIEScriptWorld::activateEvent(ActionSequenceRef& aRef, std::int32_t aKind)
{
    SequenceManager::GetInstance().activateEvent(aRef, aKind, 0);
}
