// PlayerTargetingHost: what the local player's targeting needs outside the
// entity model: the target indicator and the ground target (engine objects
// of the player character and the world), and the engine's view of the
// first local player with the search of the pawns it shows.
//
// Every operation has a neutral default (no engine objects, nothing in
// view), so PlayerTargetingHost itself is a valid host that does nothing.
// PlayerTargetingEngineHost implements it on the engine; tests record the
// calls. Game thread only.
#pragma once

#include "platform/engine/UnMath.h"

#include <cstdint>
#include <vector>
#include "platform/engine/UnSceneView.h"

#include <functional>

class APawn;
class GameBeing;

class PlayerTargetingHost
{
public:
    // Told by the target indicator that its target entity left the world.
    class TargetLostListener
    {
    public:
        virtual void onTargetLost() = 0;

    protected:
        ~TargetLostListener() = default;
    };

    virtual ~PlayerTargetingHost() = default;

    // Makes the target indicator and the ground target (with its decal)
    // when they are missing; aListener hears the indicator until the
    // objects are forgotten.
    virtual void createTargetObjects(TargetLostListener& aListener) { (void)aListener; }
    // Lets both objects go (the garbage collector reclaims them); a
    // forgotten indicator reports nothing more.
    virtual void forgetTargetObjects() {}

    // The target indicator follows the entity of aTargetId (0: none);
    // nothing without an indicator.
    virtual void setIndicatorTarget(std::int32_t aTargetId) { (void)aTargetId; }

    virtual bool hasGroundTarget() const { return false; }
    // The ground target's active flag: its reticule is shown while the
    // player aims.
    virtual void setGroundTargetActive(bool aActive) { (void)aActive; }
    // The reticule's width and height and the distances it may lie from
    // the player, world units.
    virtual void configureGroundTarget(float aWidth, float aHeight, float aMaxRange, float aMinRange)
    {
        (void)aWidth;
        (void)aHeight;
        (void)aMaxRange;
        (void)aMinRange;
    }
    // aBeing's pawn aims at the ground target.
    virtual void attachGroundTarget(GameBeing& aBeing) { (void)aBeing; }
    // The end of an aim: the reticule is pulled into range and shown or
    // hidden by the active flag; then its decal (made when missing) gives
    // where the ability lands. Zero without a ground target.
    virtual FVector finishGroundTarget() { return FVector(); }

    // The game pawns within aRadius engine units of aCenter whose collision
    // cylinder lies in the first local player's view of the game viewport,
    // in the level's order; empty without a view or a level.
    virtual std::vector<APawn*> findPawnsInView(const FVector& aCenter, float aRadius)
    {
        (void)aCenter;
        (void)aRadius;
        return {};
    }
};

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
class FArchive;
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
    // The collector hook's serialize route, one object each.
    void serializeIndicator(FArchive& aArchive);
    void serializeGroundTarget(FArchive& aArchive);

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
