// PlainPawnAppearance: the session's stand-in for the player character's
// appearance pipeline, which gives entities their pawns and looks. Every job
// only gives its entity a plain game pawn (GameEntityBase::getOrCreatePawn)
// and completes at once, so that the session's player and beings stand in
// the world (targeting and cycling need their pawns). No meshes, no
// composition. Game thread only.
#pragma once

#include "entities/AppearanceBackend.h"

class PlainPawnAppearance final : public AppearanceBackend
{
public:
    JobRef createStaticMeshJob(const std::wstring& aStaticMeshName, std::int32_t aEntityId,
                               const std::wstring& aBodySetName, const ComponentSet& aComponents) override;
    JobRef createMissingAssetJob(std::int32_t aEntityId) override;
    JobRef createCompositedJob(const AppearanceTint& aTint, std::int32_t aEntityId, const std::wstring& aBodySetName,
                               const ComponentSet& aComponents) override;
    bool isLogEnabled() const override { return false; }
    void writeLog(const std::wstring&) override {}
    void logJobCompleted(std::int32_t aEntityId, const BaseAppearanceJob* aJob, std::int64_t aServiceMilliseconds) override;
};
