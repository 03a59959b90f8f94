/*
 * Keeps a cover node's height and quality as small category numbers and derives its snapped
 * height, its material and its map text from them. Two tables indexed by category supply the texts
 * and the metres. setCoverHeightFromValue and the edit hook refresh the material themselves, while
 * importCoverProperty only stores fields, so the material stays as it was until a later refresh.
 * Nodes carried by static-mesh actors are read and written by ImportMeshCover and ExportMeshCover,
 * which RegisterCoverClasses installs as hooks.
 */
#include "world/ARVCoverNodeComponent.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "world/ARVSpecCoverNode.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <iterator>

namespace
{
    struct HeightRow
    {
        const wchar_t* text;
        float value; // metres
    };
    // Indexed by category and sorted by rising value. HeightCategory takes the first row that is
    // high enough, so an unsorted table would give wrong categories.
    constexpr HeightRow Heights[] = {
        {L"CH-Low", 0.71f}, {L"CH-Mid", 1.067f}, {L"CH-High", 1.524f}, {L"CH-LOS", 2.524f}};
    constexpr const wchar_t* Qualities[] = {L"CQ-Good", L"CQ-Better", L"CQ-Best", L"CQ-None"};
    // The height value of a category the table does not hold.
    constexpr float UnknownHeightValue = 1.0f;

    // Writes aOut only on success, so a field passed in directly keeps its value after bad text.
    // -1 and 256 are refused instead of wrapping to 255 and 0; 4 to 255 pass although the tables
    // end at 3, which is why the lookups check their index.
    bool ParseByte(const FString& aValue, std::uint8_t& aOut)
    {
        std::int32_t value = 0;
        if (!MapValue::ParseInt(aValue, value) || value < 0 || value > 255)
            return false;
        aOut = static_cast<std::uint8_t>(value);
        return true;
    }
}

const wchar_t* UARVCoverNodeComponent::HeightText(std::uint8_t aHeight)
{
    return aHeight < std::size(Heights) ? Heights[aHeight].text : nullptr;
}

float UARVCoverNodeComponent::HeightValue(std::uint8_t aHeight)
{
    return aHeight < std::size(Heights) ? Heights[aHeight].value : UnknownHeightValue;
}

// The loop leaves out the last row, which takes whatever is higher than the others. A height of
// 1.0 fails 0.71 and passes 1.067, giving 1; 3.0 passes no row and gives 3, although that row's
// value is 2.524.
std::uint8_t UARVCoverNodeComponent::HeightCategory(float aHeight)
{
    for (std::size_t category = 0; category + 1 < std::size(Heights); ++category)
        if (aHeight <= Heights[category].value)
            return static_cast<std::uint8_t>(category);
    return static_cast<std::uint8_t>(std::size(Heights) - 1);
}

const wchar_t* UARVCoverNodeComponent::QualityText(std::uint8_t aQuality)
{
    return aQuality < std::size(Qualities) ? Qualities[aQuality] : nullptr;
}

// Height 1 and quality 0 on a spec cover node give "ARV_Cover.CH-Mid_CQ-Good_L-False". A category
// outside its table adds an empty part, as in "ARV_Cover.__L-True", and a component with no owner
// is named as if inside a mesh.
FString UARVCoverNodeComponent::coverMaterialName() const
{
    const wchar_t* height = HeightText(CoverHeight);
    const wchar_t* quality = QualityText(CoverQuality);
    const bool standsAlone = Owner != nullptr && Owner->IsA(AARVSpecCoverNode::StaticClass());
    return FString(L"ARV_Cover.") + (height != nullptr ? height : L"") + L"_" + (quality != nullptr ? quality : L"") +
           L"_" + (standsAlone ? L"L-False" : L"L-True");
}

void UARVCoverNodeComponent::refreshCoverMaterial()
{
    // The material of the node's categories and ownership, on the node's
    // first material; one that cannot be loaded changes nothing.
    CoverMaterial = coverMaterialName();
    // CoverMaterial already holds the new name here, so after a failed load it names the wanted
    // material while the old one stays set.
    if (UMaterialInstanceConstant* material = appLoadMaterial(CoverMaterial))
        SetMaterial(0, material);
}

void UARVCoverNodeComponent::setCoverMesh()
{
    if (UStaticMesh* mesh = appLoadStaticMesh(CoverMeshPath))
        SetStaticMesh(mesh);
}

float UARVCoverNodeComponent::coverHeightValue()
{
    refreshCoverMaterial();
    return HeightValue(CoverHeight);
}

// Only the category is kept, not the height given: 1.2 becomes category 2 and the call returns
// 1.524.
float UARVCoverNodeComponent::setCoverHeightFromValue(float aHeight)
{
    CoverHeight = HeightCategory(aHeight);
    refreshCoverMaterial();
    return HeightValue(CoverHeight);
}

// The result of coverHeightValue is dropped; the call brings the material up to date before the
// owner reacts. The refresh at the end also serves components inside a mesh, which skip the block.
void UARVCoverNodeComponent::PostEditChangeProperty()
{
    if (Owner != nullptr && Owner->IsA(AARVSpecCoverNode::StaticClass()))
    {
        coverHeightValue();
        static_cast<AARVSpecCoverNode*>(Owner)->PostEditChangeProperty(FString());
    }
    refreshCoverMaterial();
}

bool UARVCoverNodeComponent::IsCoverProperty(const FString& aKey)
{
    return aKey == L"CoverHeight" || aKey == L"CoverQuality" || aKey == L"CoverWidth" || aKey == L"CoverLabel";
}

// Expects a key that IsCoverProperty accepts; another key leaves parsed false and is reported as a
// bad value. After a failed parse the field keeps its old value.
bool UARVCoverNodeComponent::importCoverProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    bool parsed = false;
    if (aKey == L"CoverHeight")
        parsed = ParseByte(aValue, CoverHeight);
    else if (aKey == L"CoverQuality")
        parsed = ParseByte(aValue, CoverQuality);
    else if (aKey == L"CoverWidth")
    {
        float width = 0.0f;
        // The sign test alone would let infinity through, hence isfinite.
        parsed = MapValue::ParseFloat(aValue, width) && std::isfinite(width) && width >= 0.0f;
        if (parsed)
            CoverWidth = width;
    }
    else if (aKey == L"CoverLabel")
    {
        CoverLabel = aValue;
        parsed = true;
    }
    if (!parsed)
        aError = L"bad value '" + aValue + L"' of property '" + aKey + L"'";
    return parsed;
}

// The categories and the width are written even at their defaults, the label only when there is
// one.
void UARVCoverNodeComponent::exportCoverProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    aProperties.emplace_back(L"CoverHeight", std::to_wstring(CoverHeight));
    aProperties.emplace_back(L"CoverQuality", std::to_wstring(CoverQuality));
    aProperties.emplace_back(L"CoverWidth", appFromUTF8(MapValue::FormatFloat(CoverWidth)));
    if (!CoverLabel.empty())
        aProperties.emplace_back(L"CoverLabel", CoverLabel);
}

namespace
{
    constexpr const wchar_t* MeshCoverKey = L"CoverNode";

    // With a false return, aHandled tells the two cases apart: false means the key is not this
    // hook's, true that the value was bad or the node could not be made. Everything is parsed into
    // locals first, so a bad line adds no component to the actor.
    bool ImportMeshCover(AStaticMeshActor& aActor, const FString& aKey, const FString& aValue, FString& aError,
                         bool& aHandled)
    {
        aHandled = aKey == MeshCoverKey;
        if (!aHandled)
            return false;
        // The seven placement and cover fields; then, written only where they
        // differ from these defaults, whether the placement is the world's
        // (a prefab's node), the scale and the label.
        std::vector<FString> fields;
        FVector translation;
        std::int32_t yaw = 0;
        std::uint8_t height = 0;
        std::uint8_t quality = 0;
        float width = 0.0f;
        bool absolute = false;
        FVector scale(1.0f, 1.0f, 1.0f);
        FString label;
        // An optional field that was not given is empty here and keeps its default from above. The
        // tests stop at the first failure, so fields is indexed only after ParseFields has
        // succeeded.
        if (!MapValue::ParseFields(aValue, {L"X", L"Y", L"Z", L"Yaw", L"Width", L"Height", L"Quality", L"Absolute", L"Scale3D", L"Label"},
                                   7, fields) ||
            !MapValue::ParseFloat(fields[0], translation.X) || !MapValue::ParseFloat(fields[1], translation.Y) ||
            !MapValue::ParseFloat(fields[2], translation.Z) || !MapValue::ParseInt(fields[3], yaw) ||
            !MapValue::ParseFloat(fields[4], width) || !std::isfinite(width) || width < 0.0f ||
            !ParseByte(fields[5], height) || !ParseByte(fields[6], quality) ||
            (!fields[7].empty() && !MapValue::ParseBool(fields[7], absolute)) ||
            (!fields[8].empty() && !MapValue::ParseVector(fields[8], scale)) ||
            (!fields[9].empty() && !MapValue::ParseQuoted(fields[9], label)))
        {
            aError = L"bad value '" + aValue + L"' of property '" + aKey + L"'";
            return false;
        }
        auto* component = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), &aActor);
        if (component == nullptr)
        {
            aError = L"its cover node could not be made";
            return false;
        }
        component->Translation = translation;
        component->Rotation = FRotator{0, yaw, 0};
        component->CoverWidth = width;
        component->CoverHeight = height;
        component->CoverQuality = quality;
        component->CoverLabel = label;
        component->bAbsoluteTranslation = component->bAbsoluteRotation = component->bAbsoluteScale = absolute;
        component->Scale3D = scale;
        component->setCoverMesh();
        component->refreshCoverMaterial();
        aActor.AttachComponent(component);
        // ExportMeshCover walks this list; a component attached but not listed would be missing
        // from the saved map.
        aActor.CoverNodeComponents.push_back(component);
        return true;
    }

    // What ImportMeshCover reads beyond the seven fields, where it differs
    // from its defaults: without these a prefab's node (placed in the
    // world's terms) came back relative to its mesh, away from its place.
    FString Extras(const UARVCoverNodeComponent& aCover)
    {
        FString extras;
        // One key stands for all three flags, as the import sets them together.
        if (aCover.bAbsoluteTranslation && aCover.bAbsoluteRotation && aCover.bAbsoluteScale)
            extras += L",Absolute=" + MapValue::Bool(true);
        if (aCover.Scale3D != FVector(1.0f, 1.0f, 1.0f))
            extras += L",Scale3D=" + MapValue::Vector(aCover.Scale3D);
        if (!aCover.CoverLabel.empty())
            extras += L",Label=" + MapValue::Quoted(aCover.CoverLabel);
        return extras;
    }

    // Writes one property a node, with the field names ImportMeshCover asks for. Of the rotation
    // only the yaw is written, which matches the import: it builds the rotation with zero pitch
    // and roll.
    void ExportMeshCover(const AStaticMeshActor& aActor, std::vector<std::pair<FString, FString>>& aProperties)
    {
        for (const UPrimitiveComponent* part : aActor.CoverNodeComponents)
        {
            if (part == nullptr || !part->IsA(UARVCoverNodeComponent::StaticClass()))
                continue;
            const auto& cover = *static_cast<const UARVCoverNodeComponent*>(part);
            const auto number = [](float aValue) { return appFromUTF8(MapValue::FormatFloat(aValue)); };
            aProperties.emplace_back(MeshCoverKey, L"(X=" + number(cover.Translation.X) + L",Y=" +
                                                       number(cover.Translation.Y) + L",Z=" + number(cover.Translation.Z) +
                                                       L",Yaw=" + std::to_wstring(cover.Rotation.Yaw) + L",Width=" +
                                                       number(cover.CoverWidth) + L",Height=" +
                                                       std::to_wstring(cover.CoverHeight) + L",Quality=" +
                                                       std::to_wstring(cover.CoverQuality) + Extras(cover) + L")");
        }
    }
}

bool SameTextNoCase(const FString& aA, const FString& aB)
{
    // The sizes are compared first because this form of std::equal reads as many characters of aB
    // as aA has. Case is folded one character at a time, so spellings of different length never
    // match.
    return aA.size() == aB.size() && std::equal(aA.begin(), aA.end(), aB.begin(), [](wchar_t aL, wchar_t aR) {
               return std::towlower(static_cast<wint_t>(aL)) == std::towlower(static_cast<wint_t>(aR));
           });
}

void RegisterCoverClasses()
{
    AARVSpecCoverNode::StaticClass();
    UARVCoverNodeComponent::StaticClass();
    // These hooks are static, shared by all static-mesh actors; a second call stores the same two
    // pointers again.
    AStaticMeshActor::GameProperties.Import = &ImportMeshCover;
    AStaticMeshActor::GameProperties.Export = &ExportMeshCover;
}
