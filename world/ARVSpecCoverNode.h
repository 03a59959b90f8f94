// AARVSpecCoverNode: a cover node standing alone in a level. Its cover-node
// component holds the node's categories and width; the actor's yaw is the
// node's facing, and its three-axis draw scale mirrors the component
// (x 1, y the width, z the height value), which is how designers size it.
//
// Maps name the component's fields on the actor ("CoverHeight=2" ...). A
// level saved before the component held them names "LegacyCoverHeight" and
// "LegacyCoverQuality" instead, with the width in the draw scale's y: the
// load converts such a node once (both legacy fields become 4). Main thread
// only.
#pragma once

#include "platform/engine/UnActor.h"
#include "world/ARVCoverNodeComponent.h"

#include <cstdint>

class AARVSpecCoverNode : public AActor
{
    DECLARE_CLASS(AARVSpecCoverNode, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    // The value of both legacy fields once a node is converted.
    static constexpr std::uint8_t LegacyConverted = 4;

    UARVCoverNodeComponent* CoverNodeComponent = nullptr;
    std::uint8_t LegacyCoverHeight = LegacyConverted;
    std::uint8_t LegacyCoverQuality = LegacyConverted;

    // Sets the draw scale from the component: x 1, y CoverWidth, z the
    // height value.
    void mirrorDrawScale();

    // The editor's hooks. A move sizes the node by its draw scale: once the
    // move is finished, z snaps to a height category's value, y becomes the
    // width, and only the yaw of the rotation stays. A property edit of
    // "CoverNodeComponent" (any case) takes the draw scale from the component.
    void PostEditMove(bool bFinished) override;
    using AActor::PostEditChangeProperty;
    void PostEditChangeProperty(const FString& aPropertyName);

    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    // After loading: converts a legacy node, then mirrors the draw scale.
    void PostImport() override;
    // After spawning: the cover mesh and the height's material.
    void PostBeginPlay() override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    void EnsureComponent();
    void ConvertLegacy();
};
