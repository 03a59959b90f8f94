// PlayerTargetingEngineHost: PlayerTargetingHost on the engine. It makes
// and keeps the target indicator and the ground target, reports them to the
// garbage collector, and builds the first local player's scene view to find
// the game pawns in view.
//
// The view comes from a view source: by default the pawn of the entity the
// local player controls, seen from where it stands, with the configured
// field of view and viewport size. The program sets the source that reads
// the local player's camera once the engine offers one.
//
// The engine objects belong to the object system; the host only points at
// them and drops them when told to forget them. Its owner calls
// addReferencedObjects from the garbage-collector hook. Main thread only.
#pragma once

#include "entities/PlayerTargetingHost.h"
#include "platform/engine/UnSceneView.h"

#include <functional>

class UARVGroundTarget;
class UARVTargetIndicator;
class UClass;
class UObject;

class PlayerTargetingEngineHost final : public PlayerTargetingHost
{
public:
    // Fills the view's location, rotation, field of view and size; false
    // when there is no view to search.
    using ViewSource = std::function<bool(FSceneViewInit& aView)>;

    PlayerTargetingEngineHost();
    ~PlayerTargetingEngineHost() override;
    PlayerTargetingEngineHost(const PlayerTargetingEngineHost&) = delete;
    PlayerTargetingEngineHost& operator=(const PlayerTargetingEngineHost&) = delete;

    // Null brings back the default source.
    void setViewSource(ViewSource aSource);
    // What the default source gives: the game viewport's size in pixels and
    // the horizontal field of view in degrees.
    void setViewportSize(std::int32_t aSizeX, std::int32_t aSizeY);
    void setFieldOfView(float aDegrees) { mFieldOfView = aDegrees; }

    UARVTargetIndicator* getTargetIndicator() const { return mTargetIndicator; }
    UARVGroundTarget* getGroundTarget() const { return mGroundTarget; }

    // The garbage collector's report: each engine object held that is not
    // permanent and not reached yet is marked reached and appended.
    void addReferencedObjects(std::vector<UObject*>& aObjects) const;

    void createTargetObjects(TargetLostListener& aListener) override;
    void forgetTargetObjects() override;
    void setIndicatorTarget(std::int32_t aTargetId) override;
    bool hasGroundTarget() const override { return mGroundTarget != nullptr; }
    void setGroundTargetActive(bool aActive) override;
    void configureGroundTarget(float aWidth, float aHeight, float aMaxRange, float aMinRange) override;
    void attachGroundTarget(GameBeing& aBeing) override;
    FVector finishGroundTarget() override;
    std::vector<APawn*> findPawnsInView(const FVector& aCenter, float aRadius) override;

private:
    static void OnTargetLost(void* aContext);
    bool defaultView(FSceneViewInit& aView) const;

    UARVTargetIndicator* mTargetIndicator = nullptr;
    UARVGroundTarget* mGroundTarget = nullptr;
    TargetLostListener* mListener = nullptr;
    ViewSource mViewSource;
    std::int32_t mViewportSizeX = 1024;
    std::int32_t mViewportSizeY = 768;
    float mFieldOfView = 90.0f;
};
