// Compile-time type lists: the value types a typed property tree accepts.
//
// TypeList::TypeList<H, T> chains a head type onto a tail list; the chain ends
// with TypeList::NullType, which is also the tag of the untyped property tree.
#pragma once

#include <type_traits>

namespace DRX
{
    namespace TypeList
    {
        struct NullType
        {
        };

        template <class H, class T>
        struct TypeList
        {
            using Head = H;
            using Tail = T;
        };

        // Make<A, B, C>::Type is TypeList<A, TypeList<B, TypeList<C, NullType>>>.
        template <class... Ts>
        struct Make
        {
            using Type = NullType;
        };
        template <class H, class... Ts>
        struct Make<H, Ts...>
        {
            using Type = TypeList<H, typename Make<Ts...>::Type>;
        };

        template <class L, class T>
        struct Contains : std::false_type
        {
        };
        template <class H, class Tail, class T>
        struct Contains<TypeList<H, Tail>, T>
            : std::bool_constant<std::is_same_v<H, T> || Contains<Tail, T>::value>
        {
        };
    }

    using TypeList::NullType;
}
