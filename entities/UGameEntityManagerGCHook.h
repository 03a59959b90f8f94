// UGameEntityManagerGCHook: the engine object ("ARVGAME.GameEntityManagerGCHook")
// through which the garbage collector keeps the pawns of the entities alive:
// no engine object refers to them, the entity manager does. The game entity
// manager makes one, roots it for its lifetime and unroots it at shutdown;
// the collector then reclaims it. Main thread only.
#pragma once

#include "platform/engine/UnObject.h"

class UGameEntityManagerGCHook : public UObject
{
    DECLARE_CLASS(UGameEntityManagerGCHook, UObject, CLASS_Intrinsic | CLASS_Transient, ARVGAME)

    // UObject's serialisation; then, for reference-collecting passes, the
    // references of every entity (GameEntityManager::serializeReferences).
    void Serialize(FArchive& aArchive) override;
    // UObject's references, then every entity's pawn.
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
