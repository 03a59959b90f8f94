// EntityTypeIndex: which entity types the client knows. The server
// connection asks it before it passes on a server's message that creates an
// entity, and drops one of a type outside it. The program installs its
// entity definitions (ServerConnection::setEntityDescriptions); read on the
// game thread.
#pragma once

#include <cstdint>

class EntityTypeIndex
{
public:
    virtual ~EntityTypeIndex() = default;
    // aTypeId: an entity type id as the server sends it.
    virtual bool knowsEntityType(std::uint16_t aTypeId) const = 0;
};
