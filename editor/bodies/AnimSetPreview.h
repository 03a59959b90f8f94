// The stock viewer's state around its preview skeletal-mesh component: the
// animation set applied to it and the sequence it plays, the forced level
// of detail, and up to three extra meshes drawn with the preview in its
// pose. The viewer owns it beside the component, which must outlive it;
// the extra meshes' components are rooted here and released with it.
// Main thread only.
#pragma once

#include "platform/engine/UnName.h"

#include <array>
#include <cstdint>
#include <memory>

class UAnimSet;
class UAnimSequence;
class USkeletalMesh;
class USkeletalMeshComponent;
struct FMeshRenderData;

class FAnimSetPreview
{
public:
    // The stock viewer's extra-mesh places.
    static constexpr std::size_t NumExtraMeshes = 3;
    // The forced level of detail: 0 automatic, k > 0 the mesh's LOD k - 1.
    static constexpr std::int32_t AutomaticLod = 0;

    explicit FAnimSetPreview(USkeletalMeshComponent& aPreview);
    ~FAnimSetPreview();
    FAnimSetPreview(const FAnimSetPreview&) = delete;
    FAnimSetPreview& operator=(const FAnimSetPreview&) = delete;

    // Applies aSet (null: none) to the preview with no sequence playing.
    void SetAnimSet(UAnimSet* aSet);
    // Plays the selected set's sequence from its start; false (nothing
    // changed) when the set has no such sequence.
    bool SelectSequence(const FName& aName);
    // Forces aLod when the preview mesh has that level (else automatic).
    void SetForcedLod(std::int32_t aLod);
    // Draws aMesh (null: clears the place) with the preview, in its pose.
    void SetExtraMesh(std::size_t aIndex, USkeletalMesh* aMesh);

    // What the viewer does after a new skeletal mesh: the extra meshes
    // cleared, the animation set applied again with no sequence selected,
    // the level of detail automatic.
    void NewMeshShown();
    // The selected animation set's preview mesh becomes the preview's
    // mesh, by its full path name; nothing without a set or a mesh.
    void NameAnimSetPreviewMesh();

    UAnimSet* GetAnimSet() const { return mAnimSet; }
    // Null while no sequence is selected.
    UAnimSequence* GetSequence() const { return mSequence; }
    std::int32_t GetForcedLod() const { return mForcedLod; }
    // The levels a forced LOD may name: the preview mesh's LOD models.
    std::int32_t GetLodCount() const;
    USkeletalMesh* GetExtraMesh(std::size_t aIndex) const;
    // What the preview draws for its mesh at the forced level: null for
    // the mesh's own render data (automatic, or the base level).
    std::shared_ptr<const FMeshRenderData> GetForcedRenderData() const { return mForcedRenderData; }

private:
    USkeletalMeshComponent& mPreview;
    UAnimSet* mAnimSet = nullptr;
    UAnimSequence* mSequence = nullptr;
    std::int32_t mForcedLod = AutomaticLod;
    std::shared_ptr<const FMeshRenderData> mForcedRenderData;
    std::array<USkeletalMeshComponent*, NumExtraMeshes> mExtraMeshes{};
};
