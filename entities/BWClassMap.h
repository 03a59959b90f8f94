// BWClassMap: loads the entity definitions into the game entity manager
// (making it), once at start-up, before the entity classes are registered
// and the server call bindings are made.
#pragma once

class BWResource;

class BWClassMap
{
public:
    // Reads "entities/entities.xml" and the definition files it names
    // through the process's resource manager. The client cannot run without
    // them: a missing or refused file shows "BWClassMap::InitEntityClassTable:
    //  unable to load entities.xml!", logs the reason and fails the check
    // "FALSE"; false then, and the definitions stay empty.
    static bool InitEntityClassTable();
    // The same through aResources.
    static bool InitEntityClassTable(const BWResource& aResources);
};
