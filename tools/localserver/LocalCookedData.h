// LocalCookedData: the local server's cooked game data. It answers the
// client's two cooked-data requests from a folder of records:
//
//   <folder>/<category id>/Version      the category's version, decimal
//                                       (1 when the file is missing)
//   <folder>/<category id>/<key>.xml    one record, sent byte for byte
//
//   versionInfoRequest {CategoryId, Version}
//       onVersionInfo {CategoryId, RequiredUpdates 0, InvalidateAll,
//       InvalidKeys [], Version}: InvalidateAll when the client's version
//       is not the server's (it then asks for elements one by one)
//   elementDataRequest {CategoryId, Key}
//       the record as proxy data of kind 0 (int32 category, int32 key,
//       little-endian, then the record), or onCookedDataError
//       {categoryID, elementKey} when the folder has none
//
// The folder is read at every request, so BumpVersion (the program's
// --bump-cooked-version) takes effect on a running server. Records above
// MaxRecordBytes are refused. Runs on the server's thread.
#pragma once

#include "net/DataType.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class MethodDescription;
struct LocalEntity;

namespace Mercury
{
    class Bundle;
}

class LocalCookedData
{
public:
    // A record is a few kilobytes; the limit keeps a stray file off the wire.
    static constexpr std::uintmax_t MaxRecordBytes = 64 * 1024;
    // Categories 0 to 20 exist; a request for another id is answered as missing.
    static constexpr std::int32_t MaxCategoryId = 20;

    explicit LocalCookedData(std::filesystem::path aFolder) : mFolder(std::move(aFolder)) {}

    // Appends the answer when aMethod is one of the two requests of aEntity
    // (a base method); false otherwise (nothing appended).
    bool answer(Mercury::Bundle& aBundle, const LocalEntity& aEntity, const MethodDescription& aMethod,
                const DataType::PropertyTree& aRequest) const;

    std::int32_t version(std::int32_t aCategory) const;
    std::optional<std::string> record(std::int32_t aCategory, std::int32_t aKey) const;

    // The character-creation definitions' category; its record 1 lists them.
    static constexpr std::int32_t CharCreationCategory = 7;
    struct VisualGroup
    {
        std::int32_t id = 0;
        // A fixed group (VisType 1) always shows its first choice.
        bool fixed = false;
        // {ChoiceId, Component} in the record's order.
        std::vector<std::pair<std::int32_t, std::string>> choices;
    };
    struct CharDefinition
    {
        std::int32_t alignment = 0;
        std::int32_t archetype = 0;
        std::int32_t gender = 0;
        std::string bodySet;
        std::vector<VisualGroup> groups;
    };
    // The body of the definition aCharDefId ("Defs" of the creation
    // record, with its visual groups); nothing when the record lacks it.
    std::optional<CharDefinition> charDefinition(std::int32_t aCharDefId) const;

    // The items' category; a record's InventorySet names its MaxStackSize.
    static constexpr std::int32_t ItemCategory = 4;
    // A stack bigger than this is a typing error in a record.
    static constexpr std::int32_t MaxStackLimit = 10000;
    // The most of item aType one slot holds: 1 when the record lacks it.
    std::int32_t maxStack(std::int32_t aType) const;

    // Raises the version of aCategory by one (the file is replaced whole);
    // the new version, or nothing when it cannot be written.
    static std::optional<std::int32_t> BumpVersion(const std::filesystem::path& aFolder, std::int32_t aCategory,
                                                   std::string& aError);

private:
    std::filesystem::path mFolder;
};
