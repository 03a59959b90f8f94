#include "net/BlobDataType.h"

#include "net/DataTypeSignature.h"

void BlobDataType::addSignature(MD5& aDigest) const
{
    DataTypeSignature::addName(aDigest, "Blob");
}

void BlobDataType::writeText(std::wostream& aText, const DRX::String& aValue) const
{
    aText << L'"';
    for (const char byte : aValue)
        aText << static_cast<wchar_t>(static_cast<unsigned char>(byte));
    aText << L'"';
}
