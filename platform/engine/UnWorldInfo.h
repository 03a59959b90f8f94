// AWorldInfo: the one actor every level has from its creation to its
// cleanup. Code that needs some actor of the world (a placement fallback)
// uses it. Main thread only.
#pragma once

#include "platform/engine/UnActor.h"
#include "platform/engine/UnSceneCapture.h"

class AWorldInfo : public AActor
{
    DECLARE_CLASS(AWorldInfo, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    AWorldInfo() { bCollideActors = false; }

    // Game time runs this many times as fast as real time.
    float TimeDilation = 1.0f;
    // Engine units per second squared (down).
    float DefaultGravityZ = -520.0f;
    // A pawn falling below this height has left the world (engine units);
    // the default lies below any sample map's lowest ground.
    float KillZ = -65536.0f;
    // The world's one light: the direction the sunlight travels along, its
    // colour, and the ambient light every surface gets.
    FRotator SunRotation{-8192, 8192, 0};
    FLinearColor SunColor{1.0f, 0.95f, 0.85f, 1.0f};
    FLinearColor AmbientColor{0.35f, 0.38f, 0.45f, 1.0f};
    // What the sky is cleared to behind everything.
    FLinearColor SkyColor{0.45f, 0.62f, 0.85f, 1.0f};
    // The level's minimap description (the game's UMinimapInfo); none by default.
    UObject* Minimap = nullptr;
    // The minimap pictures a map file lists, one per "MinimapLayer" line
    // "(Texture=Maps.Sample.Minimap_0_0,Height=0)": the game makes its
    // minimap description from them. The editor's lines add the rendered
    // slice's top, background and flags: "(Texture=None,Height=-100,
    // CameraHeight=900,BackColor=(R=0,G=0,B=0,A=255),Flags=1)"; "None" is a
    // layer without a picture yet.
    struct FMinimapLayerEntry
    {
        FString TexturePath;
        float Height = 0.0f;
        bool bEditorFields = false;
        float CameraHeight = 0.0f;
        FColor BackColor;
        std::uint32_t Flags = 0;
    };
    std::vector<FMinimapLayerEntry> MinimapLayers;
    // Writes the lines of a Minimap description instead of MinimapLayers
    // (the world subsystem installs it); false leaves MinimapLayers to be
    // written.
    using FMinimapExport = bool (*)(const UObject& aMinimap, std::vector<FMinimapLayerEntry>& aEntries);
    static FMinimapExport GMinimapExport;
    // The world is one persistent map plus a chunk map per 10000 x 10000
    // square, each a distance-streamed level ("ChunkedWorld=True"; written
    // only when set).
    bool bChunkedWorld = false;

    // "GravityZ", "KillZ", "SunRotation", "SunColor", "AmbientColor", "SkyColor", "MinimapLayer", "ChunkedWorld".
    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
