// Helpers of the data-type tests: types built from declaration text, bytes
// written through a type, and signature bytes compared through their digest.
#pragma once

#include "net/DataType.h"
#include "platform/server/DataSection.h"
#include "platform/server/MemoryOStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace DataTypeTest
{
    using Bytes = std::vector<std::uint8_t>;
    using Tree = DataType::PropertyTree;
    using List = DataType::PropertyList;

    // The section of one XML element, e.g. "<t>ARRAY <of>UINT8</of></t>".
    inline DataSectionPtr section(std::string_view aXml)
    {
        std::string error;
        DataSectionPtr parsed = DataSection::parseXml(aXml, "test", error);
        EXPECT_TRUE(parsed) << error;
        return parsed;
    }

    // The type that the declaration aXml builds (null when it does not).
    inline DataTypePtr typeOf(std::string_view aXml)
    {
        return DataType::buildDataType(section(aXml));
    }

    // The type of a kind without parameters: typeOf("<t>UINT8</t>").
    inline DataTypePtr kind(std::string_view aKind)
    {
        return typeOf("<t>" + std::string(aKind) + "</t>");
    }

    inline Bytes bytesOf(const MemoryOStream& aStream)
    {
        const auto* data = reinterpret_cast<const std::uint8_t*>(aStream.data());
        return Bytes(data, data + aStream.size());
    }

    // What writeProperty of aTree's "v" puts on the wire.
    inline Bytes written(const DataType& aType, const Tree& aTree, std::string_view aName = "v")
    {
        MemoryOStream stream;
        aType.writeProperty(stream, aTree, aName);
        return bytesOf(stream);
    }

    // A stream holding aBytes to read from.
    inline void fill(MemoryOStream& aStream, const Bytes& aBytes)
    {
        aStream.addBlob(aBytes.data(), static_cast<int>(aBytes.size()));
    }

    inline std::wstring textOf(const DataType& aType, const Tree& aTree, std::string_view aName = "v")
    {
        std::wostringstream text;
        aType.writePropertyText(text, aTree, aName);
        return text.str();
    }

    // True when aType's signature is exactly aBytes (compared by digest).
    inline bool hasSignature(const DataType& aType, const Bytes& aBytes)
    {
        MD5 actual;
        aType.addSignature(actual);
        MD5 expected;
        expected.append(aBytes.data(), aBytes.size());
        return actual.getDigest() == expected.getDigest();
    }

    inline Bytes bytes(std::string_view aText)
    {
        return Bytes(aText.begin(), aText.end());
    }

    inline Bytes operator+(Bytes aLeft, const Bytes& aRight)
    {
        aLeft.insert(aLeft.end(), aRight.begin(), aRight.end());
        return aLeft;
    }
}
