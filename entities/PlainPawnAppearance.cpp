/*
 * Answers each kind of appearance request with the same job, which ignores the requested look and
 * needs just the entity id. When run, the job finds the entity, gets its pawn, dresses it in the
 * sample body if it wears nothing yet, and reports completion to the entity's handlers.
 */
#include "entities/PlainPawnAppearance.h"

#include "entities/BaseAppearanceJob.h"
#include "entities/EntityEventHelpers.h"
#include "entities/EntityManager.h"
#include "entities/GameEntityBase.h"
#include "events/WorldEvents.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnPawn.h"

namespace
{
    // The sample content's whole body, with its animations: every being's
    // stand-in look until bodies are composed from the being's parts.
    const wchar_t* const SampleBody = L"Characters.HumanMale.Body";
    PlainPawnAppearance::BodySource GBodySource = nullptr;

    // The sample body on the pawn's skeletal-mesh component, its feet on the
    // cylinder's floor, idling. A missing or damaged file loads as the
    // placeholder, named in the log.
    void GiveSampleBody(APawn& aPawn)
    {
        USkeletalMeshComponent* mesh = aPawn.Mesh;
        // A pawn that already wears a mesh is left alone, so a second job for the same entity
        // neither swaps its body nor adds the animation set again.
        if (mesh == nullptr || mesh->SkeletalMesh != nullptr)
            return;
        USkeletalMesh* body = GBodySource != nullptr ? GBodySource() : nullptr;
        mesh->SetSkeletalMesh(body != nullptr ? body : appLoadSkeletalMesh(SampleBody));
        // The animations come from the sample file even when the body source supplied the mesh, so
        // such a mesh has to fit them. They are added before PlayAnim, which looks the name up in
        // AnimSets.
        if (UAnimSet* animations = appLoadAnimSet(SampleBody))
            mesh->AnimSets.push_back(animations);
        float radius = 0.0f;
        float halfHeight = 0.0f;
        aPawn.GetBoundingCylinder(radius, halfHeight);
        // The pawn's origin is the middle of its cylinder: with a half height of 78 the mesh moves
        // to -78, which puts its feet on the floor.
        mesh->Translation = FVector(0.0f, 0.0f, -halfHeight);
        mesh->PlayAnim(L"idle");
    }

    class PlainPawnJob final : public BaseAppearanceJob
    {
    public:
        using BaseAppearanceJob::BaseAppearanceJob;

        void run() override
        {
            // Looked up by id when the job runs, since the entity may have gone after the job was
            // made.
            GameEntityBase* entity = EntityManager::FindEntity(mEntityId, true);
            APawn* pawn = entity != nullptr ? entity->getOrCreatePawn() : nullptr;
            if (pawn == nullptr)
                mError = L"no entity or no level to stand in";
            else
                GiveSampleBody(*pawn);
            // Sent after a failure too, with mError already set, so that whoever waits for the job
            // is not left waiting.
            const Event_AppearanceJob_Completed completed;
            EmitImmediateForEntity(completed, mEntityId);
        }
    };

    AppearanceBackend::JobRef MakeJob(std::int32_t aEntityId)
    {
        return AppearanceBackend::JobRef(new PlainPawnJob(aEntityId));
    }
}

void PlainPawnAppearance::SetBodySource(BodySource aSource)
{
    GBodySource = aSource;
}

AppearanceBackend::JobRef PlainPawnAppearance::createStaticMeshJob(const std::wstring&, std::int32_t aEntityId,
                                                                   const std::wstring&, const ComponentSet&)
{
    return MakeJob(aEntityId);
}

AppearanceBackend::JobRef PlainPawnAppearance::createMissingAssetJob(std::int32_t aEntityId)
{
    return MakeJob(aEntityId);
}

AppearanceBackend::JobRef PlainPawnAppearance::createCompositedJob(const AppearanceTint&, std::int32_t aEntityId,
                                                                   const std::wstring&, const ComponentSet&)
{
    return MakeJob(aEntityId);
}

void PlainPawnAppearance::logJobCompleted(std::int32_t, const BaseAppearanceJob*, std::int64_t) {}
