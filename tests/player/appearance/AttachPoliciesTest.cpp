/*
 * Checks where each attach policy puts a component, on an actor or on a socket of a skeletal mesh,
 * and that a component of the wrong class is refused. The fixture builds an empty actor and a mesh
 * component whose two-bone skeleton has one socket. The handlers are first called directly from a
 * table of expectations, then through an appearance proxy, which must leave its target untouched
 * when one of its entries is wrong.
 */
#include "AppearanceTestSupport.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/appearance/AttachPolicies.h"
#include "player/appearance/CompositorError.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace AppearanceTest;

namespace
{
    class AttachPoliciesTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            mActor = ConstructObject<AActor>();
            mMesh = ConstructObject<USkeletalMeshComponent>();
            // Root is bone 0 and Hand its child. The socket Grip sits on Hand, so a component
            // attached by the name Grip must end up with the bone name Hand.
            USkeletalMesh* skeleton = MakeMesh(Chain({L"Root", L"Hand"}), 3);
            auto* socket = ConstructObject<USkeletalMeshSocket>();
            socket->SocketName = FName(L"Grip");
            socket->BoneName = FName(L"Hand");
            skeleton->Sockets.push_back(socket);
            mMesh->SetSkeletalMesh(skeleton);
        }

        bool onActor(UActorComponent* aComponent) const
        {
            return std::find(mActor->Components.begin(), mActor->Components.end(), aComponent) !=
                   mActor->Components.end();
        }

        AActor* mActor = nullptr;
        USkeletalMeshComponent* mMesh = nullptr;
    };

    // Returns the base pointer whatever T is, so that the instantiations share one function type
    // and fit in the same table column.
    template <class T>
    UPrimitiveComponent* Make()
    {
        return ConstructObject<T>();
    }
}

TEST_F(AttachPoliciesTest, EachPolicyAttachesItsKindToTheActorOrTheMeshSocketAsItsTableSays)
{
    struct Case
    {
        const char* name;
        const AttachHandler& handler;
        UPrimitiveComponent* (*make)();
        bool onActor;
        bool onMesh;
    };
    // The two flags say whether attachToActor and attachToMesh attach the component. A false is
    // not an error: the call returns normally and leaves the component unattached, as the
    // animation policy does for a mesh and the socket policies do for an actor.
    const std::vector<Case> cases = {
        {"Default", PolicyAttachHandler<DefaultAttachPolicy>::Get(), &Make<UStaticMeshComponent>, true, true},
        {"DisableAnimWarning", PolicyAttachHandler<DisableAnimWarningAttachPolicy>::Get(), &Make<USkeletalMeshComponent>,
         true, false},
        {"Particle", PolicyAttachHandler<BodyVisParticlePolicy::AttachPolicy>::Get(), &Make<UParticleSystemComponent>,
         true, true},
        {"Static", PolicyAttachHandler<BodyVisSocketPolicy::StaticAttachPolicy>::Get(), &Make<UStaticMeshComponent>,
         false, true},
        {"Skel", PolicyAttachHandler<BodyVisSocketPolicy::SkelAttachPolicy>::Get(), &Make<USkeletalMeshComponent>, false,
         true},
        {"SkelShareAnims", PolicyAttachHandler<BodyVisSocketPolicy::SkelAttachShareAnimsPolicy>::Get(),
         &Make<USkeletalMeshComponent>, false, true},
    };
    for (const Case& entry : cases)
    {
        // A new component for each of the two calls, so that being attached to the actor cannot
        // influence the attempt on the mesh.
        UPrimitiveComponent* toActor = entry.make();
        entry.handler.attachToActor(*mActor, toActor);
        EXPECT_EQ(onActor(toActor), entry.onActor) << entry.name;
        UPrimitiveComponent* toMesh = entry.make();
        entry.handler.attachToMesh(*mMesh, toMesh, FName(L"Grip"));
        EXPECT_EQ(toMesh->AttachParent == mMesh, entry.onMesh) << entry.name;
        if (entry.onMesh)
        {
            // Checked just for attached components, since the bone name is filled in from the
            // socket on attaching.
            EXPECT_EQ(toMesh->AttachBoneName, FName(L"Hand")) << entry.name;
        }
    }
    auto* held = ConstructObject<USkeletalMeshComponent>();
    PolicyAttachHandler<DisableAnimWarningAttachPolicy>::Get().attachToActor(*mActor, held);
    EXPECT_FALSE(held->bDeferredUpdate) << "the hold is lifted once attached";
}

// Regression: a component of the wrong class for its policy was skipped with a failed check instead of failing the appearance.
TEST_F(AttachPoliciesTest, AComponentOfAnotherClassIsRefusedWithTheConversionTextBeforeAnythingIsAttached)
{
    auto* particles = ConstructObject<UParticleSystemComponent>();
    const AttachHandler& skeletal = PolicyAttachHandler<BodyVisSocketPolicy::SkelAttachPolicy>::Get();
    try
    {
        skeletal.attachToMesh(*mMesh, particles, FName(L"Grip"));
        // Reached when the call does not throw, which would otherwise let the test pass without
        // having compared a message.
        ADD_FAILURE() << "no error";
    }
    catch (const compositor_error& error)
    {
        EXPECT_EQ(error.message(),
                  L"Failed to convert component of type `ParticleSystemComponent` to type `SkeletalMeshComponent`");
    }
    EXPECT_TRUE(mMesh->Attachments.empty());

    // A proxy whose second entry is wrong leaves its target as it was.
    CompositedAppearanceProxy proxy(EntityAppearanceLog::create(0));
    // The valid entry comes first on purpose: a proxy that converted and attached entry by entry
    // would already have put this one on the mesh when the second is refused.
    proxy.addAttachment(PolicyAttachHandler<BodyVisSocketPolicy::StaticAttachPolicy>::Get(),
                        ConstructObject<UStaticMeshComponent>(), FName(L"Grip"));
    proxy.addAttachment(skeletal, particles, FName(L"Grip"));
    // The particle component fails the conversion for either target, so both calls must throw, and
    // the proxy can be applied again after the first failure.
    EXPECT_THROW(proxy.applyToMesh(*mMesh), compositor_error);
    EXPECT_THROW(proxy.applyToActor(*mActor), compositor_error);
    EXPECT_TRUE(mMesh->Attachments.empty());
    EXPECT_TRUE(mActor->Components.empty());
}
