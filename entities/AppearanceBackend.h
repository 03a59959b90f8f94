// AppearanceBackend: what the entity model needs of the player character's
// appearance pipeline, which is built above it: the three kinds of jobs an
// entity asks for, the appearance log, and the report of a finished job.
//
// The pipeline implements it and hands it to the GameAppearanceManager it
// belongs with; the manager does not own it. Game thread only.
#pragma once

#include "common/DRXCountedBase.h"

#include <cstdint>
#include <set>
#include <string>

class BaseAppearanceJob;
class GameEntityBase;
struct AppearanceTint;

// The entity's class as a reader of the appearance log knows it:
// "class GameBeing".
std::wstring AppearanceClassName(const GameEntityBase& aEntity);

class AppearanceBackend
{
public:
    using JobRef = DRX::RefCountedObj<BaseAppearanceJob>;
    using ComponentSet = std::set<std::wstring>;

    virtual ~AppearanceBackend() = default;

    // An entity shown by a static mesh (with the body set and components
    // that dress it, both possibly empty).
    virtual JobRef createStaticMeshJob(const std::wstring& aStaticMeshName, std::int32_t aEntityId,
                                       const std::wstring& aBodySetName, const ComponentSet& aComponents) = 0;
    // The placeholder asset, for an entity whose own appearance is missing
    // or failed.
    virtual JobRef createMissingAssetJob(std::int32_t aEntityId) = 0;
    // A character composed from a body set and components, tinted.
    virtual JobRef createCompositedJob(const AppearanceTint& aTint, std::int32_t aEntityId,
                                       const std::wstring& aBodySetName, const ComponentSet& aComponents) = 0;

    // "Appearance.log": whether it is written, and one line of it.
    virtual bool isLogEnabled() const = 0;
    virtual void writeLog(const std::wstring& aLine) = 0;
    // The timing line of a finished job: aServiceMilliseconds from the job's
    // start to its completion. aJob is null when the channel had no job.
    virtual void logJobCompleted(std::int32_t aEntityId, const BaseAppearanceJob* aJob,
                                 std::int64_t aServiceMilliseconds) = 0;
};
