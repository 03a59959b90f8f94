/*
 * Turns the cover components of a static-mesh actor into named prefabs, stores them as one byte
 * string per mesh and tilt, and puts them back on other actors. Saving reads the whole set of a
 * key, replaces one user's prefab and writes the set back; applying reads the set and builds new
 * components from one prefab. Both go through findCoverPrefabs, which fetches the cached element
 * and decodes it. Offsets and yaws are stored relative to the actor's yaw, so save and apply must
 * undo each other's rotation and unit conversions.
 */
#include "world/CoverPrefabs.h"

#include "common/DRXLogText.h"
#include "cooked/CookedCategories.h"
#include "cooked/LibCategoryRegistry.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "world/ARVCoverNodeComponent.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <iterator>

#include <bit>
#include <cstring>

namespace
{
    constexpr float DegreesPerRotationUnit = 0.0054931640625f; // 360 / 65536
    // The tilt in the key is offset by this many degrees.
    constexpr std::int32_t KeyTiltOffset = 15;

    // Emits values byte by byte with shifts, so the stream is little-endian and free of padding
    // whatever the host's layout: an int32 of 258 becomes 02 01 00 00.
    class Writer
    {
    public:
        template <class T>
        void put(T aValue)
        {
            // A float goes out as its bit pattern through the integer branch, so it reads back
            // exactly, without rounding.
            if constexpr (std::is_same_v<T, float>)
                put(std::bit_cast<std::uint32_t>(aValue));
            else
                for (std::size_t i = 0; i < sizeof(T); ++i)
                    mBytes.push_back(static_cast<char>((static_cast<std::uint64_t>(aValue) >> (8 * i)) & 0xFF));
        }
        std::string mBytes;
    };

    // Borrows the bytes it reads, so they must outlive it. The position moves only after a
    // successful read; a failed get leaves both the position and the output as they were.
    class Reader
    {
    public:
        explicit Reader(std::string_view aBytes) : mBytes(aBytes) {}
        // Cannot wrap below zero, because get tests the remaining size before it advances the
        // position.
        std::size_t remaining() const { return mBytes.size() - mAt; }
        template <class T>
        bool get(T& aOut)
        {
            if constexpr (std::is_same_v<T, float>)
            {
                std::uint32_t bits = 0;
                if (!get(bits))
                    return false;
                aOut = std::bit_cast<float>(bits);
                return true;
            }
            else
            {
                if (remaining() < sizeof(T))
                    return false;
                std::uint64_t value = 0;
                // The cast to unsigned char comes first: where char is signed, a byte of 0x80
                // would otherwise extend its sign into the higher bytes of the value.
                for (std::size_t i = 0; i < sizeof(T); ++i)
                    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(mBytes[mAt + i])) << (8 * i);
                mAt += sizeof(T);
                aOut = static_cast<T>(value);
                return true;
            }
        }

    private:
        std::string_view mBytes;
        std::size_t mAt = 0;
    };

    // A node's fields in stream order, for the writer and the reader alike.
    template <class Node, class Field>
    void NodeFields(Node& aNode, Field&& aField)
    {
        // This order and the field types are the stored format: five floats and two single bytes
        // make the 22 of NodeBytes. It differs from the order in the struct, where yaw comes
        // before height and quality.
        aField(aNode.x);
        aField(aNode.y);
        aField(aNode.z);
        aField(aNode.width);
        aField(aNode.height);
        aField(aNode.quality);
        aField(aNode.yaw);
    }

    std::u16string ToUTF16(const FString& aText)
    {
        std::u16string units;
        for (const wchar_t character : aText)
        {
            // Unsigned, so that a negative wchar_t turns into a huge code and ends up as U+FFFD
            // with the other values above 0x10FFFF.
            const auto code = static_cast<std::uint32_t>(character);
            if (code >= 0x10000 && code <= 0x10FFFF)
            {
                // A code above 0xFFFF becomes a surrogate pair: for 0x1F600 the remainder is
                // 0xF600, whose upper bits give 0xD83D and whose low ten bits give 0xDE00.
                units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
            }
            else
                units.push_back(static_cast<char16_t>(code > 0xFFFF ? 0xFFFD : code));
        }
        return units;
    }

    // Zero units are skipped; an unpaired surrogate becomes U+FFFD.
    FString FromUTF16(const std::u16string& aUnits)
    {
        FString text;
        for (std::size_t i = 0; i < aUnits.size(); ++i)
        {
            const char16_t unit = aUnits[i];
            if (unit == 0)
                continue;
            // A high surrogate counts only with a low one right after it; the size test keeps a
            // high surrogate at the very end from reading past the string.
            if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < aUnits.size() && aUnits[i + 1] >= 0xDC00 &&
                aUnits[i + 1] < 0xE000)
            {
                // Reverses the split in ToUTF16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200,
                // which is 0x1F600.
                text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (aUnits[i + 1] - 0xDC00)));
                // The low half is used up; without this step it would be met again as an unpaired
                // surrogate.
                ++i;
            }
            else if (unit >= 0xD800 && unit < 0xE000)
                text.push_back(L'\xFFFD');
            else
                text.push_back(static_cast<wchar_t>(unit));
        }
        return text;
    }

    std::int32_t KeyTilt(std::int32_t aRotation)
    {
        // The cast drops the fraction towards zero after the offset is taken off: 8192 units are
        // 45 degrees and give 30, while a level actor gives -15.
        const auto degrees = static_cast<std::int32_t>(static_cast<float>(aRotation) * DegreesPerRotationUnit -
                                                       static_cast<float>(KeyTiltOffset));
        return static_cast<std::int32_t>(static_cast<float>(degrees) * (1.0f / 30.0f) * 30.0f);
    }

    // The cast is unchecked, so category 0 must be registered as a CoverNodeCategory. A null
    // result is passed on, and both callers test for it.
    CoverNodeCategory* Category()
    {
        return static_cast<CoverNodeCategory*>(LibCategoryRegistry::GetInstance().find(0));
    }
}

std::string encodeCoverPrefabs(const CoverPrefabSet& aSet)
{
    Writer out;
    // The state is written as a constant; the set's own state field is not consulted.
    out.put<std::int32_t>(1);
    out.put(static_cast<std::int32_t>(aSet.CoverNodePrefabs.size()));
    for (const CoverPrefab& prefab : aSet.CoverNodePrefabs)
    {
        // Converted before the counts are written, because the length in the stream counts UTF-16
        // units: a character above 0xFFFF counts as two.
        const std::u16string name = ToUTF16(prefab.Name);
        out.put(static_cast<std::int32_t>(prefab.Nodes.size()));
        out.put(static_cast<std::int32_t>(name.size()));
        for (const char16_t unit : name)
            out.put(static_cast<std::uint16_t>(unit));
        // The generic lambda keeps each field's own type, so height and quality take one byte each
        // and the floats four.
        for (const CoverPrefabNode& node : prefab.Nodes)
            NodeFields(node, [&out](auto aValue) { out.put(aValue); });
    }
    // A member is not moved implicitly on return; without the move the whole buffer would be
    // copied.
    return std::move(out.mBytes);
}

bool decodeCoverPrefabs(std::string_view aBytes, CoverPrefabSet& aOut, std::string& aError)
{
    aOut = CoverPrefabSet{};
    // Every refusal goes through here, so the caller's set is empty again and the reason is filled
    // in.
    const auto fail = [&](const std::string& aReason) {
        aOut = CoverPrefabSet{};
        aError = aReason;
        return false;
    };
    Reader in(aBytes);
    std::int32_t state = 0;
    std::int32_t prefabs = 0;
    if (!in.get(state))
        return fail("the stream ends before its state");
    // Both states are accepted, but neither is copied into the set, which keeps its default of 1;
    // applyCoverPrefab therefore treats both alike.
    if (state != 1 && state != 2)
        return fail("unknown state " + std::to_string(state));
    if (!in.get(prefabs))
        return fail("the stream ends before its prefab count");
    // Each prefab takes at least its two counts.
    if (prefabs < 0 || static_cast<std::size_t>(prefabs) > CoverPrefabLimits::MaxPrefabs ||
        static_cast<std::size_t>(prefabs) > in.remaining() / 8)
        return fail("prefab count " + std::to_string(prefabs) + " beyond what the stream can hold");
    // Filled on the side and moved out at the end, so a stream that fails at a later prefab does
    // not hand over the earlier ones.
    CoverPrefabSet set;
    set.CoverNodePrefabs.reserve(static_cast<std::size_t>(prefabs));
    for (std::int32_t p = 0; p < prefabs; ++p)
    {
        const std::string which = "prefab " + std::to_string(p) + ": ";
        std::int32_t nodes = 0;
        std::int32_t length = 0;
        if (!in.get(nodes) || !in.get(length))
            return fail(which + "the stream ends before its counts");
        // A name unit takes two bytes, hence the halved remainder. The check comes before the
        // string is allocated, so a bad length cannot ask for a huge buffer.
        if (length < 0 || static_cast<std::size_t>(length) > CoverPrefabLimits::MaxNameLength ||
            static_cast<std::size_t>(length) > in.remaining() / 2)
            return fail(which + "name length " + std::to_string(length) + " out of range");
        std::u16string name(static_cast<std::size_t>(length), u'\0');
        for (char16_t& unit : name)
        {
            std::uint16_t value = 0;
            // The result can be ignored, since the length check has made sure that all units are
            // there.
            in.get(value);
            unit = static_cast<char16_t>(value);
        }
        // Checked after the name is read, so that the remainder no longer includes it. Dividing
        // the remainder avoids a product that could overflow: 100 bytes left allow four nodes, not
        // five.
        if (nodes < 0 || static_cast<std::size_t>(nodes) > CoverPrefabLimits::MaxNodes ||
            static_cast<std::size_t>(nodes) > in.remaining() / CoverPrefabLimits::NodeBytes)
            return fail(which + "node count " + std::to_string(nodes) + " beyond what the stream can hold");
        CoverPrefab prefab;
        prefab.Name = FromUTF16(name);
        prefab.Nodes.resize(static_cast<std::size_t>(nodes));
        // The count check above leaves enough bytes for every node.
        for (CoverPrefabNode& node : prefab.Nodes)
            NodeFields(node, [&in](auto& aValue) { in.get(aValue); });
        set.CoverNodePrefabs.push_back(std::move(prefab));
    }
    // Bytes that follow the last prefab are not looked at and do not fail the read.
    aOut = std::move(set);
    return true;
}

FString getCoverPrefabKey(const AStaticMeshActor& aActor)
{
    FString mesh;
    // An actor without a component or mesh still gets a key, made of the two tilts alone.
    if (aActor.StaticMeshComponent != nullptr && aActor.StaticMeshComponent->StaticMesh != nullptr)
        mesh = aActor.StaticMeshComponent->StaticMesh->GetName();
    return mesh + std::to_wstring(KeyTilt(aActor.Rotation.Pitch)) + std::to_wstring(KeyTilt(aActor.Rotation.Roll));
}

bool findCoverPrefabs(const FString& aKey, CoverPrefabSet& aOut)
{
    // With no category or no element the function returns before aOut is touched, so callers pass
    // a fresh set or reset it.
    CoverNodeCategory* category = Category();
    if (category == nullptr)
        return false;
    const auto element = category->GetElement(aKey.c_str());
    if (element.get() == nullptr)
        return false;
    std::string error;
    if (decodeCoverPrefabs(element->mData, aOut, error))
        return true;
    debugf("Warning", "The cover prefabs of %s are not read: %s", DRX::logText(aKey).c_str(), error.c_str());
    return false;
}

bool storeCoverPrefabs(const CoverPrefabSet& aSet, const FString& aKey)
{
    CoverNodeCategory* category = Category();
    if (category == nullptr)
        return false;
    // The counted pointer holds the new element while it is filled and handed to the category.
    DRX::RefCountedObj<CoverNodeUserCacheData> element(new CoverNodeUserCacheData);
    // The bytes stand for the whole element, so the set passed in must also hold the other users'
    // prefabs; saveCoverPrefab reads them first for this reason.
    element->mData = encodeCoverPrefabs(aSet);
    return category->StoreElement(element, aKey.c_str());
}

namespace
{
    constexpr float RadiansPerRotationUnit = 9.58737992e-5f; // 2π / 65536
    constexpr float RotationUnitsPerDegree = 182.04445f;
    constexpr float DegreesPerRadian = 57.2957795f;
    // A prefab node's component is drawn as a slab this deep (draw-scale x).
    constexpr float PrefabNodeDepthScale = 1.5f;

    // Leaves out pitch and roll: the key already separates placements by tilt, so prefab offsets
    // need to follow the yaw alone.
    FQuat YawOf(const AActor& aActor) { return FQuat(FRotator{0, aActor.Rotation.Yaw, 0}); }

    std::vector<FString> PrefabNames(const AStaticMeshActor& aActor)
    {
        std::vector<FString> names;
        CoverPrefabSet set;
        if (findCoverPrefabs(getCoverPrefabKey(aActor), set))
            for (const CoverPrefab& prefab : set.CoverNodePrefabs)
                names.push_back(prefab.Name);
        return names;
    }
}

FString coverPrefabUserName()
{
    // The account of the effective user comes first, then the USER variable, then a fixed name.
    // The name is converted at once, because getpwuid's result lives in storage that later calls
    // may overwrite.
    if (const passwd* account = ::getpwuid(::geteuid()); account != nullptr && account->pw_name != nullptr)
        return appFromUTF8(account->pw_name);
    const char* user = std::getenv("USER");
    return user != nullptr ? appFromUTF8(user) : FString(L"unknown");
}

bool saveCoverPrefab(AStaticMeshActor& aActor, const FString& aUser)
{
    const FString key = getCoverPrefabKey(aActor);
    CoverPrefabSet set;
    // A missing or refused element starts an empty set, which the store below then writes under
    // this key.
    if (!findCoverPrefabs(key, set))
        set = CoverPrefabSet{};
    auto prefab = std::find_if(set.CoverNodePrefabs.begin(), set.CoverNodePrefabs.end(),
                               [&](const CoverPrefab& aPrefab) { return SameTextNoCase(aPrefab.Name, aUser); });
    // Inserting may move the vector's storage, so the iterator is taken from insert's return
    // value.
    if (prefab == set.CoverNodePrefabs.end())
        prefab = set.CoverNodePrefabs.insert(set.CoverNodePrefabs.end(), CoverPrefab{aUser, {}});
    // An earlier prefab of the user is emptied in place and so keeps its index and the spelling of
    // its name.
    prefab->Nodes.clear();
    // Null entries are removed first, since the loop below dereferences every part without a test.
    std::erase(aActor.CoverNodeComponents, nullptr);
    const FQuat unrotate = YawOf(aActor).Inverse();
    for (const UPrimitiveComponent* part : aActor.CoverNodeComponents)
    {
        if (!part->IsA(UARVCoverNodeComponent::StaticClass()))
            continue;
        const auto& cover = *static_cast<const UARVCoverNodeComponent*>(part);
        // Relative and absolute components are both brought to a world position, so they are
        // stored alike. With an unrotated actor at X 100, an absolute cover at X 130 is stored
        // with offset 30.
        const FVector world = cover.bAbsoluteTranslation ? cover.Translation : aActor.Location + cover.Translation;
        const std::int32_t yaw = cover.bAbsoluteRotation ? cover.Rotation.Yaw : aActor.Rotation.Yaw + cover.Rotation.Yaw;
        const FVector offset = unrotate.RotateVector(world - aActor.Location);
        // The values follow the struct's declaration order, not the stream's. The yaw is kept as a
        // difference: actor 8192 and absolute cover 24576 leave 16384 units, about 1.571 radians.
        prefab->Nodes.push_back({offset.X, offset.Y, offset.Z, cover.CoverWidth,
                                 static_cast<float>(yaw - aActor.Rotation.Yaw) * RadiansPerRotationUnit, cover.CoverHeight,
                                 cover.CoverQuality});
    }
    return storeCoverPrefabs(set, key);
}

void applyCoverPrefab(AStaticMeshActor& aActor, std::int32_t aIndex)
{
    CoverPrefabSet set;
    if (!findCoverPrefabs(getCoverPrefabKey(aActor), set) || set.state != 1)
        return;
    // Worked out before the checks and tested again after them, so the prefab is not indexed out
    // of range even if a failed check returns.
    const bool inRange = aIndex >= 0 && static_cast<std::size_t>(aIndex) < set.CoverNodePrefabs.size();
    checkMsg(aIndex >= 0, "index>=0");
    // Passes for a negative index, so that such an index fails just the check above it.
    checkMsg(inRange || aIndex < 0, "index<cachedata->CoverNodePrefabs.Num()");
    if (!inRange)
        return;
    const CoverPrefab& prefab = set.CoverNodePrefabs[static_cast<std::size_t>(aIndex)];
    // A prefab without nodes skips this block and adds nothing below, so the actor keeps its
    // present cover.
    if (!prefab.Nodes.empty())
    {
        // The components are collected first, so that the loop does not walk Components while
        // DetachComponent works on the same actor.
        std::vector<UActorComponent*> covers;
        std::copy_if(aActor.Components.begin(), aActor.Components.end(), std::back_inserter(covers),
                     [](const UActorComponent* aComponent) {
                         return aComponent != nullptr && aComponent->IsA(UARVCoverNodeComponent::StaticClass());
                     });
        for (UActorComponent* cover : covers)
            aActor.DetachComponent(cover);
        aActor.CoverNodeComponents.clear();
    }
    const FQuat rotate = YawOf(aActor);
    for (const CoverPrefabNode& node : prefab.Nodes)
    {
        auto* cover = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), &aActor);
        if (cover == nullptr)
            continue;
        cover->setCoverMesh();
        aActor.AttachComponent(cover);
        aActor.CoverNodeComponents.push_back(cover);
        // Turns the stored offset by this actor's yaw, the reverse of the step in saveCoverPrefab,
        // and gives a world position.
        cover->Translation = rotate.RotateVector(FVector(node.x, node.y, node.z)) + aActor.Location;
        // Back from radians through degrees to rotation units, cut to a whole number: a stored
        // 1.571 adds about 16384 to the actor's yaw.
        cover->Rotation = FRotator{
            0, aActor.Rotation.Yaw + static_cast<std::int32_t>(node.yaw * DegreesPerRadian * RotationUnitsPerDegree), 0};
        cover->CoverQuality = node.quality;
        cover->CoverHeight = node.height;
        cover->CoverWidth = node.width;
        // Translation and rotation above already include the actor's, so they are marked absolute;
        // ComponentNode would otherwise add the actor's location and yaw a second time.
        cover->bAbsoluteTranslation = cover->bAbsoluteRotation = cover->bAbsoluteScale = true;
        cover->Scale = 1.0f;
        cover->Scale3D = FVector(PrefabNodeDepthScale, node.width, UARVCoverNodeComponent::HeightValue(node.height));
        cover->refreshCoverMaterial();
    }
}

void applyCoverPrefabToSelection(const std::vector<AActor*>& aSelection)
{
    // Null entries and actors of other classes are passed over; a static-mesh actor whose key has
    // no element stays as it is.
    for (AActor* actor : aSelection)
        if (actor != nullptr && actor->IsA(AStaticMeshActor::StaticClass()))
            applyCoverPrefab(*static_cast<AStaticMeshActor*>(actor), 0);
}

std::vector<FString> listCoverPrefabNames(const std::vector<AStaticMeshActor*>& aActors)
{
    if (aActors.empty() || aActors.front() == nullptr)
        return {};
    std::vector<FString> names = PrefabNames(*aActors.front());
    // Stops once no name is left, which saves reading the elements of the remaining actors.
    for (std::size_t i = 1; i < aActors.size() && !names.empty(); ++i)
    {
        if (aActors[i] == nullptr)
            continue;
        const std::vector<FString> theirs = PrefabNames(*aActors[i]);
        // Names are compared exactly here, with case, unlike in saveCoverPrefab. An actor without
        // prefabs empties the list; a null entry leaves it unchanged.
        std::erase_if(names, [&](const FString& aName) {
            return std::find(theirs.begin(), theirs.end(), aName) == theirs.end();
        });
    }
    return names;
}

// Starts from an empty list, so calling it again does not add a component twice.
void rebuildCoverComponentList(AStaticMeshActor& aActor)
{
    aActor.CoverNodeComponents.clear();
    for (UActorComponent* component : aActor.Components)
        if (component != nullptr && component->IsA(UARVCoverNodeComponent::StaticClass()))
            aActor.CoverNodeComponents.push_back(static_cast<UARVCoverNodeComponent*>(component));
}

void removeCoverComponents(AStaticMeshActor& aActor)
{
    // The list is moved to a local first, so the loop does not depend on the member while
    // components are detached.
    const std::vector<UPrimitiveComponent*> covers = std::move(aActor.CoverNodeComponents);
    aActor.CoverNodeComponents.clear();
    // A listed component that is no longer among the actor's Components is skipped rather than
    // detached.
    for (UPrimitiveComponent* cover : covers)
        if (cover != nullptr && std::find(aActor.Components.begin(), aActor.Components.end(), cover) != aActor.Components.end())
            aActor.DetachComponent(cover);
}
