/*
 * Passes both of the collector's ways of gathering references on to the entity manager.
 */
#include "entities/UGameEntityManagerGCHook.h"

#include "entities/GameEntityManager.h"
#include "platform/engine/UnArchive.h"

void UGameEntityManagerGCHook::Serialize(FArchive& aArchive)
{
    Super::Serialize(aArchive);
    if (!aArchive.IsObjectReferenceCollector())
        return;
    // Only the hook the manager holds at present reports; one it has replaced or let go, but which
    // still exists, adds nothing.
    if (GameEntityManager* manager = GameEntityManager::Instance(); manager != nullptr && manager->getGCHook() == this)
        manager->serializeReferences(aArchive);
}

void UGameEntityManagerGCHook::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    if (GameEntityManager* manager = GameEntityManager::Instance(); manager != nullptr && manager->getGCHook() == this)
        manager->addReferencedObjects(aObjects);
}
