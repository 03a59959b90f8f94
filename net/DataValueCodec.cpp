/*
 * Converts vectors and strings between property values, wire bytes and text. The vector overloads
 * chain one stream operation per component, so the order of the chain is the wire order and must
 * be the same in read and write. The wide string overloads convert and hand on to the narrow ones,
 * which hold the length check for reading and the size message for writing. None returns a status:
 * a failure is left on the stream.
 */
#include "net/DataValueCodec.h"

#include "common/DRXLog.h"

namespace DataValueCodec
{
    void read(BinaryIStream& aStream, DRX::Vector2& aValue)
    {
        aStream >> aValue.x >> aValue.y;
    }
    void read(BinaryIStream& aStream, DRX::Vector3& aValue)
    {
        aStream >> aValue.x >> aValue.y >> aValue.z;
    }
    void read(BinaryIStream& aStream, DRX::Vector4& aValue)
    {
        aStream >> aValue.x >> aValue.y >> aValue.z >> aValue.w;
    }

    void write(BinaryOStream& aStream, const DRX::Vector2& aValue)
    {
        aStream << aValue.x << aValue.y;
    }
    void write(BinaryOStream& aStream, const DRX::Vector3& aValue)
    {
        aStream << aValue.x << aValue.y << aValue.z;
    }
    void write(BinaryOStream& aStream, const DRX::Vector4& aValue)
    {
        aStream << aValue.x << aValue.y << aValue.z << aValue.w;
    }

    void writeText(std::wostream& aText, const DRX::Vector2& aValue)
    {
        aText << L'(' << aValue.x << L", " << aValue.y << L')';
    }
    void writeText(std::wostream& aText, const DRX::Vector3& aValue)
    {
        aText << L'(' << aValue.x << L", " << aValue.y << L", " << aValue.z << L')';
    }
    void writeText(std::wostream& aText, const DRX::Vector4& aValue)
    {
        aText << L'(' << aValue.x << L", " << aValue.y << L", " << aValue.z << L", " << aValue.w << L')';
    }

    void read(BinaryIStream& aStream, DRX::String& aValue)
    {
        const std::uint32_t length = aStream.readPackedInt();
        // The length is checked before any of the string's bytes are taken: with 10 bytes left, a
        // length of 10 passes and 11 ends here. error() is asked too, because a length read from a
        // stream that ran short says nothing about the string.
        if (aStream.error() || length > static_cast<std::uint32_t>(aStream.remainingLength()))
        {
            aStream.setError();
            aStream.finish();
            aValue.clear();
            return;
        }
        const auto* bytes = static_cast<const char*>(aStream.retrieve(static_cast<int>(length)));
        aValue.assign(bytes, length);
    }

    void read(BinaryIStream& aStream, DRX::WString& aValue)
    {
        DRX::String utf8;
        read(aStream, utf8);
        aValue = DRX::widen(utf8);
    }

    void write(BinaryOStream& aStream, const DRX::String& aValue)
    {
        // Only the log entry is made here; control goes on to appendString, which handles the
        // oversized value.
        if (aValue.size() > BinaryOStream::MAX_PACKED_INT)
            DRX_LOG_ERROR(DRX::Log::common(), "A string argument of " << aValue.size()
                                                  << " bytes is longer than the wire allows ("
                                                  << BinaryOStream::MAX_PACKED_INT
                                                  << "); the message is refused.");
        aStream.appendString(std::string_view(aValue.data(), aValue.size()));
    }

    void write(BinaryOStream& aStream, const DRX::WString& aValue)
    {
        // Converting first means that the size limit counts UTF-8 bytes, not wide characters: an
        // "é" counts as two.
        write(aStream, DRX::narrow(aValue));
    }

    void writeText(std::wostream& aText, const DRX::String& aValue)
    {
        aText << L'"' << DRX::widen(aValue) << L'"';
    }

    void writeText(std::wostream& aText, const DRX::WString& aValue)
    {
        aText << L'"' << aValue << L'"';
    }
}
