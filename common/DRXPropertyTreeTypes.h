// The value types of property trees and lists.
//
// The typed tree and list accept the types of PropertyTypeList plus nested
// typed trees and lists; the untyped tree (the base of every property-bag
// event) and the untyped list also accept int, bool, const TextCmd* and
// nested untyped trees and lists. A value is stored under its storage type:
// standard strings and text literals become the library's strings, so a value
// set from a std::string is read back into a std::string or a DRX::String.
#pragma once

#include "common/DRXString.h"
#include "common/DRXTypeList.h"
#include "platform/server/Vector3.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace DRX
{
    class TextCmd;

    struct Vector2
    {
        float x = 0.0f;
        float y = 0.0f;
        bool operator==(const Vector2&) const = default;
    };

    // The server platform's, whose messages carry positions as these.
    using Vector3 = ::Vector3;

    struct Vector4
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float w = 0.0f;
        bool operator==(const Vector4&) const = default;
    };

    // The 32-bit integers are the original design's long / unsigned long, the
    // 64-bit ones its __int64.
    using PropertyTypeList = TypeList::Make<unsigned char, char, std::uint16_t, std::int16_t, std::uint32_t,
                                            std::int32_t, std::uint64_t, std::int64_t, float, String, WString,
                                            Vector2, Vector3, Vector4>::Type;

    template <class L>
    class BasicPropertyTree;
    template <class L>
    class BasicPropertyList;

    using TypedPropertyTree = BasicPropertyTree<PropertyTypeList>;
    using TypedPropertyList = BasicPropertyList<PropertyTypeList>;

    namespace Detail
    {
        // The type a value of type T is stored as.
        template <class T>
        struct PropertyStorage
        {
            using Type = T;
        };
        template <>
        struct PropertyStorage<std::string>
        {
            using Type = String;
        };
        template <>
        struct PropertyStorage<std::wstring>
        {
            using Type = WString;
        };
        template <>
        struct PropertyStorage<const char*>
        {
            using Type = String;
        };
        template <>
        struct PropertyStorage<char*>
        {
            using Type = String;
        };
        template <>
        struct PropertyStorage<const wchar_t*>
        {
            using Type = WString;
        };
        template <>
        struct PropertyStorage<wchar_t*>
        {
            using Type = WString;
        };
        template <>
        struct PropertyStorage<TextCmd*>
        {
            using Type = const TextCmd*;
        };
        // long long and std::int64_t are distinct types of one size on LP64.
        template <class T>
            requires(std::is_integral_v<T> && sizeof(T) == 8)
        struct PropertyStorage<T>
        {
            using Type = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
        };

        template <class T>
        using PropertyStorageType = typename PropertyStorage<std::remove_cvref_t<std::decay_t<T>>>::Type;

        template <class L, class S>
        inline constexpr bool IsPropertyValue = TypeList::Contains<L, S>::value
            || std::is_same_v<S, BasicPropertyTree<L>> || std::is_same_v<S, BasicPropertyList<L>>;

        template <class S>
        inline constexpr bool IsPropertyValue<NullType, S> = IsPropertyValue<PropertyTypeList, S>
            || std::is_same_v<S, int> || std::is_same_v<S, bool> || std::is_same_v<S, const TextCmd*>
            || std::is_same_v<S, BasicPropertyTree<NullType>> || std::is_same_v<S, BasicPropertyList<NullType>>;

        // Copies a stored value into an out value of a related type (a
        // std::string from a String, a long long from an int64).
        template <class T, class S>
        void assignPropertyValue(T& aOut, const S& aStored)
        {
            if constexpr (std::is_assignable_v<T&, const S&>)
                aOut = aStored;
            else
                aOut.assign(aStored.data(), aStored.size());
        }
    }
}
