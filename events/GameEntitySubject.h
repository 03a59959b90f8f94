// GameEntitySubject: how entity events carry their entity.
//
// Entity-bound events (incoming network events, the plain entity events) use
// the entity's 32-bit id itself as the subject pointer value, with the subject
// type void. Emitters and subscribers both build that pointer with
// FromEntityId, so one id always gives one subject key; a handler may take a
// GameEntitySubject in place of the untyped subject and read the id back.
#pragma once

#include <cstdint>

class GameEntitySubject
{
public:
    explicit GameEntitySubject(const void* aSubject = nullptr) : mSubject(aSubject) {}

    // The subject key of an entity id. Ids are signed; the key holds the id's
    // 32 bits zero-extended, so negative ids round-trip too.
    static const void* FromEntityId(std::int32_t aEntityId)
    {
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(aEntityId)));
    }

    std::int32_t entityId() const
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(mSubject)));
    }
    const void* get() const { return mSubject; }

private:
    const void* mSubject;
};
