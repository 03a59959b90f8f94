// The value types of network event properties, as the argument vocabulary
// names them (NetEventVocabulary.def).
//
// A property node keeps the type it was stored with and a read must ask for
// exactly that type, so the type of every argument is part of the protocol
// with the server: NetValueTypeOf<T> gives the vocabulary's name for the C++
// type a producer stores or a consumer reads.
#pragma once

#include "common/DRXPropertyTreeTypes.h"

#include <cstdint>
#include <string_view>
#include <type_traits>

enum class NetValueType : std::uint8_t
{
    None, // not a value: the element type of anything but a list
    UInt8,
    Int8, // char
    UInt16,
    Int16,
    UInt32, // the original design's unsigned long
    Int32,  // its long, and int
    UInt64,
    Int64,
    Float,
    String, // narrow UTF-8 text
    Vector3,
    List,
    Tree,
    Unspecified, // a list element whose layout the reading feature owns
};

// The C++ spelling of a type, for messages ("std::int32_t", "list").
constexpr std::string_view NetValueTypeName(NetValueType aType)
{
    switch (aType)
    {
    case NetValueType::None: return "none";
    case NetValueType::UInt8: return "unsigned char";
    case NetValueType::Int8: return "char";
    case NetValueType::UInt16: return "std::uint16_t";
    case NetValueType::Int16: return "std::int16_t";
    case NetValueType::UInt32: return "std::uint32_t";
    case NetValueType::Int32: return "std::int32_t";
    case NetValueType::UInt64: return "std::uint64_t";
    case NetValueType::Int64: return "std::int64_t";
    case NetValueType::Float: return "float";
    case NetValueType::String: return "string";
    case NetValueType::Vector3: return "DRX::Vector3";
    case NetValueType::List: return "list";
    case NetValueType::Tree: return "tree";
    case NetValueType::Unspecified: return "unspecified";
    }
    return "?";
}

namespace Detail
{
    template <class S>
    struct NetValueTypeOfStorage : std::integral_constant<NetValueType, NetValueType::None>
    {
    };
    template <NetValueType V>
    using NetValueTypeConstant = std::integral_constant<NetValueType, V>;
    template <>
    struct NetValueTypeOfStorage<unsigned char> : NetValueTypeConstant<NetValueType::UInt8>
    {
    };
    template <>
    struct NetValueTypeOfStorage<char> : NetValueTypeConstant<NetValueType::Int8>
    {
    };
    template <>
    struct NetValueTypeOfStorage<std::uint16_t> : NetValueTypeConstant<NetValueType::UInt16>
    {
    };
    template <>
    struct NetValueTypeOfStorage<std::int16_t> : NetValueTypeConstant<NetValueType::Int16>
    {
    };
    template <>
    struct NetValueTypeOfStorage<std::uint32_t> : NetValueTypeConstant<NetValueType::UInt32>
    {
    };
    template <>
    struct NetValueTypeOfStorage<std::int32_t> : NetValueTypeConstant<NetValueType::Int32>
    {
    };
    template <>
    struct NetValueTypeOfStorage<std::uint64_t> : NetValueTypeConstant<NetValueType::UInt64>
    {
    };
    template <>
    struct NetValueTypeOfStorage<std::int64_t> : NetValueTypeConstant<NetValueType::Int64>
    {
    };
    template <>
    struct NetValueTypeOfStorage<float> : NetValueTypeConstant<NetValueType::Float>
    {
    };
    template <>
    struct NetValueTypeOfStorage<DRX::String> : NetValueTypeConstant<NetValueType::String>
    {
    };
    template <>
    struct NetValueTypeOfStorage<DRX::Vector3> : NetValueTypeConstant<NetValueType::Vector3>
    {
    };
    template <class L>
    struct NetValueTypeOfStorage<DRX::BasicPropertyList<L>> : NetValueTypeConstant<NetValueType::List>
    {
    };
    template <class L>
    struct NetValueTypeOfStorage<DRX::BasicPropertyTree<L>> : NetValueTypeConstant<NetValueType::Tree>
    {
    };
}

// The vocabulary type of a value stored or read as T (std::string counts as
// String, since trees store it as the library string); None for a type that
// no network argument uses.
template <class T>
inline constexpr NetValueType NetValueTypeOf =
    Detail::NetValueTypeOfStorage<DRX::Detail::PropertyStorageType<T>>::value;
