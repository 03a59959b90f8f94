// PlainPawnAppearance: the session's stand-in for the player character's
// appearance pipeline, which gives entities their pawns and looks. Every job
// gives its entity a game pawn (GameEntityBase::getOrCreatePawn) wearing the
// sample body, idling, and completes at once, so that the session's player
// and beings stand in the world as meshes (targeting and cycling need their
// pawns). The body comes from the installed body source (the program's
// composes the sample parts into one mesh); without one, or when it gives
// none, it is content/Characters/HumanMale/Body.glb. Not yet composed from
// each being's own parts. Game thread only.
#pragma once

#include "entities/AppearanceBackend.h"

class USkeletalMesh;

class PlainPawnAppearance final : public AppearanceBackend
{
public:
    // The mesh every pawn is to wear, or null for the sample body file.
    using BodySource = USkeletalMesh* (*)();
    static void SetBodySource(BodySource aSource);

    JobRef createStaticMeshJob(const std::wstring& aStaticMeshName, std::int32_t aEntityId,
                               const std::wstring& aBodySetName, const ComponentSet& aComponents) override;
    JobRef createMissingAssetJob(std::int32_t aEntityId) override;
    JobRef createCompositedJob(const AppearanceTint& aTint, std::int32_t aEntityId, const std::wstring& aBodySetName,
                               const ComponentSet& aComponents) override;
    bool isLogEnabled() const override { return false; }
    void writeLog(const std::wstring&) override {}
    void logJobCompleted(std::int32_t aEntityId, const BaseAppearanceJob* aJob, std::int64_t aServiceMilliseconds) override;
};
