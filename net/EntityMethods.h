// EntityMethods: one method list (client, base or cell) of an entity type,
// in declaration order, with the numbering of its exposed methods on the
// wire.
//
// The exposed index of a method is its position among the list's exposed
// methods. With n exposed methods, first = 62 - (n + 192) / 255 (62 up to 62
// methods); index i below first travels as message id i alone, any other as
// message id first + (i - first) / 256 followed by the sub-index byte
// (i - first) % 256. A list holds at most MaxExposedMethods exposed methods,
// the most whose ids stay within 0..62. Method objects never move once the
// list is finished, so callers may keep pointers to them.
#pragma once

#include "net/MethodDescription.h"
#include "platform/server/BinaryIStream.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

class EntityMethods
{
public:
    static constexpr std::int32_t MaxExposedMethods = 15872;

    // The first message id that is followed by a sub-index byte.
    static std::int32_t firstSubIndexedId(std::int32_t aExposedCount);

    EntityMethods() = default;
    // The exposed table points into the list: a list is moved, never copied.
    EntityMethods(const EntityMethods&) = delete;
    EntityMethods& operator=(const EntityMethods&) = delete;
    EntityMethods(EntityMethods&&) = default;
    EntityMethods& operator=(EntityMethods&&) = default;

    const MethodDescription* find(std::string_view aName) const;
    std::int32_t size() const { return static_cast<std::int32_t>(mMethods.size()); }
    // Declaration order; null out of range.
    const MethodDescription* method(std::int32_t aIndex) const;
    std::int32_t exposedCount() const { return mExposedCount; }
    // The exposed method of that index; null out of range.
    const MethodDescription* exposedMethod(std::int32_t aExposedIndex) const;
    // The exposed index of (message id, sub-index), or -1 when they name no
    // exposed method of this list.
    std::int32_t exposedIndexOf(std::int32_t aMessageId, std::int32_t aSubIndex) const;

    // Appends a method; a name already in the list is refused (false).
    bool add(const MethodDescription& aMethod);
    // Numbers the exposed methods; false when there are too many.
    bool finish();

    // Every method in order (count first), for the protocol digest.
    void addToMD5(MD5& aDigest) const;

private:
    std::deque<MethodDescription> mMethods;
    std::map<std::string, std::int32_t, std::less<>> mByName;
    std::deque<const MethodDescription*> mExposed;
    std::int32_t mExposedCount = 0;
};

// The exposed index of a method that arrived as aMessageId in a list of
// aExposedCount exposed methods; reads the sub-index byte from aStream when
// the id needs one (a short stream yields 0 and is marked failed).
std::int32_t DecodeExposedMethodIndex(std::int32_t aMessageId, std::int32_t aExposedCount, BinaryIStream& aStream);
