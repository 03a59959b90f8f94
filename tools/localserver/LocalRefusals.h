// LocalRefusals: how the local server says no. A request its rules refuse
// is answered with the player's onErrorCode {SystemID, InstanceID,
// ErrorCodeID}; the client looks the code up in the cooked error texts
// (category 11, content/LocalServer/cooked/11/<code>.xml) and writes the
// text as a feedback line. Nothing of a refused request is done.
//
// The codes are listed once below; every code has its cooked text.
#pragma once

#include "net/DataType.h"

#include <array>
#include <cstdint>
#include <functional>

// LOCAL_REFUSAL(name, error code)
#define LOCAL_REFUSALS(X)                                                                                              \
    X(TooFar, 3)            /* the being asked stands beyond the reach of interaction */                             \
    X(WalkedAway, 4)        /* what was open closed: the player walked out of reach */                               \
    X(LeftTheArea, 5)       /* what was open closed: the player's map changed */                                     \
    X(NoStoreOpen, 6)       /* a trade without a store opened by interact */                                         \
    X(NoTrainerOpen, 7)     /* training without a trainer opened by interact */                                      \
    X(NoLootOpen, 8)        /* looting without a loot list opened by interact */                                     \
    X(NotYourItem, 9)       /* an item id the player does not hold */                                                \
    X(CannotGoThere, 10)    /* a bag or slot the item type may not go into */                                        \
    X(BadQuantity, 11)      /* a quantity the item or the goods do not allow */                                      \
    X(NotEnoughCash, 12)    /* the cash does not pay for it */                                                       \
    X(BagsFull, 13)         /* no free slot for what the player would get */                                         \
    X(NotOffered, 14)       /* no such goods, loot entry or trainable ability */                                     \
    X(TargetNotAlive, 15)   /* an ability aimed at no living being */                                                \
    X(TargetOutOfSight, 16) /* an ability aimed at a being the player cannot see */                                  \
    X(OutOfRange, 17)       /* an ability aimed beyond its range */                                                  \
    X(UnknownAbility, 18)   /* an ability the player does not know */                                                \
    X(PlayerDead, 19)       /* an action the dead may not take */                                                    \
    X(NoUse, 20)            /* a use of an item that has none */

namespace LocalRefusals
{
    enum Code : std::uint16_t
    {
#define LOCAL_REFUSAL_CODE(aName, aCode) aName = aCode,
        LOCAL_REFUSALS(LOCAL_REFUSAL_CODE)
#undef LOCAL_REFUSAL_CODE
    };

#define LOCAL_REFUSAL_COUNT(aName, aCode) +1
    inline constexpr std::array<Code, 0 LOCAL_REFUSALS(LOCAL_REFUSAL_COUNT)> All = {
#undef LOCAL_REFUSAL_COUNT
#define LOCAL_REFUSAL_ENTRY(aName, aCode) aName,
        LOCAL_REFUSALS(LOCAL_REFUSAL_ENTRY)
#undef LOCAL_REFUSAL_ENTRY
    };

    // onErrorCode's SystemID: the part of the server that refused.
    enum class System : std::uint8_t
    {
        Items = 1,
        Combat = 2,
        Missions = 3,
        Reach = 4,
    };

    using Send = std::function<void(std::int32_t aEntity, const char* aMethod, const DataType::PropertyTree& aArguments)>;

    // Sends aCode to aPlayer; aInstance names what the request was about
    // (an item, a being, an ability), and goes to the log with the reason.
    void Refuse(const Send& aSend, std::int32_t aPlayer, System aSystem, std::int32_t aInstance, Code aCode,
                const char* aWhy);
}
