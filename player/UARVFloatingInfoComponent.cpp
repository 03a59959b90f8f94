/*
 * Keeps a plate with a name and meters above an actor and hands it to the renderer as
 * camera-facing sprites. The setters store their values in materials made on demand, and
 * SetDisplayName also makes the name's render target and raises NameDirty. At each frame start
 * UpdateFrame settles visibility, scale and cover colour from the camera's distance, then has
 * RedrawName draw a dirty name. GetDynamicSprites only reads what these steps left behind.
 * Settings and hooks are shared by all plates.
 */
#include "player/UARVFloatingInfoComponent.h"

#include "common/DRXString.h"
#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityServices.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/UnitCover.h"
#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "platform/engine/BigWorldEntity.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorldRenderer.h"
#include "ui/ARVUIManager.h"

#include <CEGUI/Font.h>
#include <CEGUI/String.h>

#include <algorithm>
#include <cmath>

namespace
{
    constexpr const wchar_t* SettingsSection = L"ARVGame.ARVFloatingInfoComponent";
    // Seconds between two cover queries, which are too coarse a matter to repeat in every frame.
    constexpr float CoverCheckInterval = 0.3f;
    // The name texture when the name material has no texture to size it by.
    constexpr std::int32_t DefaultNameSizeX = 160;
    constexpr std::int32_t DefaultNameSizeY = 24;
    // The meters under the name, in texture pixels like the name.
    constexpr float MeterWidth = 128.0f;
    constexpr float MeterHeight = 6.0f;
    constexpr float MeterFrame = 2.0f;

    float ReadFloat(const wchar_t* aKey, float aDefault)
    {
        float value = aDefault;
        if (GConfig != nullptr)
            GConfig->GetFloat(SettingsSection, aKey, value, GEngineIni);
        return value;
    }

    // False means the entity is no being, and the caller then keeps the old colour. True with type
    // -1 means a being whose cover cannot be told, such as the local player itself; CoverColor
    // turns that into black.
    bool DefaultCoverType(std::int32_t aEntityId, std::int32_t& aType)
    {
        const auto* being = dynamic_cast<const GameBeing*>(EntityManager::FindEntity(aEntityId, false));
        if (being == nullptr)
            return false;
        aType = -1;
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        UnitCover* cover = proxy != nullptr ? proxy->getFeatures().getCoverInfo() : nullptr;
        const auto* local = dynamic_cast<const GameBeing*>(
            EntityManager::FindEntity(GameEntityServices::Get().getLocalPlayerEntityId(), true));
        if (cover == nullptr || local == nullptr || local == being)
            return true;
        // Refreshed first, so that the height read next belongs to the being's present position.
        cover->updateCover(*being);
        aType = cover->getUnitCoverHeight(*being, *local);
        return true;
    }

    CEGUI::String ToGUIString(const std::wstring& aText)
    {
        const std::string utf8 = DRX::narrow(aText);
        // The cast selects CEGUI's UTF-8 constructor; the one for plain char takes each byte as a
        // character of its own, which would garble accented names.
        return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(utf8.c_str()));
    }

    float DefaultTextWidth(const std::wstring& aFontName, const std::wstring& aText)
    {
        const CEGUI::Font* font = ARVUIManager::GetInstance().getFont(ToGUIString(aFontName));
        // A width of 0 for an unknown font makes NameSizeX fall back to the default size.
        return font != nullptr ? font->getTextExtent(ToGUIString(aText)) : 0.0f;
    }

    // Over a dark, half-clear backing, so that white names read against the sky.
    bool DefaultDrawText(const std::wstring& aFontName, const std::wstring& aText, UTextureRenderTarget2D* aTarget)
    {
        return ARVUIManager::GetInstance().renderTextToTexture(ToGUIString(aFontName), ToGUIString(aText), aTarget,
                                                               FLinearColor{0.0f, 0.0f, 0.0f, 0.4f});
    }
}

// Distances are stored squared so that the per-frame test needs no square root: 5000 becomes
// 25,000,000.
UARVFloatingInfoComponent::FSettings UARVFloatingInfoComponent::FSettings::FromDistances(
    float aMinView, float aMinZoom, float aMaxZoom, float aMaxView, float aMinScale, float aMaxScale)
{
    FSettings settings;
    settings.MinViewDistSq = aMinView * aMinView;
    settings.MinZoomDistSq = aMinZoom * aMinZoom;
    settings.MaxZoomDistSq = aMaxZoom * aMaxZoom;
    settings.MaxViewDistSq = aMaxView * aMaxView;
    settings.MinScaleFactor = aMinScale;
    settings.MaxScaleFactor = aMaxScale;
    return settings;
}

// The configuration is read once, on the first call; later calls return the same object, and
// changes to it are seen by every plate.
UARVFloatingInfoComponent::FSettings& UARVFloatingInfoComponent::Settings()
{
    // A missing key keeps these: shown from the camera out to 50 m at
    // scale 1.
    static FSettings settings = [] {
        FSettings read = FSettings::FromDistances(ReadFloat(L"MinViewDist", 0.0f), ReadFloat(L"MinZoomDist", 0.0f),
                                                  ReadFloat(L"MaxZoomDist", 0.0f), ReadFloat(L"MaxViewDist", 5000.0f),
                                                  ReadFloat(L"MinScaleFactor", 1.0f),
                                                  ReadFloat(L"MaxScaleFactor", 1.0f));
        FString font;
        if (GConfig != nullptr && GConfig->GetString(SettingsSection, L"FontName", font, GEngineIni))
            read.FontName = font;
        // Without these keys a crowd's plates are all drawn, unfaded.
        read.Crowd.MaxPlates = static_cast<std::uint32_t>(std::max(0.0f, ReadFloat(L"MaxShownPlates", 0.0f)));
        read.Crowd.FadeStart = ReadFloat(L"FadeStartDist", 0.0f);
        // The fade ends where plates stop being shown, so the squared limit is turned back into a
        // distance. Without a fade start both ends are 0.
        read.Crowd.FadeEnd = read.Crowd.FadeStart > 0.0f ? std::sqrt(read.MaxViewDistSq) : 0.0f;
        read.Crowd.MaxScreenHeight = ReadFloat(L"MaxScreenHeight", 0.0f);
        read.Crowd.MaxScreenWidth = ReadFloat(L"MaxScreenWidth", 0.0f);
        // Passed on only here, during the first read: a later change to Crowd in the returned
        // settings does not reach the renderer by itself.
        SetWorldPlateRules(read.Crowd);
        return read;
    }();
    return settings;
}

// The functions through which a plate reaches cover, text drawing and text measuring. Each may be
// replaced or set to null; the callers test for null.
UARVFloatingInfoComponent::FHooks& UARVFloatingInfoComponent::Hooks()
{
    static FHooks hooks{&DefaultCoverType, &DefaultDrawText, &DefaultTextWidth};
    return hooks;
}

UARVFloatingInfoComponent::UARVFloatingInfoComponent()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &UARVFloatingInfoComponent::onRenderReset);
    hub.Connect(this, &UARVFloatingInfoComponent::onFrameStart);
}

UARVFloatingInfoComponent::~UARVFloatingInfoComponent()
{
    // The hub was given this object's address, so both connections must end before the object
    // does.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &UARVFloatingInfoComponent::onFrameStart);
    hub.Disconnect(this, &UARVFloatingInfoComponent::onRenderReset);
}

UMaterialInstanceConstant* UARVFloatingInfoComponent::FindParameterMaterial(const wchar_t* aName)
{
    const FString name(aName);
    UMaterialInstanceConstant** slot = name == L"CharacterName"    ? &mNameMaterial
                                       : name == L"CharacterLevel" ? &mLevelMaterial
                                       : name == L"CharacterMeters" ? &mMetersMaterial
                                                                    : nullptr;
    // Only the three emitters of the plate exist.
    if (slot == nullptr)
        return nullptr;
    // Made on first use and kept in the member, from where AddReferencedObjects reports it to the
    // garbage collector.
    if (*slot == nullptr)
        *slot = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(), this);
    return *slot;
}

void UARVFloatingInfoComponent::SetDisplayName(const std::wstring& aName)
{
    UMaterialInstanceConstant* material = FindParameterMaterial(L"CharacterName");
    // An unchanged name stops here, so repeated calls cost neither a new render target nor a
    // redraw.
    if (material == nullptr || aName == DisplayName)
        return;
    DisplayName = aName;
    if (!aName.empty())
    {
        mNameRenderTarget = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass(), this);
        checkMsg(mNameRenderTarget != nullptr, "NULL != mNameRenderTarget");
        if (mNameRenderTarget == nullptr)
            return;
        // The material's present texture supplies the default size, so it has to be read before
        // the parameter is overwritten below.
        UTexture* current = nullptr;
        const bool sized = material->GetTextureParameterValue(FName(L"E"), current) && current != nullptr;
        const float width = Hooks().TextWidth != nullptr ? Hooks().TextWidth(Settings().FontName, aName) : 0.0f;
        mNameRenderTarget->Init(NameSizeX(sized ? current->GetSizeX() : DefaultNameSizeX, width),
                                sized ? current->GetSizeY() : DefaultNameSizeY);
    }
    else
        mNameRenderTarget = nullptr;
    material->SetTextureParameterValue(FName(L"E"), mNameRenderTarget);
    // The text is not drawn here, since the new target may not have its render resource yet;
    // UpdateFrame does it.
    mFlags |= NameDirty;
}

// Widens the default when the text needs it, never narrows it. With a default of 160, a text of
// 150 needs 162 pixels and gets 176, while a text of 100 needs 112 and stays at 160, provided
// MaxNameSizeX allows these widths.
std::int32_t UARVFloatingInfoComponent::NameSizeX(std::int32_t aDefault, float aTextWidth)
{
    // Pixels each side of the text, so that no letter touches the edge.
    constexpr float Margin = 6.0f;
    // Whole multiples of 16 pixels: names of about one length share a size.
    constexpr std::int32_t Step = 16;
    // Written as a negation so that a NaN width takes the default too.
    if (!(aTextWidth > 0.0f))
        return aDefault;
    // Limited while still a float, so that a huge width cannot overflow the integer.
    const auto wanted = static_cast<std::int32_t>(std::ceil(std::min(aTextWidth + 2.0f * Margin, float(MaxNameSizeX))));
    return std::max(aDefault, std::min(MaxNameSizeX, (wanted + Step - 1) / Step * Step));
}

// A maximum of 0 gives an empty meter instead of a division by zero. The fraction is not clamped
// here but when the bar is drawn. GetDynamicSprites shows a row only if its parameter is found, so
// a meter never set takes no space.
void UARVFloatingInfoComponent::SetHealthMeter(float aCurrent, float aMax)
{
    if (UMaterialInstanceConstant* material = FindParameterMaterial(L"CharacterMeters"))
        material->SetScalarParameterValue(FName(L"M_Health"), aMax != 0.0f ? aCurrent / aMax : 0.0f);
}

void UARVFloatingInfoComponent::SetFocusMeter(float aCurrent, float aMax)
{
    if (UMaterialInstanceConstant* material = FindParameterMaterial(L"CharacterMeters"))
        material->SetScalarParameterValue(FName(L"M_Focus"), aMax != 0.0f ? aCurrent / aMax : 0.0f);
}

void UARVFloatingInfoComponent::ResetLevelIcon()
{
    if (UMaterialInstanceConstant* material = FindParameterMaterial(L"CharacterLevel"))
    {
        material->SetVectorParameterValue(FName(L"IconUVOffset"), FLinearColor{0.0f, 0.0f, 0.0f, 0.0f});
        material->SetScalarParameterValue(FName(L"IconUVScale"), 0.5f);
    }
}

// Returns whether the plate is shown, both limits included; aScale is left alone when it is not.
bool UARVFloatingInfoComponent::DistanceBand(const FSettings& aSettings, float aDistanceSq, float& aScale)
{
    if (aDistanceSq < aSettings.MinViewDistSq || aDistanceSq > aSettings.MaxViewDistSq)
        return false;
    if (aDistanceSq < aSettings.MinZoomDistSq)
        aScale = aSettings.MinScaleFactor;
    else if (aDistanceSq > aSettings.MaxZoomDistSq)
        aScale = aSettings.MaxScaleFactor;
    else
    {
        const float span = aSettings.MaxZoomDistSq - aSettings.MinZoomDistSq;
        // Equal zoom distances leave no span to interpolate over.
        const float alpha = span > 0.0f ? (aDistanceSq - aSettings.MinZoomDistSq) / span : 0.0f;
        aScale = aSettings.MinScaleFactor + alpha * (aSettings.MaxScaleFactor - aSettings.MinScaleFactor);
    }
    return true;
}

FLinearColor UARVFloatingInfoComponent::CoverColor(std::int32_t aCoverType)
{
    switch (aCoverType)
    {
    case 0:
        return {1.0f, 0.5f, 0.0f, 1.0f};
    case 1:
        return {1.0f, 1.0f, 0.0f, 1.0f};
    case 2:
        return {0.0f, 1.0f, 0.0f, 1.0f};
    case 3:
        return {1.0f, 1.0f, 1.0f, 1.0f};
    default:
        // Black covers -1 and unknown types, and is also what GetDynamicSprites starts from when
        // no colour was set.
        return {0.0f, 0.0f, 0.0f, 1.0f};
    }
}

// Any link from the local entity to its camera may be absent, for instance while there is no pawn;
// the result is then false and aLocation stays unset.
bool UARVFloatingInfoComponent::FindViewLocation(FVector& aLocation) const
{
    const GameEntityBase* local =
        EntityManager::FindEntity(GameEntityServices::Get().getLocalPlayerEntityId(), true);
    const auto* being = dynamic_cast<const GameBeing*>(local);
    const APawn* pawn = being != nullptr ? being->getPawn() : nullptr;
    auto* controller = pawn != nullptr ? dynamic_cast<APlayerController*>(pawn->Controller) : nullptr;
    if (controller == nullptr || controller->PlayerCamera == nullptr)
        return false;
    aLocation = controller->GetFrameViewLocation();
    return true;
}

void UARVFloatingInfoComponent::onFrameStart(const Event_Sys_FrameStart* aEvent, void*)
{
    if (Owner == nullptr)
        return;
    FVector view;
    const bool haveView = FindViewLocation(view);
    // Called even without a view: the plate then keeps its visibility and scale, but a dirty name
    // is still drawn.
    UpdateFrame(aEvent != nullptr ? aEvent->mDeltaTime : 0.0f, haveView ? &view : nullptr);
}

void UARVFloatingInfoComponent::UpdateFrame(float aDeltaTime, const FVector* aViewLocation)
{
    if (Owner == nullptr)
        return;
    if (aViewLocation != nullptr)
    {
        const FVector offset = Owner->Location - *aViewLocation;
        float scale = Scale;
        // The operator | is the dot product, so this passes the squared length that DistanceBand
        // compares.
        HiddenGame = !DistanceBand(Settings(), offset | offset, scale);
        if (!HiddenGame)
        {
            Scale = scale;
            // Counts down only while the plate is shown, so hidden plates make no cover queries.
            CoverCheckTimer -= aDeltaTime;
            if (CoverCheckTimer <= 0.0f)
            {
                const auto* pawn = dynamic_cast<const APawn*>(Owner);
                std::int32_t type = -1;
                // The order matters: type is compared only after the hook has reported success,
                // and the material is written only when the type has changed.
                if (pawn != nullptr && Hooks().CoverType != nullptr && Hooks().CoverType(pawn->EntityID, type) &&
                    type != LastCoverType)
                {
                    LastCoverType = type;
                    if (UMaterialInstanceConstant* material = FindParameterMaterial(L"CharacterMeters"))
                        material->SetVectorParameterValue(FName(L"CoverColor"), CoverColor(type));
                }
                // Restarted even after a failed query, so that a failure is not repeated in every
                // frame.
                CoverCheckTimer = CoverCheckInterval;
            }
        }
    }
    // Outside the visibility test, so the name of a hidden plate is ready when it comes into
    // range.
    if ((mFlags & NameDirty) != 0)
    {
        // Cleared before the call, because RedrawName raises the flag again when the target has no
        // resource yet; clearing it afterwards would lose that retry.
        mFlags &= ~NameDirty;
        RedrawName();
    }
}

void UARVFloatingInfoComponent::onRenderReset(const Event_Render_Reset*, void*)
{
    // A reset can lose the contents of render targets, so the text is drawn again at the next
    // update.
    mFlags |= NameDirty;
}

void UARVFloatingInfoComponent::RedrawName()
{
    if (DisplayName.empty())
    {
        mNameRenderTarget = nullptr;
        return;
    }
    if (mNameRenderTarget == nullptr)
        return;
    if (mNameRenderTarget->GameThread_GetRenderTargetResource() == nullptr)
    {
        // Not made yet: the next frame tries again.
        mFlags |= NameDirty;
        return;
    }
    // If drawing fails the target is dropped, so the sprite pass leaves the name out instead of
    // showing an undrawn texture.
    if (Hooks().DrawText == nullptr || !Hooks().DrawText(Settings().FontName, DisplayName, mNameRenderTarget))
        mNameRenderTarget = nullptr;
}

// Finds the highest world Z among the owner's static meshes. aTop has a meaning only when the
// result is true; meshes without valid bounds do not count.
bool UARVFloatingInfoComponent::MeshTop(const AActor& aOwner, float& aTop)
{
    bool found = false;
    for (const UActorComponent* component : aOwner.Components)
    {
        const auto* mesh = dynamic_cast<const UStaticMeshComponent*>(component);
        if (mesh == nullptr || mesh->StaticMesh == nullptr || !mesh->StaticMesh->Bounds.IsValid)
            continue;
        // The transformed box encloses the turned one, so for a tilted mesh this may lie above its
        // real top.
        const float top = mesh->StaticMesh->Bounds.TransformBy(mesh->GetLocalToWorld()).Max.Z;
        aTop = found ? std::max(aTop, top) : top;
        found = true;
    }
    return found;
}

void UARVFloatingInfoComponent::GetDynamicSprites(const FSceneView& aView, std::vector<FWorldSprite>& aSprites) const
{
    const FMatrix& view = aView.GetViewMatrix();
    // Vectors are rows, so the camera's axes in world space are the columns of the view matrix.
    const FVector right(view.M[0][0], view.M[1][0], view.M[2][0]);
    const FVector up(view.M[0][1], view.M[1][1], view.M[2][1]);
    FVector origin = GetLocalToWorld().GetOrigin();
    const float scale = Scale * (Owner != nullptr ? Owner->DrawScale : 1.0f);
    // A plate placed by the collision cylinder stands inside a mesh that is
    // taller (a keypad, a console): its lowest edge goes above the mesh.
    float meshTop = 0.0f;
    if (AttachParent == nullptr && Owner != nullptr && MeshTop(*Owner, meshTop))
    {
        const float nameHalf = mNameRenderTarget != nullptr ? static_cast<float>(mNameRenderTarget->GetSizeY()) * 0.5f : 0.0f;
        // How far the plate reaches below its origin: the name's lower half or the end of the
        // meters, whichever is lower. For a name 24 high that is max(12, 6 + 2 * (6 + 2)) = 22,
        // times the scale.
        const float below = (std::max(nameHalf, nameHalf * 0.5f + 2.0f * (MeterHeight + MeterFrame))) * scale;
        origin.Z = std::max(origin.Z, meshTop + below);
    }
    // The plate's sprites carry its number, the same in every frame: the
    // owner's entity id when it is an entity (the order of beings on the
    // screen stays as the server numbered them), else the object's index.
    const std::uint32_t plate =
        Owner != nullptr && Owner->IsA(ABigWorldEntity::StaticClass()) && static_cast<const ABigWorldEntity*>(Owner)->EntityID > 0
            ? static_cast<std::uint32_t>(static_cast<const ABigWorldEntity*>(Owner)->EntityID)
            : 0x80000000u | static_cast<std::uint32_t>(GetIndex());
    if (mNameRenderTarget != nullptr && mNameRenderTarget->GetResource() != nullptr)
        aSprites.push_back({origin, static_cast<float>(mNameRenderTarget->GetSizeX()) * scale,
                            static_cast<float>(mNameRenderTarget->GetSizeY()) * scale,
                            mNameRenderTarget->GetResource(), FLinearColor{1.0f, 1.0f, 1.0f, 1.0f}, plate});
    if (mMetersMaterial == nullptr)
        return;
    float health = 0.0f;
    float focus = 0.0f;
    const bool hasHealth = mMetersMaterial->GetScalarParameterValue(FName(L"M_Health"), health);
    const bool hasFocus = mMetersMaterial->GetScalarParameterValue(FName(L"M_Focus"), focus);
    if (!hasHealth && !hasFocus)
        return;
    FLinearColor cover{0.0f, 0.0f, 0.0f, 1.0f};
    mMetersMaterial->GetVectorParameterValue(FName(L"CoverColor"), cover);
    const float rows = hasHealth && hasFocus ? 2.0f : 1.0f;
    const float width = MeterWidth * scale;
    const float rowHeight = MeterHeight * scale;
    // A quarter of the texture's height, not half: the meters begin inside the lower part of the
    // name's texture, 6 below the centre for a height of 24.
    const float nameHalf =
        mNameRenderTarget != nullptr ? static_cast<float>(mNameRenderTarget->GetSizeY()) * 0.25f * scale : 0.0f;
    const FVector centre = origin - up * (nameHalf + rowHeight * rows * 0.5f + MeterFrame * scale);
    // The frame is the border round the rows and each row's background the
    // part its fill leaves: the rows are opaque, so no pixel is filled twice
    // (a crowd's meters are most of what its plates cost the rasteriser).
    const float frame = MeterFrame * scale;
    const float inner = rowHeight * rows;
    // The distance to the middle of each border strip. Top and bottom strips include the corners
    // and the side strips span only the rows, so no corner is drawn twice.
    const FVector across = up * ((inner + frame) * 0.5f);
    const FVector along = right * ((width + frame) * 0.5f);
    aSprites.push_back({centre + across, width + 2.0f * frame, frame, nullptr, cover, plate});
    aSprites.push_back({centre - across, width + 2.0f * frame, frame, nullptr, cover, plate});
    aSprites.push_back({centre - along, frame, inner, nullptr, cover, plate});
    aSprites.push_back({centre + along, frame, inner, nullptr, cover, plate});
    const auto bar = [&](float aFraction, float aRow, const FLinearColor& aColor) {
        // Rows count from the top: with two rows of height 6 the centres lie at +3 and -3, and a
        // single row sits at 0.
        const FVector rowCentre = centre + up * (rowHeight * (rows * 0.5f - aRow - 0.5f));
        // The fill grows from the left. At 0.25 of a width of 128 it is 32 wide and centred at
        // -48, and the background is 96 wide and centred at +16. An empty or full bar needs only
        // one sprite.
        const float filled = width * std::clamp(aFraction, 0.0f, 1.0f);
        if (filled < width)
            aSprites.push_back({rowCentre + right * (filled * 0.5f), width - filled, rowHeight, nullptr,
                                FLinearColor{0.1f, 0.1f, 0.1f, 1.0f}, plate});
        if (filled > 0.0f)
            aSprites.push_back({rowCentre - right * ((width - filled) * 0.5f), filled, rowHeight, nullptr, aColor, plate});
    };
    float row = 0.0f;
    // The row advances only when health is drawn, so focus alone takes the top and only row.
    if (hasHealth)
        bar(health, row++, FLinearColor{0.85f, 0.1f, 0.1f, 1.0f});
    if (hasFocus)
        bar(focus, row, FLinearColor{0.2f, 0.4f, 1.0f, 1.0f});
}

// The garbage collector learns of the objects held here through this list; a new member that holds
// such an object must be added too, or the object could be collected while in use.
void UARVFloatingInfoComponent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, mNameRenderTarget);
    AddReferencedObject(aObjects, mNameMaterial);
    AddReferencedObject(aObjects, mLevelMaterial);
    AddReferencedObject(aObjects, mMetersMaterial);
}
