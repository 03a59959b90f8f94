/*
 * Calls StaticClass on the entity classes for its registering effect alone; the returned classes
 * are not needed here.
 */
#include "entities/EntityEngineClasses.h"

#include "entities/BWAvatarFilter.h"
#include "entities/BWNullFilter.h"
#include "platform/engine/BigWorldEntity.h"
#include "platform/engine/BigWorldInfo.h"

void RegisterEntityEngineClasses()
{
    ABigWorldEntity::StaticClass();
    UBigWorldInfo::StaticClass();
    UBWFilter::StaticClass();
    UBWNullFilter::StaticClass();
    UBWAvatarFilter::StaticClass();
}
