// EntityDescriptionMap: the entity definitions, every entity type the client
// knows with its properties and methods, and their MD5 protocol digest.
//
// parse reads "entities/entities.xml" (already opened by the caller: its
// children name the entity types, in type-id order from 0), the alias file
// "entities/defs/alias.xml" (optional), and for each type the definition
// file "entities/defs/<Type>.def" with its parents and the interfaces
// "entities/defs/interfaces/<Name>.def" it implements. A type name must be
// a plain identifier (letters, digits, "_"), since it becomes a file name.
// Any refusal (a missing or malformed file, an unknown type, a name declared
// twice, a parent cycle) fails the whole parse with a message naming the
// file and element, and the map keeps what it held before.
//
// The digest covers, per type in type-id order, its name, parent, properties
// (name, flags, type signature) and method lists (name, exposure, each
// argument's name and type signature): both sides of a connection compute
// it from the same files and log-on fails when they differ.
// Built on the game thread at start-up; read-only afterwards.
#pragma once

#include "net/EntityDescription.h"
#include "platform/server/BWResource.h"
#include "platform/server/EntityTypeIndex.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class EntityDescriptionMap : public EntityTypeIndex
{
public:
    static constexpr std::string_view EntitiesFile = "entities/entities.xml";
    static constexpr std::string_view AliasFile = "entities/defs/alias.xml";
    // 0xFFFF is the "no type" id, so at most that many types.
    static constexpr std::int32_t MaxEntityTypes = 0xFFFF;

    // Parses aEntities (the section of EntitiesFile) and the files it names
    // through aResource. False, with the reason in aError, on any refusal.
    bool parse(const DataSectionPtr& aEntities, const BWResource& aResource, std::string& aError);
    // The same through the process-wide resource manager; the reason of a
    // refusal is logged as an error.
    bool parse(const DataSectionPtr& aEntities);
    void clear();

    std::int32_t size() const { return static_cast<std::int32_t>(mDescriptions.size()); }
    // Null out of range.
    const EntityDescription* description(std::int32_t aIndex) const;
    // The description index of an entity type id, 0xFFFF when unmapped.
    std::uint16_t descriptionIndexOfType(std::uint16_t aTypeId) const;
    // The server connection's check: the type id is mapped.
    bool knowsEntityType(std::uint16_t aTypeId) const override { return descriptionIndexOfType(aTypeId) != 0xFFFF; }
    // The index of the type named aName (exact); false when unknown (an
    // empty name never is known).
    bool findTypeIndex(std::string_view aName, std::uint16_t& aIndex) const;

    void addToMD5(MD5& aDigest) const;
    MD5::Digest digest() const;

private:
    std::vector<std::unique_ptr<EntityDescription>> mDescriptions;
    std::map<std::string, std::uint16_t, std::less<>> mIndexByName;
};
