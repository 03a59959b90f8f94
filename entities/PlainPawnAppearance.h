// PlainPawnAppearance: the session's stand-in for the player character's
// appearance pipeline, which gives entities their pawns and looks. Every job
// gives its entity a game pawn (GameEntityBase::getOrCreatePawn) wearing the
// sample body (content/Characters/HumanMale/Body.glb, idling) and completes
// at once, so that the session's player and beings stand in the world as
// meshes (targeting and cycling need their pawns). No composition from the
// being's parts. Game thread only.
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
