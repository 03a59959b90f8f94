// DBGateInfo: one Arcway of the world (category 13): name, the six symbols of
// its address and its origin symbol, its world and placement, and the
// level-script prefab sequence played when it is used.
#pragma once

#include "common/DRXCountedBase.h"
#include "cooked/CookedElementBase.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class DBGateInfo : public CookedElementBase
{
public:
    static constexpr int CategoryId = 13;
    static constexpr std::size_t AddressLength = 6;

    bool load(std::istream& aStream) override;

    // 0 for an index past the six symbols.
    std::uint8_t getAddressSymbol(std::size_t aIndex) const { return aIndex < AddressLength ? mAddress[aIndex] : 0; }

    std::uint32_t mId = 0;
    std::wstring mName;
    std::array<std::uint8_t, AddressLength> mAddress{};
    std::uint8_t mOrigin = 0;
    std::int32_t mWorldId = 0;
    float mX = 0.0f, mY = 0.0f, mZ = 0.0f;
    float mPitch = 0.0f, mYaw = 0.0f, mRoll = 0.0f;
    std::wstring mPrefabSequence;
};

// The views through a handle, with their answers for an empty one.
std::uint8_t GetGateAddressSymbol(const DRX::RefCountedObj<DBGateInfo>& aGate, std::size_t aIndex);
std::uint8_t GetGateOriginSymbol(const DRX::RefCountedObj<DBGateInfo>& aGate);
const std::wstring& GetGateName(const DRX::RefCountedObj<DBGateInfo>& aGate);
const std::wstring& GetGatePrefabSequence(const DRX::RefCountedObj<DBGateInfo>& aGate);
float GetGateX(const DRX::RefCountedObj<DBGateInfo>& aGate);
float GetGateZ(const DRX::RefCountedObj<DBGateInfo>& aGate);
