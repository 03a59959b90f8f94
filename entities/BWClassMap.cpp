/*
 * Finds the resource manager and the entity manager's description map, opens the definitions
 * section and parses it into that map. Each refused step ends in one helper, which reports the
 * failure and gives the false that the caller returns. The overload without arguments only looks
 * up the process's resource manager and hands over to the other.
 */
#include "entities/BWClassMap.h"

#include "common/DRXLog.h"
#include "entities/GameEntityManager.h"
#include "net/EntityDescriptionMap.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/server/BWResource.h"

#include <string>

namespace
{
    bool Refuse(const std::string& aReason)
    {
        DRX_LOG_ERROR(DRX::Log::common(), "Entity definitions not loaded: " << aReason);
        appMsgf("BWClassMap::InitEntityClassTable:  unable to load entities.xml!");
        checkMsg(false, "FALSE");
        return false;
    }
}

bool BWClassMap::InitEntityClassTable()
{
    const BWResource* resources = BWResource::instance();
    if (resources == nullptr)
        return Refuse("the resource manager is not set up ([Editor.EditorEngine] BWResDirectory)");
    return InitEntityClassTable(*resources);
}

bool BWClassMap::InitEntityClassTable(const BWResource& aResources)
{
    EntityDescriptionMap* descriptions = GameEntityManager::GetInstance().getEntityDescriptionMap();
    if (descriptions == nullptr)
        return Refuse("the entity manager is shutting down");
    // Filled by whichever step fails, openSection or parse, and passed on as the logged reason.
    std::string error;
    const DataSectionPtr section = aResources.openSection(EntityDescriptionMap::EntitiesFile, error);
    if (!section)
        return Refuse(error);
    if (!descriptions->parse(section, aResources, error))
        return Refuse(error);
    return true;
}
