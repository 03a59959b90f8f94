/*
 * Runs graphs of ops, events and variables, and copies, saves and loads them. An event that passes
 * its checks queues impulses through its output links; the next update of the sequence holding the
 * linked op delivers them, then polls the ops that stay active, then updates the nested sequences.
 * One sequence per level, found by its fixed name, is the root that the ticker drives, and events
 * fire only below such a root. Copying and text import both need the objects of a sequence to
 * exist before the links between them are set.
 */
#include "platform/engine/UnSequence.h"

#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"

#include <algorithm>
#include <cwctype>

// Both hooks may stay unset: UpdateSequence tests each pointer before it calls through it.
FSequenceHooks GSequenceHooks;
bool GSequenceDebugging = false;

namespace
{
    // The timeout of timed scripts when the game installed none.
    constexpr float DefaultSequenceTimeoutSeconds = 5.0f;

    // Advanced by TickLevelSequences alone and read for ReTriggerDelay. A double keeps small frame
    // steps from being lost once the sum has grown large.
    double GWorldTimeSeconds = 0.0;

    bool EqualsIgnoreCase(const FString& aLeft, const FString& aRight)
    {
        // The sizes are compared first because std::equal is given no end for the right string and
        // would read past a shorter one.
        return aLeft.size() == aRight.size() &&
               std::equal(aLeft.begin(), aLeft.end(), aRight.begin(), [](wchar_t aL, wchar_t aR) {
                   return std::towlower(static_cast<wint_t>(aL)) == std::towlower(static_cast<wint_t>(aR));
               });
    }

    // Gives the copy that stands for aObject during a duplication. An object that is not in the
    // map, such as an actor, comes back unchanged, so the copied graph goes on pointing at the
    // original. The cast holds because Duplicate makes each copy from its original's class.
    template <class T>
    T* Remap(T* aObject, const USequenceObject::FCopyMap& aMap)
    {
        const auto found = aMap.find(aObject);
        return found != aMap.end() ? static_cast<T*>(found->second) : aObject;
    }

    // CreateGameSequence gives this name and GetGameSequence searches for it, so the two must use
    // the same one.
    const FName GameSequenceName(L"Main_Sequence");
}

// ParentSequence is left out on purpose of the copy's owner: AddSequenceObject sets it when the
// copy joins its new sequence.
void USequenceObject::CopyFrom(const USequenceObject& aOther, const FCopyMap&)
{
    FiredKind = aOther.FiredKind;
}

void USequenceObject::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, ParentSequence);
}

// As in the other overrides, aOther must be of this class or one derived from it, since the cast
// is not checked.
void USequenceVariable::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    VarName = static_cast<const USequenceVariable&>(aOther).VarName;
}

// A value that is an object of the copied sequence turns into that object's copy, while an actor
// stays shared by both variables.
void USeqVar_Object::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    ObjValue = Remap(static_cast<const USeqVar_Object&>(aOther).ObjValue, aMap);
}

void USeqVar_Object::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, ObjValue);
}

void USeqVar_ObjectList::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    // The copy takes exactly the other's entries, in the same order, whatever it held before.
    ObjList.clear();
    for (UObject* object : static_cast<const USeqVar_ObjectList&>(aOther).ObjList)
        ObjList.push_back(Remap(object, aMap));
}

void USeqVar_ObjectList::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (UObject* object : ObjList)
        AddReferencedObject(aObjects, object);
}

// For variables with a plain value: the field is assigned as it is, with no lookup in the map, so
// this must not be used for a field that points to an object.
#define ARV_SEQVAR_COPY(TClass, TField)                                         \
    void TClass::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) \
    {                                                                           \
        Super::CopyFrom(aOther, aMap);                                          \
        TField = static_cast<const TClass&>(aOther).TField;                     \
    }
ARV_SEQVAR_COPY(USeqVar_Float, FloatValue)
ARV_SEQVAR_COPY(USeqVar_Int, IntValue)
ARV_SEQVAR_COPY(USeqVar_Bool, bValue)
ARV_SEQVAR_COPY(USeqVar_String, StrValue)
ARV_SEQVAR_COPY(USeqVar_Name, NameValue)
ARV_SEQVAR_COPY(USeqVar_Vector, VectValue)
#undef ARV_SEQVAR_COPY

void USequenceOp::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USequenceOp&>(aOther);
    InputLinkCount = other.InputLinkCount;
    // The links are copied whole and then their pointers are replaced in place, so descriptions,
    // disabled flags and input indices carry over untouched.
    OutputLinks = other.OutputLinks;
    for (FSeqOpOutputLink& output : OutputLinks)
        for (FSeqOpOutputInputLink& link : output.Links)
            link.LinkedOp = Remap(link.LinkedOp, aMap);
    VariableLinks = other.VariableLinks;
    for (FSeqVarLink& link : VariableLinks)
        for (USequenceVariable*& variable : link.LinkedVariables)
            variable = Remap(variable, aMap);
}

// Reports both kinds of link targets, so an op keeps the ops and variables it is wired to
// referenced.
void USequenceOp::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (const FSeqOpOutputLink& output : OutputLinks)
        for (const FSeqOpOutputInputLink& link : output.Links)
            AddReferencedObject(aObjects, link.LinkedOp);
    for (const FSeqVarLink& link : VariableLinks)
        for (USequenceVariable* variable : link.LinkedVariables)
            AddReferencedObject(aObjects, variable);
}

// Collects from each link whose description matches, ignoring case, and keeps the link order. Two
// links with the same description both contribute, and a variable linked twice is returned twice.
// Null entries and variables of another class are skipped.
std::vector<USequenceVariable*> USequenceOp::GetLinkedVariables(const UClass* aClass, const FString& aDesc) const
{
    std::vector<USequenceVariable*> found;
    for (const FSeqVarLink& link : VariableLinks)
    {
        if (!EqualsIgnoreCase(link.LinkDesc, aDesc))
            continue;
        for (USequenceVariable* variable : link.LinkedVariables)
            if (variable != nullptr && variable->IsA(aClass))
                found.push_back(variable);
    }
    return found;
}

// False for an index out of range or a disabled output; true otherwise, even if the output has no
// links.
bool USequenceOp::ActivateOutputLink(std::int32_t aIndex)
{
    if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= OutputLinks.size() || OutputLinks[aIndex].bDisabled)
        return false;
    // The impulse goes to the sequence that holds the target op, which runs it in a later step
    // instead of inside this call. An op wired back to itself therefore doesn't recurse.
    for (const FSeqOpOutputInputLink& link : OutputLinks[aIndex].Links)
        if (link.LinkedOp != nullptr && link.LinkedOp->ParentSequence != nullptr)
            link.LinkedOp->ParentSequence->QueueImpulse(link.LinkedOp, link.InputLinkIdx);
    return true;
}

// The default op does its work at once: it fires output 0 and leaves bActive alone, so it isn't
// put on the list of ops to poll.
void USequenceOp::Activated(std::int32_t)
{
    ActivateOutputLink(0);
}

// True tells UpdateSequence that the op is finished, which makes it clear bActive and drop the op
// from the active list.
bool USequenceOp::UpdateOp(float)
{
    return true;
}

// Fires no output. Setting bActive makes UpdateSequence poll UpdateOp until that returns true.
void USeqAct_Latent::Activated(std::int32_t)
{
    bActive = true;
}

// Copies the settings only. TriggerCount, ActivationTime, Originator and Instigator belong to a
// single run and are not taken over.
void USequenceEvent::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USequenceEvent&>(aOther);
    bEnabled = other.bEnabled;
    bPlayerOnly = other.bPlayerOnly;
    MaxTriggerCount = other.MaxTriggerCount;
    ReTriggerDelay = other.ReTriggerDelay;
}

void USequenceEvent::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Originator);
    AddReferencedObject(aObjects, Instigator);
}

// Tests the conditions in order and, unless this is a test or the event is disabled, records the
// firing and queues the outputs. True means the conditions were met, not that anything was fired.
bool USequenceEvent::CheckActivate(AActor* aOriginator, AActor* aInstigator, bool bTest,
                                   const std::vector<std::int32_t>* aActivateIndices, bool)
{
    // Play has begun for an event whose outermost sequence is a level's game
    // sequence; a script that was never attached cannot fire.
    const USequence* root = ParentSequence;
    // Climbs to the outermost sequence; an event with no parent leaves root null and is refused
    // below.
    while (root != nullptr && root->ParentSequence != nullptr)
        root = root->ParentSequence;
    // Lying inside a level is not enough: the root must be the very sequence GetGameSequence finds
    // for that level. Once ReleaseGameSequence has taken the name away, events below it stop
    // firing.
    const bool playBegun = root != nullptr && root->GetOuter() != nullptr && root->GetOuter()->IsA(ULevel::StaticClass()) &&
                           GetGameSequence(static_cast<const ULevel*>(root->GetOuter())) == root;
    if (!playBegun || ParentSequence == nullptr || !ParentSequence->bEnabled || aOriginator == nullptr)
        return false;
    if (bPlayerOnly)
    {
        // The instigator counts as the player either as a player controller itself or as a pawn
        // that such a controller holds. A null instigator fails.
        const auto* pawn = aInstigator != nullptr && aInstigator->IsA(APawn::StaticClass()) ? static_cast<APawn*>(aInstigator) : nullptr;
        const bool byPlayer = (aInstigator != nullptr && aInstigator->IsA(APlayerController::StaticClass())) ||
                              (pawn != nullptr && pawn->Controller != nullptr &&
                               pawn->Controller->IsA(APlayerController::StaticClass()));
        if (!byPlayer)
            return false;
    }
    // Zero means no limit. With a limit of 2, the calls that find the count at 0 and 1 pass and
    // the next one is refused.
    if (MaxTriggerCount != 0 && TriggerCount >= MaxTriggerCount)
        return false;
    const double now = appWorldTimeSeconds();
    // With a delay of 2 seconds and the last firing at 10.0, a call at 11.5 is refused and one at
    // 12.0 passes.
    if (ReTriggerDelay > 0.0f && now - ActivationTime < ReTriggerDelay)
        return false;
    // A disabled event passes without firing.
    if (bTest || !bEnabled)
        return true;
    // Stored before the outputs are activated. The linked ops run in a later update, so they can
    // only learn who fired the event from these fields, which the next firing overwrites.
    Originator = aOriginator;
    Instigator = aInstigator;
    ActivationTime = now;
    ++TriggerCount;
    // A null list fires all outputs. With a list, ActivateOutputLink ignores indices that are out
    // of range, and an empty list fires nothing although the firing has been counted.
    if (aActivateIndices == nullptr)
    {
        for (std::size_t i = 0; i < OutputLinks.size(); ++i)
            ActivateOutputLink(static_cast<std::int32_t>(i));
    }
    else
    {
        for (std::int32_t index : *aActivateIndices)
            ActivateOutputLink(index);
    }
    return true;
}

void USeqEvent_Console::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    ConsoleEventName = static_cast<const USeqEvent_Console&>(aOther).ConsoleEventName;
}

// Takes over only the sequence's own settings. Duplicate builds the contained objects, because
// they need the full map first.
void USequence::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USequence&>(aOther);
    ObjName = other.ObjName;
    bEnabled = other.bEnabled;
    bTimed = other.bTimed;
}

void USequence::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (USequenceObject* object : SequenceObjects)
        AddReferencedObject(aObjects, object);
    for (USequence* nested : NestedSequences)
        AddReferencedObject(aObjects, nested);
}

// Null and objects already held are ignored, so an object is listed once. A nested sequence that
// should also be updated has to be put in NestedSequences separately, as Duplicate does.
void USequence::AddSequenceObject(USequenceObject* aObject)
{
    if (aObject == nullptr || std::find(SequenceObjects.begin(), SequenceObjects.end(), aObject) != SequenceObjects.end())
        return;
    aObject->ParentSequence = this;
    SequenceObjects.push_back(aObject);
}

void USequence::RemoveObject(USequenceObject* aObject)
{
    std::erase(SequenceObjects, aObject);
    std::erase(NestedSequences, aObject);
    // Queued impulses for the object are emptied rather than erased; UpdateSequence passes over
    // the empty ones.
    for (FImpulse& impulse : mImpulses)
        if (impulse.Op == aObject)
            impulse.Op = nullptr;
    std::erase(mActiveOps, aObject);
    // The parent is cleared only if it is this sequence, so an object that has since joined
    // another one keeps its new parent.
    if (aObject != nullptr && aObject->ParentSequence == this)
        aObject->ParentSequence = nullptr;
}

// Appends to aOut without clearing it. The matches of this sequence come first, then those of each
// nested one, and a nested sequence that fits aClass is itself a match. The descent follows
// SequenceObjects, not NestedSequences.
void USequence::FindSeqObjectsByClass(const UClass* aClass, bool aRecursive, std::vector<USequenceObject*>& aOut) const
{
    for (USequenceObject* object : SequenceObjects)
        if (object != nullptr && object->IsA(aClass))
            aOut.push_back(object);
    if (!aRecursive)
        return;
    for (USequenceObject* object : SequenceObjects)
        if (object != nullptr && object->IsA(USequence::StaticClass()))
            static_cast<const USequence*>(object)->FindSeqObjectsByClass(aClass, true, aOut);
}

// Copies the whole graph in two passes: first construct an object for each original and note the
// pair in the map, then copy the contents, with links looked up in that map. Returns null if the
// sequence itself can't be constructed; a contained object that can't be is left out.
USequence* USequence::Duplicate() const
{
    FCopyMap map;
    // Make every copy first, so the links of each copy can point at the others.
    auto* copy = ConstructObject<USequence>(GetClass());
    if (copy == nullptr)
        return nullptr;
    // The sequence is in the map too, so a reference to it from one of its objects leads to the
    // copy.
    map[this] = copy;
    std::vector<std::pair<const USequenceObject*, USequenceObject*>> pairs;
    for (const USequenceObject* object : SequenceObjects)
    {
        if (object == nullptr)
            continue;
        USequenceObject* objectCopy = nullptr;
        // A nested sequence duplicates itself with a map of its own and comes back complete,
        // contents included.
        if (object->IsA(USequence::StaticClass()))
            objectCopy = static_cast<const USequence*>(object)->Duplicate();
        else
            objectCopy = ConstructObject<USequenceObject>(object->GetClass(), copy);
        if (objectCopy == nullptr)
            continue;
        map[object] = objectCopy;
        pairs.emplace_back(object, objectCopy);
    }
    copy->CopyFrom(*this, map);
    for (const auto& [object, objectCopy] : pairs)
    {
        // A nested copy was already filled by its own Duplicate, so only the other objects still
        // need their contents.
        if (!object->IsA(USequence::StaticClass()))
            objectCopy->CopyFrom(*object, map);
        // Joining the new sequence is also what gives each copy, nested ones included, its
        // ParentSequence.
        copy->AddSequenceObject(objectCopy);
    }
    // Keeps the order of the nested list. A nested sequence must also be among SequenceObjects to
    // be in the map and so be replaced by its copy here.
    for (const USequence* nested : NestedSequences)
        copy->NestedSequences.push_back(Remap(const_cast<USequence*>(nested), map));
    return copy;
}

// Gives the events, down through the nested sequences, their full MaxTriggerCount again.
// ActivationTime is not reset, so a running ReTriggerDelay goes on.
void USequence::InitializeSequence()
{
    for (USequenceObject* object : SequenceObjects)
    {
        if (object != nullptr && object->IsA(USequenceEvent::StaticClass()))
            static_cast<USequenceEvent*>(object)->TriggerCount = 0;
        else if (object != nullptr && object->IsA(USequence::StaticClass()))
            static_cast<USequence*>(object)->InitializeSequence();
    }
}

// Only stores the impulse; nothing runs until UpdateSequence. The same op may be queued several
// times and is then activated once per impulse.
void USequence::QueueImpulse(USequenceOp* aOp, std::int32_t aInputIndex)
{
    if (aOp != nullptr)
        mImpulses.push_back({aOp, aInputIndex});
}

// Counts waiting impulses as activity as well as polled ops, so a script whose first op has yet to
// run is not taken for idle. Nested sequences are not looked at.
bool USequence::HasActiveOps() const
{
    return !mImpulses.empty() || !mActiveOps.empty();
}

// One step: deliver the impulses, poll the active ops, then update the enabled nested sequences. A
// chain of three default ops in one sequence takes three updates, since each op queues the next
// for the following step; this also keeps a loop of links from hanging the frame.
void USequence::UpdateSequence(float aDeltaSeconds)
{
    // Impulses queued by the ops run now wait for the next update.
    std::vector<FImpulse> impulses;
    // The swap leaves mImpulses empty to take what the ops queue while the loop walks the local
    // list, which therefore can't be reallocated under it.
    impulses.swap(mImpulses);
    for (const FImpulse& impulse : impulses)
    {
        if (impulse.Op == nullptr)
            continue;
        impulse.Op->Activated(impulse.InputIndex);
        // The flag is read after Activated has run. The search keeps an op that was hit again
        // while still active from being listed, and polled, twice.
        if (impulse.Op->bActive && std::find(mActiveOps.begin(), mActiveOps.end(), impulse.Op) == mActiveOps.end())
            mActiveOps.push_back(impulse.Op);
    }
    // Iterates over a copy because finished ops are erased from mActiveOps inside the loop. An op
    // that became active just above is polled in this same update, with the full time step.
    std::vector<USequenceOp*> active = mActiveOps;
    for (USequenceOp* op : active)
    {
        if (op->UpdateOp(aDeltaSeconds))
        {
            op->bActive = false;
            std::erase(mActiveOps, op);
        }
    }

    // Copy: a finished script's owner may take it out of this list.
    const std::vector<USequence*> nested = NestedSequences;
    for (USequence* child : nested)
    {
        // A disabled child stands still: its impulses stay queued and its RunningTime does not
        // grow.
        if (child == nullptr || !child->bEnabled)
            continue;
        // Taken before the update, so that a child is reported finished only when it goes from
        // active to idle. One that had nothing to do is not reported.
        const bool wasActive = child->HasActiveOps();
        child->UpdateSequence(aDeltaSeconds);
        child->RunningTime += aDeltaSeconds;
        // Only the direct children of an outermost sequence are checked for their end or timeout;
        // deeper ones are just updated.
        if (ParentSequence != nullptr)
            continue;
        const float timeout = GSequenceHooks.TimeoutSeconds != nullptr ? GSequenceHooks.TimeoutSeconds()
                                                                       : DefaultSequenceTimeoutSeconds;
        // With the default of 5 seconds and steps of 0.5, a running time of 5.0 is still allowed
        // and 5.5 is timed out. A timeout by itself stops nothing here; it leads to the Finished
        // hook.
        const bool timedOut = child->bTimed && child->RunningTime > timeout;
        if (timedOut && GSequenceDebugging)
            for (const USequenceOp* op : child->mActiveOps)
                debugf("DevKismet", "Timed out script %ls still runs %ls", child->ObjName.c_str(), op->GetName().c_str());
        // A child still enabled and listed after its timeout is reported again in the next update,
        // so the hook should take it out, disable it or reset its time.
        if ((timedOut || (wasActive && !child->HasActiveOps())) && GSequenceHooks.Finished != nullptr)
            GSequenceHooks.Finished(child);
    }
}

void USequence::CleanUp()
{
    for (USequenceObject* object : SequenceObjects)
        if (object != nullptr)
            object->CleanUp();
    mImpulses.clear();
    // A flag left set would make UpdateSequence list the op as active after its next impulse, even
    // if that activation finished at once.
    for (USequenceOp* op : mActiveOps)
        op->bActive = false;
    mActiveOps.clear();
}

// Searches by class, level and name at each call and keeps no pointer, so a released sequence
// can't be returned from a stale cache. Null for a null level or one without a game sequence.
USequence* GetGameSequence(const ULevel* aLevel)
{
    if (aLevel == nullptr)
        return nullptr;
    auto* found = static_cast<USequence*>(UObject::StaticFindObject(USequence::StaticClass(), aLevel, GameSequenceName));
    return found;
}

// Returns the existing sequence if the level has one, so calling it again is harmless. Null for a
// null level or when construction fails.
USequence* CreateGameSequence(ULevel* aLevel)
{
    if (aLevel == nullptr)
        return nullptr;
    if (USequence* existing = GetGameSequence(aLevel))
        return existing;
    auto* sequence = ConstructObject<USequence>(USequence::StaticClass(), aLevel, GameSequenceName);
    if (sequence != nullptr)
    {
        // Rooted so that garbage collection keeps it; ReleaseGameSequence undoes this.
        sequence->AddToRoot();
        sequence->ObjName = GameSequenceName.ToString();
    }
    return sequence;
}

void ReleaseGameSequence(ULevel* aLevel)
{
    USequence* sequence = GetGameSequence(aLevel);
    if (sequence == nullptr)
        return;
    // The map's nested scripts are objects of the level too (a level script
    // is found by its level and name): they give their names up with it,
    // also those the game has taken out of the level's script by now.
    for (TObjectIterator<USequence> it; it; ++it)
        if (*it != sequence && it->GetOuter() == aLevel)
            it->Rename(NAME_None);
    sequence->CleanUp();
    // Takes the sequence out of reach of GetGameSequence at once, even while the object itself
    // still exists. Removing it from the root then lets it be collected.
    sequence->Rename(NAME_None);
    sequence->RemoveFromRoot();
}

double appWorldTimeSeconds()
{
    return GWorldTimeSeconds;
}

// The clock moves on even when the current level has no game sequence or a disabled one. It moves
// before the update, so ops that run now already see the new time.
void TickLevelSequences(float aDeltaSeconds)
{
    GWorldTimeSeconds += aDeltaSeconds;
    if (USequence* sequence = GetGameSequence(ULevel::GetCurrent()); sequence != nullptr && sequence->bEnabled)
        sequence->UpdateSequence(aDeltaSeconds);
}

namespace
{
    class FSequenceTicker : public FTickableObject
    {
    public:
        // Ticks without a level as well; TickLevelSequences then only advances the clock.
        bool IsTickable() const override { return true; }
        void Tick(float aDeltaSeconds) override { TickLevelSequences(aDeltaSeconds); }
    };
}

void InstallSequenceTicker()
{
    // Constructed at the first call and kept until the program ends, so further calls create no
    // second ticker.
    static FSequenceTicker ticker;
}

// Returns false in all cases so that a parser can end in "parsed || Refuse(...)". The value x of
// key Speed with the expectation "a number" gives: bad value 'x' of 'Speed' (a number).
bool SequenceValue::Refuse(const FString& aKey, const FString& aValue, FString& aError, const wchar_t* aExpected)
{
    aError = L"bad value '" + aValue + L"' of '" + aKey + L"'";
    if (aExpected != nullptr)
        aError += FString(L" (") + aExpected + L")";
    return false;
}

bool SequenceValue::Text(const FString& aKey, const FString& aValue, FString& aOut, FString& aError)
{
    return MapValue::ParseQuoted(aValue, aOut) || Refuse(aKey, aValue, aError, L"a quoted text");
}

bool SequenceValue::Float(const FString& aKey, const FString& aValue, float& aOut, FString& aError)
{
    return MapValue::ParseFloat(aValue, aOut) || Refuse(aKey, aValue, aError, L"a number");
}

// Both bounds are allowed values. The number is parsed into a local first, so aOut keeps its old
// value when the text is refused.
bool SequenceValue::Int(const FString& aKey, const FString& aValue, std::int32_t aMin, std::int32_t aMax,
                        std::int32_t& aOut, FString& aError)
{
    std::int32_t value = 0;
    if (!MapValue::ParseInt(aValue, value) || value < aMin || value > aMax)
        return Refuse(aKey, aValue, aError,
                      (L"a whole number from " + std::to_wstring(aMin) + L" to " + std::to_wstring(aMax)).c_str());
    aOut = value;
    return true;
}

bool SequenceValue::AppendText(const FString& aKey, const FString& aValue, std::vector<FString>& aList,
                               std::size_t aMost, FString& aError)
{
    FString text;
    if (!Text(aKey, aValue, text, aError))
        return false;
    // Checked after parsing, so malformed text is reported as such even if the list is full. With
    // aMost at 2, the third text is refused.
    if (aList.size() >= aMost)
    {
        aError = L"more than " + std::to_wstring(aMost) + L" of '" + aKey + L"'";
        return false;
    }
    aList.push_back(std::move(text));
    return true;
}

FString SequenceValue::Number(float aValue)
{
    // The formatted number is narrow text and has to be widened to an FString.
    return appFromUTF8(MapValue::FormatFloat(aValue));
}

// Map text of the sequence objects.
namespace
{
    bool BadValue(const FString& aKey, const FString& aValue, FString& aError)
    {
        return SequenceValue::Refuse(aKey, aValue, aError);
    }

    // The classes hand unknown keys up to their base until they arrive here. GetClass still gives
    // the object's real class, so the message names that and not the base.
    bool UnknownKey(const USequenceObject& aObject, const FString& aKey, FString& aError)
    {
        aError = L"unknown property '" + aKey + L"' of " + aObject.GetClass()->GetPathName();
        return false;
    }

    // An actor of aLevel by name (the only objects a map's script may name).
    AActor* FindLevelActor(const ULevel& aLevel, const FString& aName)
    {
        const FName name(aName);
        // An actor pending kill is passed over, so a name it still bears doesn't bind a script to
        // it.
        for (AActor* actor : aLevel.GetActors())
            if (actor != nullptr && !actor->IsPendingKill() && actor->GetFName() == name)
                return actor;
        return nullptr;
    }

    // An actor of aLevel, else an object of aVariable's own sequence (the
    // node of an effect chain an action is given), by name.
    bool ImportObjectName(const USequenceVariable& aVariable, const FString& aKey, const FString& aValue,
                          const ULevel& aLevel, UObject*& aOut, FString& aError)
    {
        // The word None is a valid value meaning null; it is not looked up as a name.
        if (aValue == L"None")
        {
            aOut = nullptr;
            return true;
        }
        // Actors win over objects of the sequence with the same name. The variable itself is
        // skipped in the second search, so it can't refer to itself.
        UObject* found = FindLevelActor(aLevel, aValue);
        if (found == nullptr && aVariable.ParentSequence != nullptr)
            for (USequenceObject* sibling : aVariable.ParentSequence->SequenceObjects)
                if (sibling != nullptr && sibling != &aVariable && sibling->GetFName() == FName(aValue))
                    found = sibling;
        if (found == nullptr)
        {
            aError = L"'" + aValue + L"' of '" + aKey + L"' is neither an actor of this level nor an object of its sequence";
            return false;
        }
        aOut = found;
        return true;
    }

    // Writes null as the same word that ImportObjectName reads back as null.
    FString ExportObjectName(const UObject* aObject)
    {
        return aObject != nullptr ? aObject->GetName() : FString(L"None");
    }

    // Finds only what is already in the sequence, so its objects must all be added before the
    // links between them are imported. Null for an object without a parent or when the name
    // belongs to something that isn't an op.
    USequenceOp* FindSiblingOp(const USequenceObject& aObject, const FString& aName)
    {
        if (aObject.ParentSequence == nullptr)
            return nullptr;
        const FName name(aName);
        for (USequenceObject* sibling : aObject.ParentSequence->SequenceObjects)
            if (sibling != nullptr && sibling->GetFName() == name && sibling->IsA(USequenceOp::StaticClass()))
                return static_cast<USequenceOp*>(sibling);
        return nullptr;
    }

    // Accepts 0 up to aLimit - 1: a limit of 3 takes 0, 1 and 2, and a limit of 0 takes nothing.
    // The test for negatives comes before the cast, which would turn them into huge values.
    bool ParseIndex(const FString& aText, std::size_t aLimit, std::size_t& aOut)
    {
        std::int32_t value = 0;
        if (!MapValue::ParseInt(aText, value) || value < 0 || static_cast<std::size_t>(value) >= aLimit)
            return false;
        aOut = static_cast<std::size_t>(value);
        return true;
    }

    // The most links of one kind an op may have in a map.
    constexpr std::size_t MaxLinks = 256;
}

// The end of the chain: a key that arrives here was known to no class of the object.
bool USequenceObject::ImportProperty(const FString& aKey, const FString&, const ULevel&, FString& aError)
{
    return UnknownKey(*this, aKey, aError);
}

void USequenceObject::ExportProperties(FProperties&) const {}

bool USequenceVariable::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError)
{
    if (aKey != L"VarName")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    return MapValue::ParseQuoted(aValue, VarName) || BadValue(aKey, aValue, aError);
}

// The base's properties are written first, as in the other overrides. An empty VarName is left
// out, so importing the text leaves that field as it was.
void USequenceVariable::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    if (!VarName.empty())
        aOut.emplace_back(L"VarName", MapValue::Quoted(VarName));
}

bool USeqVar_Object::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError)
{
    if (aKey != L"ObjValue")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    return ImportObjectName(*this, aKey, aValue, aLevel, ObjValue, aError);
}

void USeqVar_Object::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"ObjValue", ExportObjectName(ObjValue));
}

// Each Object key appends one entry, so a list is written as repeated keys and keeps its order.
bool USeqVar_ObjectList::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                        FString& aError)
{
    if (aKey != L"Object")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    UObject* object = nullptr;
    // A full list fails before ImportObjectName has run and so without a message; BadValue then
    // supplies one. A failed lookup has already set its own, more exact one.
    if (ObjList.size() >= MaxLinks || !ImportObjectName(*this, aKey, aValue, aLevel, object, aError))
        return aError.empty() ? BadValue(aKey, aValue, aError) : false;
    ObjList.push_back(object);
    return true;
}

void USeqVar_ObjectList::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    for (const UObject* object : ObjList)
        aOut.emplace_back(L"Object", ExportObjectName(object));
}

// TParse and TFormat are expressions pasted into the methods, so they can use aValue and the
// class's field by name. The parse runs only when the key matches, and its failure is turned into
// an error message by BadValue.
#define ARV_SEQVAR_TEXT(TClass, TKey, TParse, TFormat)                                                        \
    bool TClass::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) \
    {                                                                                                          \
        if (aKey != TKey)                                                                                      \
            return Super::ImportProperty(aKey, aValue, aLevel, aError);                                        \
        return TParse || BadValue(aKey, aValue, aError);                                                       \
    }                                                                                                          \
    void TClass::ExportProperties(FProperties& aOut) const                                                     \
    {                                                                                                          \
        Super::ExportProperties(aOut);                                                                         \
        aOut.emplace_back(TKey, TFormat);                                                                      \
    }
ARV_SEQVAR_TEXT(USeqVar_Float, L"FloatValue", MapValue::ParseFloat(aValue, FloatValue),
                appFromUTF8(MapValue::FormatFloat(FloatValue)))
ARV_SEQVAR_TEXT(USeqVar_Int, L"IntValue", MapValue::ParseInt(aValue, IntValue), std::to_wstring(IntValue))
ARV_SEQVAR_TEXT(USeqVar_String, L"StrValue", MapValue::ParseQuoted(aValue, StrValue), MapValue::Quoted(StrValue))
ARV_SEQVAR_TEXT(USeqVar_Vector, L"VectValue", MapValue::ParseVector(aValue, VectValue), MapValue::Vector(VectValue))
#undef ARV_SEQVAR_TEXT

bool USeqVar_Name::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError)
{
    if (aKey != L"NameValue")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    // None is let through before the check for names; for other text, a null result from
    // ElementProblem means that the name is acceptable.
    if (aValue != L"None" && FObjectPath::ElementProblem(aValue) != nullptr)
        return BadValue(aKey, aValue, aError);
    NameValue = FName(aValue);
    return true;
}

void USeqVar_Name::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"NameValue", NameValue.ToString());
}

bool USeqVar_Bool::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError)
{
    if (aKey != L"bValue")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    bool value = false;
    if (!MapValue::ParseBool(aValue, value))
        return BadValue(aKey, aValue, aError);
    // The field is not a bool, so the text is parsed into a local and stored as 1 or 0. Export
    // treats any value other than 0 as true.
    bValue = value ? 1 : 0;
    return true;
}

void USeqVar_Bool::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"bValue", MapValue::Bool(bValue != 0));
}

// Links: "InputLinks=2"; "Output=\"Out\"" adds an output, "DisabledOutput=1"
// disables one; "Link=(Output=0,Op=Name,Input=0)" joins an output to an op
// of the same sequence; "VarLink=\"Target\"" adds a variable link and
// "Var=(Link=0,Var=Name)" joins a variable of the same sequence to it.
bool USequenceOp::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError)
{
    std::vector<FString> fields;
    std::size_t index = 0;
    std::size_t input = 0;
    if (aKey == L"InputLinks")
    {
        // This is a count and not an index, hence the limit of 257: it lets 256 itself through.
        if (!ParseIndex(aValue, MaxLinks + 1, index))
            return BadValue(aKey, aValue, aError);
        InputLinkCount = static_cast<std::int32_t>(index);
        return true;
    }
    if (aKey == L"Output" || aKey == L"VarLink")
    {
        FString desc;
        if (!MapValue::ParseQuoted(aValue, desc) || OutputLinks.size() >= MaxLinks || VariableLinks.size() >= MaxLinks)
            return BadValue(aKey, aValue, aError);
        if (aKey == L"Output")
            OutputLinks.push_back({desc, {}, false});
        else
            VariableLinks.push_back({desc, {}});
        return true;
    }
    if (aKey == L"DisabledOutput")
    {
        // The limit is the current number of outputs, so an index for an output not yet added is
        // refused.
        if (!ParseIndex(aValue, OutputLinks.size(), index))
            return BadValue(aKey, aValue, aError);
        OutputLinks[index].bDisabled = true;
        return true;
    }
    if (aKey == L"Link")
    {
        // The fields come back in the order of the names asked for: (Output=0,Op=Fade,Input=1)
        // gives 0, Fade and 1. Both indices are checked before the op is looked up.
        if (!MapValue::ParseFields(aValue, {L"Output", L"Op", L"Input"}, fields) ||
            !ParseIndex(fields[0], OutputLinks.size(), index) || !ParseIndex(fields[2], MaxLinks, input))
            return BadValue(aKey, aValue, aError);
        USequenceOp* op = FindSiblingOp(*this, fields[1]);
        if (op == nullptr)
        {
            aError = L"'" + fields[1] + L"' of 'Link' is not an op of this sequence";
            return false;
        }
        if (OutputLinks[index].Links.size() >= MaxLinks)
            return BadValue(aKey, aValue, aError);
        OutputLinks[index].Links.push_back({op, static_cast<std::int32_t>(input)});
        return true;
    }
    if (aKey == L"Var")
    {
        if (!MapValue::ParseFields(aValue, {L"Link", L"Var"}, fields) ||
            !ParseIndex(fields[0], VariableLinks.size(), index) || VariableLinks[index].LinkedVariables.size() >= MaxLinks)
            return BadValue(aKey, aValue, aError);
        USequenceVariable* variable = nullptr;
        // Like the op of a Link, the variable has to be in the sequence already; an object of that
        // name that isn't a variable doesn't count.
        if (ParentSequence != nullptr)
            for (USequenceObject* sibling : ParentSequence->SequenceObjects)
                if (sibling != nullptr && sibling->GetFName() == FName(fields[1]) &&
                    sibling->IsA(USequenceVariable::StaticClass()))
                    variable = static_cast<USequenceVariable*>(sibling);
        if (variable == nullptr)
        {
            aError = L"'" + fields[1] + L"' of 'Var' is not a variable of this sequence";
            return false;
        }
        VariableLinks[index].LinkedVariables.push_back(variable);
        return true;
    }
    return Super::ImportProperty(aKey, aValue, aLevel, aError);
}

// Writes the text in the order the import needs: all outputs first, then the entries that refer to
// them by index, and the same for the variable links.
void USequenceOp::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"InputLinks", std::to_wstring(InputLinkCount));
    for (const FSeqOpOutputLink& output : OutputLinks)
        aOut.emplace_back(L"Output", MapValue::Quoted(output.LinkDesc));
    for (std::size_t i = 0; i < OutputLinks.size(); ++i)
    {
        if (OutputLinks[i].bDisabled)
            aOut.emplace_back(L"DisabledOutput", std::to_wstring(i));
        // Links without an op are left out. A link from output 1 to input 0 of Fade is written as
        // (Output=1,Op=Fade,Input=0).
        for (const FSeqOpOutputInputLink& link : OutputLinks[i].Links)
            if (link.LinkedOp != nullptr)
                aOut.emplace_back(L"Link", L"(Output=" + std::to_wstring(i) + L",Op=" + link.LinkedOp->GetName() +
                                               L",Input=" + std::to_wstring(link.InputLinkIdx) + L")");
    }
    for (const FSeqVarLink& link : VariableLinks)
        aOut.emplace_back(L"VarLink", MapValue::Quoted(link.LinkDesc));
    for (std::size_t i = 0; i < VariableLinks.size(); ++i)
        for (const USequenceVariable* variable : VariableLinks[i].LinkedVariables)
            if (variable != nullptr)
                aOut.emplace_back(L"Var", L"(Link=" + std::to_wstring(i) + L",Var=" + variable->GetName() + L")");
}

// A negative count or delay is refused. Zero is valid for both and means no limit and no delay in
// CheckActivate.
bool USequenceEvent::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError)
{
    bool parsed = true;
    if (aKey == L"Enabled")
        parsed = MapValue::ParseBool(aValue, bEnabled);
    else if (aKey == L"PlayerOnly")
        parsed = MapValue::ParseBool(aValue, bPlayerOnly);
    else if (aKey == L"MaxTriggerCount")
        parsed = MapValue::ParseInt(aValue, MaxTriggerCount) && MaxTriggerCount >= 0;
    else if (aKey == L"ReTriggerDelay")
        parsed = MapValue::ParseFloat(aValue, ReTriggerDelay) && ReTriggerDelay >= 0.0f;
    else
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    return parsed || BadValue(aKey, aValue, aError);
}

// Only the settings are written. How often and when the event has fired is not saved.
void USequenceEvent::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"Enabled", MapValue::Bool(bEnabled));
    aOut.emplace_back(L"PlayerOnly", MapValue::Bool(bPlayerOnly));
    aOut.emplace_back(L"MaxTriggerCount", std::to_wstring(MaxTriggerCount));
    aOut.emplace_back(L"ReTriggerDelay", appFromUTF8(MapValue::FormatFloat(ReTriggerDelay)));
}

bool USeqEvent_Console::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                       FString& aError)
{
    if (aKey != L"ConsoleEventName")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    // Unlike NameValue, this key makes no exception for None: the text has to pass the name check.
    if (FObjectPath::ElementProblem(aValue) != nullptr)
        return BadValue(aKey, aValue, aError);
    ConsoleEventName = FName(aValue);
    return true;
}

void USeqEvent_Console::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"ConsoleEventName", ConsoleEventName.ToString());
}

// Reads the sequence's own three settings. Its objects and nested sequences have no key here and
// must be created by the caller.
bool USequence::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError)
{
    bool parsed = true;
    if (aKey == L"ObjName")
        parsed = MapValue::ParseQuoted(aValue, ObjName);
    else if (aKey == L"Enabled")
        parsed = MapValue::ParseBool(aValue, bEnabled);
    else if (aKey == L"Timed")
        parsed = MapValue::ParseBool(aValue, bTimed);
    else
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    return parsed || BadValue(aKey, aValue, aError);
}

// Writes all three settings even if they are unchanged, so the text doesn't depend on the defaults
// of the class.
void USequence::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"ObjName", MapValue::Quoted(ObjName));
    aOut.emplace_back(L"Enabled", MapValue::Bool(bEnabled));
    aOut.emplace_back(L"Timed", MapValue::Bool(bTimed));
}
