/*
 * Loads a gate's record and offers reads of it that accept an empty reference. load narrows the
 * address numbers and the origin to bytes and copies the names, position and rotation. The free
 * functions answer zero or an empty text when there is no gate, so callers need not test first.
 */
#include "cooked/DBGateInfo.h"

#include "cooked/CookedRecordReader.h"

using namespace CookedData;

namespace
{
    // The text getters return references, so the empty case needs an object that outlives the
    // call; a temporary would dangle.
    const std::wstring& emptyText()
    {
        static const std::wstring empty;
        return empty;
    }

    // Keeps the low eight bits: 38 stays 38, 300 becomes 44 and -1 becomes 255.
    std::uint8_t lowByte(int aValue)
    {
        return static_cast<std::uint8_t>(static_cast<unsigned int>(aValue) & 0xFFu);
    }
}

bool DBGateInfo::load(std::istream& aStream)
{
    return Detail::ReadCookedRecord<CookedData__ArcwayType>(aStream, "COOKED_ARCWAY", [&](const auto& aRecord) {
        mId = aRecord.id;
        if (aRecord.name != nullptr)
            mName = aRecord.name;
        mAddress = {lowByte(aRecord.address1), lowByte(aRecord.address2), lowByte(aRecord.address3),
                    lowByte(aRecord.address4), lowByte(aRecord.address5), lowByte(aRecord.address6)};
        mOrigin = lowByte(aRecord.addressOrigin);
        mWorldId = aRecord.worldId;
        mX = aRecord.xPos;
        mY = aRecord.yPos;
        mZ = aRecord.zPos;
        mPitch = aRecord.pitch;
        mYaw = aRecord.yaw;
        mRoll = aRecord.roll;
        if (aRecord.prefabSequence != nullptr)
            mPrefabSequence = aRecord.prefabSequence;
    });
}

std::uint8_t GetGateAddressSymbol(const DRX::RefCountedObj<DBGateInfo>& aGate, std::size_t aIndex)
{
    return aGate.get() != nullptr ? aGate->getAddressSymbol(aIndex) : 0;
}

std::uint8_t GetGateOriginSymbol(const DRX::RefCountedObj<DBGateInfo>& aGate)
{
    return aGate.get() != nullptr ? aGate->mOrigin : 0;
}

const std::wstring& GetGateName(const DRX::RefCountedObj<DBGateInfo>& aGate)
{
    // The reference points into the gate itself, so it must not be used after the last counted
    // reference has gone.
    return aGate.get() != nullptr ? aGate->mName : emptyText();
}

const std::wstring& GetGatePrefabSequence(const DRX::RefCountedObj<DBGateInfo>& aGate)
{
    return aGate.get() != nullptr ? aGate->mPrefabSequence : emptyText();
}

float GetGateX(const DRX::RefCountedObj<DBGateInfo>& aGate)
{
    return aGate.get() != nullptr ? aGate->mX : 0.0f;
}

float GetGateZ(const DRX::RefCountedObj<DBGateInfo>& aGate)
{
    return aGate.get() != nullptr ? aGate->mZ : 0.0f;
}
