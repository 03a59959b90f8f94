// ScenePortraitManager: the local player's character portraits. For each
// portrait (a user-interface unit and a kind: 0 full body, 1 face) it keeps
// a render target of at most 1024 x 1024 pixels and a scene-capture
// component named for the kind ("FullBody", "Face") on the unit's pawn (on
// its skeletal mesh when it has one, at the face or full-body socket of
// [Portrait] in the engine ini, else at the bone "Origin"), with the camera
// in front of the socket looking back at it. The interface shows a portrait
// in window images (imageset name + image name); a portrait lives while an
// image shows it. When an appearance job of a shown entity completes, its
// captures are made again on the new mesh.
//
// Each shown entity's Event_AppearanceJob_Completed is connected once, however
// often portraits are asked for. Made by the local player's feature set once
// the world's start-up installed it. Game thread only.
#pragma once

#include "entities/localplayer/PlayerFeatures.h"
#include "events/GameEntitySubject.h"
#include "platform/engine/UnName.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class APawn;
class USceneCaptureActorComponent;
struct Event_AppearanceJob_Completed;

class ScenePortraitManager final : public PortraitManager
{
public:
    struct Key
    {
        std::int32_t mUnit = 0;
        std::int32_t mKind = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Portrait
    {
        UTextureRenderTarget2D* mTarget = nullptr;
        float mFrameRate = 0.0f;
        // The entity whose capture draws the picture (0: none); the picture
        // leaves that capture when the portrait goes or moves to another.
        std::int32_t mEntity = 0;
    };
    static constexpr std::int32_t MaxSize = 1024;

    ScenePortraitManager();
    ~ScenePortraitManager() override;
    ScenePortraitManager(const ScenePortraitManager&) = delete;
    ScenePortraitManager& operator=(const ScenePortraitManager&) = delete;

    void requestPortrait(std::int32_t aUnit, std::int32_t aKind, float aFrameRate, float aWidth, float aHeight,
                         const std::string& aImageset, const std::string& aImage) override;
    UTextureRenderTarget2D* getPortraitTexture(std::int32_t aUnit, std::int32_t aKind) const override;
    void releasePortrait(const std::string& aImageset, const std::string& aImage) override;
    bool isPortraitDrawn(std::int32_t aUnit, std::int32_t aKind) const override;
    void onUnitChanged(std::int32_t aUnit) override;
    void onAppearanceJobCompleted(const Event_AppearanceJob_Completed* aEvent, GameEntitySubject aSubject);
    void addReferencedObjects(std::vector<UObject*>& aObjects) override;
    void serializeReferences(FArchive& aArchive) override;

    // The capture of that kind on the entity's pawn; made (attached and
    // placed) when aCreate is set and there is none. Null without entity or
    // pawn.
    USceneCaptureActorComponent* findOrCreateSceneCapture(std::int32_t aKind, std::int32_t aEntityId, bool aCreate);
    // Puts the capture's camera in front of the pawn's face (kind 1) or
    // whole body.
    void placeCamera(APawn& aPawn, std::int32_t aKind, USceneCaptureActorComponent& aCapture) const;

    // Tests look at the bookkeeping.
    const std::map<Key, Portrait>& portraits() const { return mPortraits; }
    std::size_t imageCount(const Key& aKey) const { return mImageCounts.count(aKey); }
    // The entities whose appearance completion is connected.
    const std::set<std::int32_t>& connectedEntities() const { return mSubjects; }

    // Installs the manager as the local player's portrait feature.
    static void Install();

private:
    UTextureRenderTarget2D* findOrCreateRenderTarget(const Key& aKey, float aWidth, float aHeight);
    void addSceneCaptureTexture(UTextureRenderTarget2D* aTarget, USceneCaptureActorComponent* aCapture,
                                float aFrameRate) const;
    void removeSceneCaptureTexture(USceneCaptureActorComponent* aCapture, UTextureRenderTarget2D* aTarget) const;
    // The portrait's picture leaves the capture of the entity it was drawn for.
    void detachPortrait(const Key& aKey, const Portrait& aPortrait);
    void connectAppearanceEvents();
    FName socketFor(std::int32_t aKind) const;

    std::set<std::int32_t> mSubjects;
    std::map<std::string, Key> mImages;
    std::multiset<Key> mImageCounts;
    std::map<Key, Portrait> mPortraits;
    FName mFaceSocket;
    FName mFullBodySocket;
};
