// UARVCoverNodeComponent: one cover node placed in a level, either as the
// component of a spec cover-node actor or inside a static-mesh actor (a rock
// or wall that carries its own cover). The cover space reads its width and
// height category; quality and label are the designers'.
//
// Cover nodes are markers: hidden in the game and never hit by traces.
// Made with ConstructObject inside its actor; the actor keeps it alive once
// attached. Main thread only.
#pragma once

#include "platform/engine/UnActorComponent.h"

#include <cstdint>
#include <utility>
#include <vector>

class UARVCoverNodeComponent : public UStaticMeshComponent
{
    DECLARE_CLASS(UARVCoverNodeComponent, UStaticMeshComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    UARVCoverNodeComponent()
    {
        HiddenGame = true;
        CollideActors = false;
    }

    // A designer's marker: hidden in the game, shown in the editor's view
    // until the view's cover-node show flag hides it.
    bool IsHidden(bool aEditorView) const override { return aEditorView ? HiddenEditor : HiddenGame; }

    // The mesh every cover node is shown with in the editor.
    static constexpr const wchar_t* CoverMeshPath = L"ARV_Cover.CoverNode";

    // Height categories (0 low .. 3 line of sight): their text ("CH-Low"),
    // their height in metres (1.0 and no text for any other value), and the
    // category of a height: the first whose value is not below it.
    static const wchar_t* HeightText(std::uint8_t aHeight);
    static float HeightValue(std::uint8_t aHeight);
    static std::uint8_t HeightCategory(float aHeight);
    // Quality categories (0 good .. 3 none): "CQ-Good"; null for any other.
    static const wchar_t* QualityText(std::uint8_t aQuality);

    std::uint8_t CoverHeight = 0;
    std::uint8_t CoverQuality = 0;
    float CoverWidth = 1.0f; // metres of usable cover
    FString CoverLabel;
    // Placement flags of a component placed from a prefab: its translation,
    // rotation and scale are the world's, not relative to the owner.
    bool bAbsoluteTranslation = false;
    bool bAbsoluteRotation = false;
    bool bAbsoluteScale = false;

    // "ARV_Cover.<height>_<quality>_<ownership>": the material the node is
    // drawn with in the editor, by its categories and whether it stands
    // alone ("L-False", a spec cover node) or inside a mesh ("L-True").
    FString coverMaterialName() const;
    // Chooses the material by coverMaterialName.
    void refreshCoverMaterial();
    // Loads the cover mesh and makes it the component's mesh.
    void setCoverMesh();
    // Refreshes the material; the height value of CoverHeight.
    float coverHeightValue();
    // Sets CoverHeight from a height, refreshes the material; the snapped value.
    float setCoverHeightFromValue(float aHeight);

    // The editor's property-edit hook: the material follows the categories,
    // and a spec cover node owner sizes itself again.
    void PostEditChangeProperty();

    // The map's keys for the cover fields: "CoverHeight", "CoverQuality"
    // (0 to 255), "CoverWidth" (metres, not negative) and "CoverLabel".
    static bool IsCoverProperty(const FString& aKey);
    // One of those keys; false with aError set for a bad value.
    bool importCoverProperty(const FString& aKey, const FString& aValue, FString& aError);
    void exportCoverProperties(std::vector<std::pair<FString, FString>>& aProperties) const;

    // The material coverMaterialName chose at the last refresh.
    FString CoverMaterial;
};

// Whether two texts are equal but for case (property and user names).
bool SameTextNoCase(const FString& aA, const FString& aB);

// Registers the cover classes with the engine, and the static-mesh actors'
// map lines for the cover nodes they carry:
//   CoverNode=(X=0,Y=120,Z=0,Yaw=16384,Width=1.5,Height=1,Quality=0)
// one line a component, placed relative to the actor (engine units and
// rotation units), with its width in metres and its two categories.
// Idempotent; before any map with cover loads.
void RegisterCoverClasses();
