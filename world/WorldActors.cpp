/*
 * One start-up call registers the actor classes, then installs the text host, then gives the
 * region and map managers their creation and deletion functions.
 */
#include "world/WorldActors.h"

#include "entities/localplayer/PlayerFeatures.h"
#include "platform/engine/UnLog.h"
#include "world/ARVActorFactories.h"
#include "world/ARVPointTextComponent.h"
#include "world/ARVSkyDome.h"
#include "world/ARVSpecActors.h"
#include "world/MapManager.h"
#include "world/MinimapInfo.h"
#include "world/RegionManager.h"

void RegisterWorldActorClasses()
{
    // StaticClass is called here for its side effect alone; the class it returns is dropped.
    UARVRegionComponent::StaticClass();
    AARVRegion::StaticClass();
    AARVSpecActor::StaticClass();
    AARVSpecSpawnPoint::StaticClass();
    AARVSpecRegion::StaticClass();
    AARVSpecBoxRegion::StaticClass();
    AARVSpecCircleRegion::StaticClass();
    AARVSpecSpawnSet::StaticClass();
    AARVSpecWayPoints::StaticClass();
    UARVTextComponent::StaticClass();
    UARVPointTextComponent::StaticClass();
    RegisterSkyDomeClasses();
    UMinimapInfo::StaticClass();
    UMinimapLayer::StaticClass();
    InstallMinimapLayerExport();
    RegisterWorldSpecFactories();
}

void StartWorldActors()
{
    static bool started = false;
    if (started)
        return;
    // The flag is set before the work, so a repeated call returns at once.
    // RegisterWorldActorClasses has no such guard and runs its whole list on each direct call.
    started = true;
    RegisterWorldActorClasses();
    InstallProgramWorldTextHost();
    // Each manager is installed with a matching pair, one lambda that allocates it and one that
    // deletes it.
    GameplayFeature<RegionManager>::install([] { return new RegionManager(); },
                                            [](RegionManager* aRegions) { delete aRegions; });
    GameplayFeature<MapManager>::install([] { return new MapManager(); }, [](MapManager* aMaps) { delete aMaps; });
    debugf("Init", "World actors registered: regions, spec actors and their factories, text labels, sky dome");
}
