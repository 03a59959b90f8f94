/*
 * Runs a Kismet sequence inside the current level for one owner at a time. Construction adds the
 * sequence to the level's game sequence, lists the variables linked to its events and notes
 * starting values as text. A run begins with bind, which restores those values; setVariables,
 * addTarget, setImpactTime and computeScopeKey then fill in the run and must come after it. The
 * finished event leads to endSequence, which cleans up and gives the ref back to SequenceManager.
 * Handles count the uses of a ref but do not delete it.
 */
#include "world/ActionSequenceRef.h"

#include "common/DRXCRC32.h"
#include "events/ARVEventManager.h"
#include "events/WorldEvents.h"
#include "platform/engine/BigWorldEntity.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/SeqActions.h"
#include "world/SeqEvents.h"
#include "world/SequenceManager.h"
#include "world/SequenceWorldHost.h"

#include <cwchar>
#include <cwctype>

namespace
{
    std::int32_t EntityIdOf(const AActor* aActor)
    {
        // Null and actors that are no BigWorld entity both give 0, which the rest of the code
        // takes as no entity.
        if (aActor == nullptr || !aActor->IsA(ABigWorldEntity::StaticClass()))
            return 0;
        return static_cast<const ABigWorldEntity*>(aActor)->EntityID;
    }

    template <class TVar, class TEvent>
    void AppendLinked(std::vector<TVar*>& aList, const TEvent* aEvent, const wchar_t* aDesc)
    {
        // The template keyword is needed because the type of aEvent depends on a template
        // parameter. Repeats are kept: a variable linked to two events is listed twice.
        const std::vector<TVar*> linked = aEvent->template GetLinkedVariables<TVar>(aDesc);
        aList.insert(aList.end(), linked.begin(), linked.end());
    }

    template <class TEvent>
    void AppendSourceAndPrimary(const USequence& aSequence, std::vector<USeqVar_Object*>& aSource,
                                std::vector<USeqVar_Object*>& aPrimary)
    {
        for (const TEvent* event : aSequence.FindSeqObjects<TEvent>())
        {
            AppendLinked(aSource, event, L"Source");
            AppendLinked(aPrimary, event, L"Primary Target");
        }
    }

    FString VectorText(const FVector& aValue)
    {
        wchar_t text[96];
        // Three decimals are kept, so a default vector comes back from bind rounded: 1.23456 is
        // noted as X=1.235 and restored as 1.235. The form must stay readable for parseVectorText.
        std::swprintf(text, 96, L"X=%3.3f Y=%3.3f Z=%3.3f", aValue.X, aValue.Y, aValue.Z);
        return text;
    }

    UObject* LoadNamedObject(const FString& aPath)
    {
        SequenceWorldHost* host = GetSequenceWorldHost();
        return host != nullptr ? host->loadObject(aPath) : nullptr;
    }
}

ActionSequenceRef::ActionSequenceRef(USequence* aSequence) : mSequence(aSequence)
{
    // Virtual calls reach this class's attach during construction, also for
    // a WorldSequenceRef; its own constructor undoes the attach.
    attachToLevel();
    // Connected with mSequence as the subject, so that the handler is for this sequence's end and
    // not for that of others.
    ARVEventManager::GetInstance().Connect(mSequence, this, &ActionSequenceRef::onSequenceFinished);
}

ActionSequenceRef::~ActionSequenceRef()
{
    // Must come before mSequence is cleared, since the connection was made under that pointer.
    ARVEventManager::GetInstance().Disconnect(mSequence, this, &ActionSequenceRef::onSequenceFinished);
    if (mSequence != nullptr)
    {
        checkMsg(mSequence->ParentSequence != nullptr, "mSequence->ParentSequence");
        if (mSequence->ParentSequence != nullptr)
            mSequence->ParentSequence->RemoveObject(mSequence);
    }
    mSequence = nullptr;
    mDefaults.clear();
    mTargetsVariables.clear();
    mPrimaryTargetVariables.clear();
    mSourceVariables.clear();
    mImpactTimeVariables.clear();
    mTargets.clear();
}

void ActionSequenceRef::attachToLevel()
{
    ULevel* level = ULevel::GetCurrent();
    checkMsg(level != nullptr, "OwnerLevel");
    if (level == nullptr || mSequence == nullptr)
        return;
    USequence* gameSequence = CreateGameSequence(level);
    if (gameSequence == nullptr)
        return;
    gameSequence->AddSequenceObject(mSequence);
    // Runs before InitializeSequence, so mDefaults holds the values the sequence came with. It
    // only appends to the lists; a second run on the same ref would enter each variable again.
    collectVariables();
    if (level->GetWorldInfo() != nullptr &&
        std::find(gameSequence->NestedSequences.begin(), gameSequence->NestedSequences.end(), mSequence) ==
            gameSequence->NestedSequences.end())
    {
        // A sequence already among the nested ones is neither added nor initialized a second time.
        gameSequence->NestedSequences.push_back(mSequence);
        mSequence->InitializeSequence();
    }
}

void ActionSequenceRef::collectVariables()
{
    const USequence& sequence = *mSequence;
    const auto ends = sequence.FindSeqObjects<USeqEvent_ActionEnd>();
    if (!ends.empty())
    {
        // Only the first ActionEnd event supplies the target lists. addTarget pushes once per
        // entry, so a variable entered twice would hold each target twice.
        AppendLinked(mTargetsVariables, ends.front(), L"Targets");
        AppendLinked(mImpactTimeVariables, ends.front(), L"Impact Time");
    }
    for (const auto* event : sequence.FindSeqObjects<USeqEvent_EffectPulse>())
        AppendLinked(mImpactTimeVariables, event, L"Impact Time");
    for (const auto* event : sequence.FindSeqObjects<USeqEvent_EffectInit>())
        AppendLinked(mImpactTimeVariables, event, L"Impact Time");

    // Source and primary target variables get a plain assignment later, so repeats across these
    // events do no harm. An event class missing from this list would leave its linked variables
    // without owner and target.
    AppendSourceAndPrimary<USeqEvent_ActionBegin>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_ActionEnd>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_EffectPulse>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_EffectInit>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_EffectRemoved>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_EntitySpawn>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_EntityDeath>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_EntityAlert>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_EntityMakeDead>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_Designer>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_DialogOpen>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_DialogClose>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_DialogScreenOpen>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_DialogScreenClose>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_RegionTeleport>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_EntityMission>(sequence, mSourceVariables, mPrimaryTargetVariables);
    AppendSourceAndPrimary<USeqEvent_EntityEnemyCombat>(sequence, mSourceVariables, mPrimaryTargetVariables);

    // mDefaults serves two purposes: bind restores from it, and setVariables looks names up in it.
    // An object variable enters only while it is null, noted as "None"; one that already points to
    // an object is therefore left alone by both, as are variables of kinds not tested here.
    for (USequenceVariable* variable : sequence.FindSeqObjects<USequenceVariable>())
    {
        if (variable->IsA(USeqVar_String::StaticClass()))
            mDefaults.emplace_back(variable, static_cast<USeqVar_String*>(variable)->StrValue);
        else if (variable->IsA(USeqVar_Name::StaticClass()))
            mDefaults.emplace_back(variable, static_cast<USeqVar_Name*>(variable)->NameValue.ToString());
        else if (variable->IsA(USeqVar_Object::StaticClass()) && static_cast<USeqVar_Object*>(variable)->ObjValue == nullptr)
            mDefaults.emplace_back(variable, L"None");
        else if (variable->IsA(USeqVar_Vector::StaticClass()))
            mDefaults.emplace_back(variable, VectorText(static_cast<USeqVar_Vector*>(variable)->VectValue));
    }
    for (auto* action : sequence.FindSeqObjects<USeqAct_ScopedVariable>())
        action->ScopeKey = mScopeKey;
}

void ActionSequenceRef::bind(AActor* aOwner)
{
    mBoundActor = aOwner;
    // Emptied for the new run; otherwise addTarget would take an actor of the last run for a
    // repeat and skip it.
    mTargets.clear();
    // addTarget and computeScopeKey use this id, so both depend on bind having run for the current
    // owner.
    mBoundEntityId = EntityIdOf(aOwner);
    // The defaults go first. A Source variable that was null at collection is in mDefaults too, so
    // restoring it after the loop below would wipe out the owner.
    for (const auto& [variable, text] : mDefaults)
    {
        if (variable->IsA(USeqVar_String::StaticClass()))
            static_cast<USeqVar_String*>(variable)->StrValue = text;
        else if (variable->IsA(USeqVar_Name::StaticClass()))
            static_cast<USeqVar_Name*>(variable)->NameValue = FName(text);
        else if (variable->IsA(USeqVar_Object::StaticClass()))
            static_cast<USeqVar_Object*>(variable)->ObjValue = text == L"None" ? nullptr : LoadNamedObject(text);
        else if (variable->IsA(USeqVar_Vector::StaticClass()))
            static_cast<USeqVar_Vector*>(variable)->VectValue = parseVectorText(text);
    }
    for (USeqVar_Object* variable : mSourceVariables)
        variable->ObjValue = aOwner;
    for (USeqVar_Float* variable : mImpactTimeVariables)
        variable->FloatValue = 0.0f;
    // Swapping with an empty vector also frees the memory, which clear would keep.
    for (USeqVar_ObjectList* variable : mTargetsVariables)
        std::vector<UObject*>().swap(variable->ObjList);
    for (USeqVar_Object* variable : mPrimaryTargetVariables)
        variable->ObjValue = nullptr;
    mLastBindTime = static_cast<float>(appWorldTimeSeconds());
    mSequence->bTimed = true;
    // The ref can be bound again after an earlier run, so the clock starts over and the sequence,
    // which endSequence may have disabled, is enabled.
    mSequence->RunningTime = 0.0f;
    mSequence->bEnabled = true;
}

void ActionSequenceRef::addTarget(AActor* aActor, bool aPrimary)
{
    // The first call for an actor decides: a repeat returns here, even when it asks for the
    // primary target.
    if (!mTargets.insert(aActor).second)
        return;
    for (USeqVar_ObjectList* variable : mTargetsVariables)
        variable->ObjList.push_back(aActor);
    if (!aPrimary)
        return;
    for (USeqVar_Object* variable : mPrimaryTargetVariables)
        variable->ObjValue = aActor;
    // The host hears of the primary target only when the owner is an entity. The target's own id
    // may still be 0, for an actor that is none.
    if (SequenceWorldHost* host = GetSequenceWorldHost(); host != nullptr && mBoundEntityId != 0)
        host->setSequenceTarget(mBoundEntityId, EntityIdOf(aActor));
}

void ActionSequenceRef::setImpactTime(std::int32_t aMilliseconds)
{
    // Negative times count as 0. The variables hold seconds: 1500 becomes 1.5. bind sets them back
    // to 0, so the time has to be set after it.
    mImpactTime = aMilliseconds < 0 ? 0 : aMilliseconds;
    for (USeqVar_Float* variable : mImpactTimeVariables)
        variable->FloatValue = static_cast<float>(mImpactTime) * 0.001f;
}

// Looks for each axis on its own, so the order is free and a missing axis gives 0. "Y=-2 X=1.5"
// gives (1.5, -2, 0).
FVector ActionSequenceRef::parseVectorText(const FString& aText)
{
    auto read = [&aText](wchar_t aAxis) {
        // Written as at + 1 < size because size() - 1 would wrap to a huge number for empty text.
        for (std::size_t at = 0; at + 1 < aText.size(); ++at)
        {
            if (std::towupper(static_cast<wint_t>(aText[at])) != static_cast<wint_t>(aAxis) || aText[at + 1] != L'=')
                continue;
            // An axis letter at the end of a longer word does not count: in "MAX=5 X=2" the first
            // X follows a letter, so X is 2.
            if (at > 0 && std::iswalnum(static_cast<wint_t>(aText[at - 1])))
                continue;
            return static_cast<float>(std::wcstod(aText.c_str() + at + 2, nullptr));
        }
        return 0.0f;
    };
    return FVector(read(L'X'), read(L'Y'), read(L'Z'));
}

// Overrides values for the current run only: mDefaults keeps its text, and the next bind restores
// it.
void ActionSequenceRef::setVariables(const SequenceNameValues& aPairs)
{
    for (const auto& [name, value] : aPairs)
    {
        USequenceVariable* variable = nullptr;
        // The first variable with the name wins; a name that is not in mDefaults is skipped
        // without a message.
        for (const auto& entry : mDefaults)
            if (entry.first->VarName == name)
            {
                variable = entry.first;
                break;
            }
        if (variable == nullptr)
            continue;
        if (variable->IsA(USeqVar_String::StaticClass()))
            static_cast<USeqVar_String*>(variable)->StrValue = value;
        else if (variable->IsA(USeqVar_Name::StaticClass()))
            static_cast<USeqVar_Name*>(variable)->NameValue = FName(value);
        else if (variable->IsA(USeqVar_Object::StaticClass()))
            static_cast<USeqVar_Object*>(variable)->ObjValue = LoadNamedObject(value);
        else if (variable->IsA(USeqVar_Vector::StaticClass()))
        {
            // Text is in server space (metres, y up): engine (z, x, y) x 100.
            const FVector parsed = parseVectorText(value);
            // "X=1 Y=2 Z=3" becomes (300, 100, 200). bind does no such conversion, because its
            // text was written from engine values by VectorText.
            static_cast<USeqVar_Vector*>(variable)->VectValue =
                FVector(parsed.Z * 100.0f, parsed.X * 100.0f, parsed.Y * 100.0f);
        }
    }
}

void ActionSequenceRef::computeScopeKey(std::int32_t aInstanceId, std::int32_t aEventKind)
{
    // Each step feeds the previous result into the next, so the order of the three numbers is part
    // of the key. The event kind counts only by its thousands: 2001 and 2999 both add 2 and share
    // a key, while 3000 gives another input.
    std::uint32_t crc = DRX::updateCrc32(0, static_cast<std::uint32_t>(aInstanceId));
    crc = DRX::updateCrc32(crc, static_cast<std::uint32_t>(mBoundEntityId));
    crc = DRX::updateCrc32(crc, static_cast<std::uint32_t>(aEventKind / 1000));
    mScopeKey = crc;
    // Actions hold their own copy of the key, so a new one has to be written to each of them.
    if (mSequence != nullptr)
        for (auto* action : mSequence->FindSeqObjects<USeqAct_ScopedVariable>())
            action->ScopeKey = mScopeKey;
}

void ActionSequenceRef::endSequence(bool aDisable)
{
    if (mSequence == nullptr)
        return;
    mSequence->CleanUp();
    if (aDisable)
        mSequence->bEnabled = false;
    // The release comes last. Nothing here touches the ref afterwards, which leaves the manager
    // free to reuse it.
    SequenceManager::GetInstance().releaseSequence(this);
}

void ActionSequenceRef::onSequenceFinished(const Event_Kismet_SequenceFinished*, USequence*)
{
    endSequence(true);
}

// Lists the objects this ref points to, for addReferencedObjects to report to the collector. Null
// targets are left out, since addTarget does not refuse them.
void ActionSequenceRef::appendHeldObjects(std::vector<UObject*>& aHeld) const
{
    if (mSequence != nullptr)
        aHeld.push_back(mSequence);
    if (mBoundActor != nullptr)
        aHeld.push_back(mBoundActor);
    for (AActor* target : mTargets)
        if (target != nullptr)
            aHeld.push_back(target);
}

void ActionSequenceRef::addReferencedObjects(std::vector<UObject*>& aObjects) const
{
    std::vector<UObject*> held;
    appendHeldObjects(held);
    for (UObject* object : held)
        UObject::AddReferencedObject(aObjects, object);
}

WorldSequenceRef::WorldSequenceRef(USequence* aSequence) : ActionSequenceRef(aSequence)
{
}

void WorldSequenceRef::bind(AActor* aOwner)
{
    ActionSequenceRef::bind(aOwner);
    // The base bind sets bTimed to true, so this has to follow it.
    getSequence()->bTimed = false;
}

void WorldSequenceRef::onSequenceFinished(const Event_Kismet_SequenceFinished*, USequence*)
{
    // Unlike the base class, the sequence stays enabled after it finishes.
    endSequence(false);
}

ActionSequenceHandle::ActionSequenceHandle(ActionSequenceRef* aRef) : mRef(aRef)
{
    if (mRef != nullptr)
        ++mRef->mUseCount;
}

// Goes through the other constructor, so a copy is counted as a further use.
ActionSequenceHandle::ActionSequenceHandle(const ActionSequenceHandle& aOther) : ActionSequenceHandle(aOther.mRef)
{
}

ActionSequenceHandle& ActionSequenceHandle::operator=(const ActionSequenceHandle& aOther)
{
    // Counted up before the old ref is counted down, so assigning a handle to itself goes from 1
    // to 2 and back, never through 0.
    if (aOther.mRef != nullptr)
        ++aOther.mRef->mUseCount;
    if (mRef != nullptr)
        --mRef->mUseCount;
    mRef = aOther.mRef;
    return *this;
}

ActionSequenceHandle::~ActionSequenceHandle()
{
    if (mRef != nullptr)
        --mRef->mUseCount;
}
