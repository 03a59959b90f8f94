// A world with a persistent level, a host with options and named scripts,
// and a recording op that shows which outputs fired.
#pragma once

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnWorld.h"
#include "player/ARVAnimClasses.h"
#include "world/SequenceManager.h"
#include "world/SequenceWorldHost.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Records the input each impulse arrived on, with the op's name.
class USeqAct_TestRecorder : public USequenceAction
{
    DECLARE_CLASS(USeqAct_TestRecorder, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)
    void Activated(std::int32_t aInputIndex) override { Fired().push_back(aInputIndex); }
    // One list serves every recorder in the process. It holds input numbers only, so a test that
    // reads it twice clears it in between.
    static std::vector<std::int32_t>& Fired()
    {
        static std::vector<std::int32_t> fired;
        return fired;
    }
};

// A latent action that never finishes by itself.
class USeqAct_TestEndless : public USeqAct_Latent
{
    DECLARE_CLASS(USeqAct_TestEndless, USeqAct_Latent, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool UpdateOp(float) override { return false; }
};

// Answers the manager's questions from public maps and fields that a test fills beforehand, and
// logs the calls that would act on the game so that a test can compare them.
class TestSequenceHost : public SequenceWorldHost
{
public:
    std::optional<float> option(const wchar_t* aName) const override
    {
        // An option that was not set comes back empty, which is different from one set to 0.
        const auto found = mOptions.find(aName);
        return found != mOptions.end() ? std::optional<float>(found->second) : std::nullopt;
    }
    USequence* loadSequence(const FString& aPath) override
    {
        // Hands out the registered template itself, the same pointer on each call, and null for a
        // name nobody registered.
        const auto found = mSequences.find(aPath);
        return found != mSequences.end() ? found->second : nullptr;
    }
    UObject* loadObject(const FString& aPath) override
    {
        const auto found = mObjects.find(aPath);
        return found != mObjects.end() ? found->second : nullptr;
    }
    void setSequenceTarget(std::int32_t aBeingId, std::int32_t aTargetId) override
    {
        mTargetCalls.emplace_back(aBeingId, aTargetId);
    }
    bool entityExists(std::int32_t aEntityId) const override { return mEntities.count(aEntityId) != 0; }
    AActor* entityActor(std::int32_t aEntityId) const override
    {
        const auto found = mEntities.find(aEntityId);
        return found != mEntities.end() ? found->second.mActor : nullptr;
    }
    std::optional<FVector> entityPosition(std::int32_t aEntityId) const override
    {
        const auto found = mEntities.find(aEntityId);
        return found != mEntities.end() ? std::optional<FVector>(found->second.mPosition) : std::nullopt;
    }
    std::int32_t localPlayerEntityId() const override { return mLocalPlayer; }
    void requestEventSequence(std::int32_t aId) override { mRequests.push_back(aId); }
    std::optional<bool> localPlayerInCombat() const override { return mInCombat; }
    std::optional<float> localPlayerHealthFraction() const override { return mHealth; }
    std::optional<std::int32_t> entityAmmoType(std::int32_t aEntityId) const override
    {
        // All known entities share one ammo type; an unknown entity gets an empty answer.
        return mEntities.count(aEntityId) != 0 ? std::optional<std::int32_t>(mAmmoType) : std::nullopt;
    }

    bool startGroundAim() override
    {
        // Logged before the answer is known, so an aim that finds no ground target leaves a true
        // in the list as well.
        mGroundAimCalls.push_back(true);
        return mHasGroundTarget;
    }
    void endGroundAim() override { mGroundAimCalls.push_back(false); }

    bool mHasGroundTarget = true;
    // true: an aim started, false: one ended.
    std::vector<bool> mGroundAimCalls;
    // Empty until a test sets it, so "not known" can be told apart from "not in combat".
    std::optional<bool> mInCombat;
    std::optional<float> mHealth;
    std::int32_t mAmmoType = 0;

    struct Entity
    {
        AActor* mActor = nullptr;
        FVector mPosition;
    };
    // Filled by the tests themselves: spawning a pawn through the fixture does not add it here. An
    // entry may exist without an actor.
    std::map<std::int32_t, Entity> mEntities;
    std::int32_t mLocalPlayer = 0;
    std::vector<std::int32_t> mRequests;

    std::map<std::wstring, float> mOptions;
    std::map<FString, USequence*> mSequences;
    std::map<FString, UObject*> mObjects;
    std::vector<std::pair<std::int32_t, std::int32_t>> mTargetCalls;
};

class SequenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWorld = ConstructObject<UWorld>();
        // Rooted so that a garbage collection during a test does not take the world, which the
        // fixture holds by plain pointer only.
        mWorld->AddToRoot();
        GWorld = mWorld;
        mLevel = ULevel::GetPersistentLevel(mWorld);
        SetSequenceWorldHost(&mHost);
        USeqAct_TestRecorder::Fired().clear();
        // The game's node classes and their natives, as the program's start-up has them.
        RegisterARVAnimClasses();
    }
    void TearDown() override
    {
        // The order matters: the manager lets go of its scripts while the world, the host and the
        // objects still exist. The host pointer is cleared next because the host dies with the
        // fixture, and the object system shuts down last.
        SequenceManager::GetInstance().reset();
        SetSequenceWorldHost(nullptr);
        GWorld = nullptr;
        UObject::StaticExit();
    }

    APawn* SpawnEntity(std::int32_t aEntityId)
    {
        auto* pawn = mLevel->SpawnActor<APawn>();
        // The reference reads this number as its owner's or target's identity, for instance in the
        // scope key and in the host's target calls.
        pawn->EntityID = aEntityId;
        return pawn;
    }

    // A template script in the transient package, rooted like loaded content.
    USequence* NewScript()
    {
        auto* sequence = ConstructObject<USequence>();
        sequence->AddToRoot();
        return sequence;
    }

    template <class T>
    T* Add(USequence* aSequence)
    {
        // The sequence is made the object's outer and also lists it, so the node belongs to the
        // script in both ways.
        auto* object = ConstructObject<T>(T::StaticClass(), aSequence);
        aSequence->AddSequenceObject(object);
        return object;
    }

    // Joins outputs 0..aCount-1 of aOp to inputs 0..aCount-1 of a recorder.
    void RecordOutputs(USequence* aSequence, USequenceOp* aOp, std::int32_t aCount)
    {
        auto* recorder = Add<USeqAct_TestRecorder>(aSequence);
        // Sets the exact number of outputs, cutting off any beyond it. Links already on a kept
        // output stay, and the recorder is added to them.
        aOp->OutputLinks.resize(static_cast<std::size_t>(aCount));
        // Output i goes to input i, so a number in the recorder's list can be read directly as the
        // output that fired.
        for (std::int32_t i = 0; i < aCount; ++i)
            aOp->OutputLinks[static_cast<std::size_t>(i)].Links.push_back({recorder, i});
    }

    UWorld* mWorld = nullptr;
    ULevel* mLevel = nullptr;
    TestSequenceHost mHost;
};
