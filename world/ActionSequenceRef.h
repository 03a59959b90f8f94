// A sequence reference: the game's hold on one level script that plays for
// one actor at a time. It binds the script to its owner actor, fills the
// well-known variables ("Source", "Primary Target", "Targets", "Impact
// Time"), restores the script's first values on each binding, sets named
// variables from text, and hands itself back to the sequence manager when
// the script ends. The manager owns and deletes every reference; handles
// only count uses. WorldSequenceRef holds a level's own script, shared and
// never timed. Main thread only.
#pragma once

#include "platform/engine/UnSequence.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class AActor;
struct Event_Kismet_SequenceFinished;

using SequenceNameValues = std::vector<std::pair<std::wstring, std::wstring>>;

class ActionSequenceRef
{
public:
    // Attaches aSequence to the current level's game sequence and collects
    // its variables; then hears the end of aSequence.
    explicit ActionSequenceRef(USequence* aSequence);
    virtual ~ActionSequenceRef();
    ActionSequenceRef(const ActionSequenceRef&) = delete;
    ActionSequenceRef& operator=(const ActionSequenceRef&) = delete;

    // The world time of the last binding; 0 for a level's script.
    virtual float getCleanupKey() const { return mLastBindTime; }
    // False for a level's script, which the clean-up never frees.
    virtual bool isCleanable() const { return true; }
    virtual void bind(AActor* aOwner);
    virtual void onSequenceFinished(const Event_Kismet_SequenceFinished* aEvent, USequence* aSubject);

    void addTarget(AActor* aActor, bool aPrimary);
    void setImpactTime(std::int32_t aMilliseconds);
    void setVariables(const SequenceNameValues& aPairs);
    void computeScopeKey(std::int32_t aInstanceId, std::int32_t aEventKind);

    USequence* getSequence() const { return mSequence; }
    // The manager's pool of the reference: the path of the script it was
    // made from (however the name asked for was spelt).
    const std::wstring& getPoolKey() const { return mPoolKey; }
    void setPoolKey(std::wstring aKey) { mPoolKey = std::move(aKey); }
    AActor* getBoundActor() const { return mBoundActor; }
    std::int32_t getBoundEntityId() const { return mBoundEntityId; }
    std::int32_t getImpactTime() const { return mImpactTime; }
    std::uint32_t getScopeKey() const { return mScopeKey; }
    std::int32_t getUseCount() const { return mUseCount; }
    // The objects the reference holds, for the collector.
    void addReferencedObjects(std::vector<UObject*>& aObjects) const;
    // The same objects, appended to aHeld without the collector's mark.
    void appendHeldObjects(std::vector<UObject*>& aHeld) const;

    // Parses "X=1 Y=2 Z=3" (each only at the start of a word; a missing one
    // is 0) into (x, y, z).
    static FVector parseVectorText(const FString& aText);

protected:
    void attachToLevel();
    void collectVariables();
    void endSequence(bool aDisable);

private:
    friend class ActionSequenceHandle;

    USequence* mSequence = nullptr;
    AActor* mBoundActor = nullptr;
    std::int32_t mBoundEntityId = 0;
    std::set<AActor*> mTargets;
    std::int32_t mImpactTime = 0;
    std::int32_t mUseCount = 0;
    std::uint32_t mScopeKey = 0;
    float mLastBindTime = 0.0f;
    std::wstring mPoolKey;
    std::vector<USeqVar_ObjectList*> mTargetsVariables;
    std::vector<USeqVar_Object*> mPrimaryTargetVariables;
    std::vector<USeqVar_Object*> mSourceVariables;
    std::vector<USeqVar_Float*> mImpactTimeVariables;
    std::vector<std::pair<USequenceVariable*, FString>> mDefaults;
};

class WorldSequenceRef : public ActionSequenceRef
{
public:
    // Collects the variables of a script that already lives in a level.
    explicit WorldSequenceRef(USequence* aSequence);
    float getCleanupKey() const override { return 0.0f; }
    bool isCleanable() const override { return false; }
    void bind(AActor* aOwner) override;
    void onSequenceFinished(const Event_Kismet_SequenceFinished* aEvent, USequence* aSubject) override;
};

// A counted use of a reference; never deletes it.
class ActionSequenceHandle
{
public:
    ActionSequenceHandle() = default;
    explicit ActionSequenceHandle(ActionSequenceRef* aRef);
    ActionSequenceHandle(const ActionSequenceHandle& aOther);
    ActionSequenceHandle& operator=(const ActionSequenceHandle& aOther);
    ~ActionSequenceHandle();

    ActionSequenceRef* get() const { return mRef; }
    ActionSequenceRef* operator->() const { return mRef; }
    explicit operator bool() const { return mRef != nullptr; }

private:
    ActionSequenceRef* mRef = nullptr;
};
