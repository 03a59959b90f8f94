/*
 * Holds the two engine objects used by targeting, passes calls on to them while they exist, and
 * searches the level for pawns in view. The objects are plain pointers that the collector learns
 * of through addReferencedObjects or the serialize calls. After forgetTargetObjects the forwarding
 * calls do nothing until createTargetObjects makes new objects. Lost-target reports travel the
 * other way, from the indicator through a static callback to the listener. The pawn search uses
 * neither object, only a view and the current level.
 */
#include "entities/localplayer/PlayerTargetingHost.h"

#include "entities/EntityManager.h"
#include "entities/GameEntityBase.h"
#include "entities/GameEntityServices.h"
#include "entities/localplayer/UARVGroundTarget.h"
#include "entities/localplayer/UARVTargetIndicator.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPawn.h"

#include <utility>

PlayerTargetingEngineHost::PlayerTargetingEngineHost() = default;

PlayerTargetingEngineHost::~PlayerTargetingEngineHost()
{
    // The indicator holds this host as its callback context and may live on until a collection, so
    // the callback must be removed before the host is gone.
    forgetTargetObjects();
}

void PlayerTargetingEngineHost::setViewSource(ViewSource aSource)
{
    mViewSource = std::move(aSource);
}

void PlayerTargetingEngineHost::setViewportSize(std::int32_t aSizeX, std::int32_t aSizeY)
{
    mViewportSizeX = aSizeX;
    mViewportSizeY = aSizeY;
}

void PlayerTargetingEngineHost::serializeIndicator(FArchive& aArchive)
{
    aArchive << mTargetIndicator;
}

void PlayerTargetingEngineHost::serializeGroundTarget(FArchive& aArchive)
{
    aArchive << mGroundTarget;
}

void PlayerTargetingEngineHost::addReferencedObjects(std::vector<UObject*>& aObjects) const
{
    // The casts give both pointers one type, which the braced list needs.
    for (UObject* object : {static_cast<UObject*>(mTargetIndicator), static_cast<UObject*>(mGroundTarget)})
    {
        if (object != nullptr && !UObject::IsInPermanentObjectPool(object))
            UObject::AddReferencedObject(aObjects, object);
    }
}

void PlayerTargetingEngineHost::createTargetObjects(TargetLostListener& aListener)
{
    // Replaced on each call, even when both objects already exist, so the latest caller is the one
    // that hears reports.
    mListener = &aListener;
    if (mTargetIndicator == nullptr)
    {
        mTargetIndicator = ConstructObject<UARVTargetIndicator>();
        checkMsg(mTargetIndicator != nullptr, "NULL != mTargetIndicator");
    }
    if (mTargetIndicator != nullptr)
        mTargetIndicator->SetTargetLostHandler(&PlayerTargetingEngineHost::OnTargetLost, this);
    if (mGroundTarget == nullptr)
    {
        mGroundTarget = ConstructObject<UARVGroundTarget>();
        checkMsg(mGroundTarget != nullptr, "NULL != mGroundTarget");
        if (mGroundTarget != nullptr)
        {
            mGroundTarget->CreateDecal();
            debugf("Targeting", "ground target made without its reticule material (no materials are loaded)");
        }
    }
}

void PlayerTargetingEngineHost::forgetTargetObjects()
{
    // A forgotten indicator lingers until the next collection: it must
    // neither report a lost target nor keep its subscriptions until then.
    if (mTargetIndicator != nullptr)
    {
        // The handler goes first, so that dropping the target on the next line cannot be reported
        // to the listener.
        mTargetIndicator->SetTargetLostHandler(nullptr, nullptr);
        mTargetIndicator->SetTarget(0);
    }
    mTargetIndicator = nullptr;
    mGroundTarget = nullptr;
    mListener = nullptr;
}

void PlayerTargetingEngineHost::OnTargetLost(void* aContext)
{
    // The cast relies on createTargetObjects having registered this exact type as the context;
    // another pointer type there would break it.
    auto* host = static_cast<PlayerTargetingEngineHost*>(aContext);
    if (host->mListener != nullptr)
        host->mListener->onTargetLost();
}

void PlayerTargetingEngineHost::setIndicatorTarget(std::int32_t aTargetId)
{
    if (mTargetIndicator != nullptr)
        mTargetIndicator->SetTarget(aTargetId);
}

void PlayerTargetingEngineHost::setGroundTargetActive(bool aActive)
{
    if (mGroundTarget != nullptr)
        mGroundTarget->bVisible = aActive;
}

void PlayerTargetingEngineHost::configureGroundTarget(float aWidth, float aHeight, float aMaxRange, float aMinRange)
{
    if (mGroundTarget == nullptr)
        return;
    mGroundTarget->CreateDecal();
    mGroundTarget->Configure(aWidth, aHeight, aMaxRange, aMinRange);
}

void PlayerTargetingEngineHost::attachGroundTarget(GameBeing& aBeing)
{
    if (mGroundTarget != nullptr)
        mGroundTarget->AttachTo(aBeing);
}

FVector PlayerTargetingEngineHost::finishGroundTarget()
{
    if (mGroundTarget == nullptr)
        return FVector();
    // Refreshed before the location is read, so the result is the spot already pulled into range
    // and not an earlier one.
    mGroundTarget->RefreshDecal();
    return mGroundTarget->GetDecalLocation();
}

bool PlayerTargetingEngineHost::defaultView(FSceneViewInit& aView) const
{
    const GameEntityBase* controlled = EntityManager::FindControlledEntity();
    const APawn* pawn = controlled != nullptr ? controlled->getPawn() : nullptr;
    // Returning before aView is written leaves the search without a view, and findPawnsInView then
    // gives an empty list.
    if (pawn == nullptr)
        return false;
    aView.ViewLocation = pawn->Location;
    aView.ViewRotation = pawn->Rotation;
    aView.FOV = mFieldOfView;
    aView.SizeX = mViewportSizeX;
    aView.SizeY = mViewportSizeY;
    return true;
}

std::vector<APawn*> PlayerTargetingEngineHost::findPawnsInView(const FVector& aCenter, float aRadius)
{
    std::vector<APawn*> pawns;
    const ULevel* level = ULevel::GetCurrent();
    FSceneViewInit init;
    // The source is picked anew for each search; an empty mViewSource falls back to defaultView.
    if (level == nullptr || !(mViewSource ? mViewSource(init) : defaultView(init)))
        return pawns;
    const FSceneView view(init);
    const UClass* pawnClass = GameEntityServices::Get().getGamePawnClass();
    std::vector<AActor*> actors;
    // This class filter is what permits the static_cast to APawn below, so whatever class is
    // passed must be APawn or derive from it.
    FindActorsInRadius(*level, aCenter, aRadius, pawnClass != nullptr ? pawnClass : APawn::StaticClass(), actors);
    for (AActor* actor : actors)
    {
        float radius = 0.0f;
        float halfHeight = 0.0f;
        actor->GetBoundingCylinder(radius, halfHeight);
        // Testing the whole cylinder keeps a pawn whose centre is just outside the view while part
        // of its body still reaches into it.
        if (view.IntersectsCylinder(actor->Location, radius, halfHeight))
            pawns.push_back(static_cast<APawn*>(actor));
    }
    return pawns;
}
