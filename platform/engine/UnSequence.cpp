#include "platform/engine/UnSequence.h"

#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"

#include <algorithm>
#include <cwctype>

FSequenceHooks GSequenceHooks;
bool GSequenceDebugging = false;

namespace
{
    // The timeout of timed scripts when the game installed none.
    constexpr float DefaultSequenceTimeoutSeconds = 5.0f;

    double GWorldTimeSeconds = 0.0;

    bool EqualsIgnoreCase(const FString& aLeft, const FString& aRight)
    {
        return aLeft.size() == aRight.size() &&
               std::equal(aLeft.begin(), aLeft.end(), aRight.begin(), [](wchar_t aL, wchar_t aR) {
                   return std::towlower(static_cast<wint_t>(aL)) == std::towlower(static_cast<wint_t>(aR));
               });
    }

    template <class T>
    T* Remap(T* aObject, const USequenceObject::FCopyMap& aMap)
    {
        const auto found = aMap.find(aObject);
        return found != aMap.end() ? static_cast<T*>(found->second) : aObject;
    }

    const FName GameSequenceName(L"Main_Sequence");
}

void USequenceObject::CopyFrom(const USequenceObject& aOther, const FCopyMap&)
{
    FiredKind = aOther.FiredKind;
}

void USequenceObject::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, ParentSequence);
}

void USequenceVariable::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    VarName = static_cast<const USequenceVariable&>(aOther).VarName;
}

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
    OutputLinks = other.OutputLinks;
    for (FSeqOpOutputLink& output : OutputLinks)
        for (FSeqOpOutputInputLink& link : output.Links)
            link.LinkedOp = Remap(link.LinkedOp, aMap);
    VariableLinks = other.VariableLinks;
    for (FSeqVarLink& link : VariableLinks)
        for (USequenceVariable*& variable : link.LinkedVariables)
            variable = Remap(variable, aMap);
}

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

bool USequenceOp::ActivateOutputLink(std::int32_t aIndex)
{
    if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= OutputLinks.size() || OutputLinks[aIndex].bDisabled)
        return false;
    for (const FSeqOpOutputInputLink& link : OutputLinks[aIndex].Links)
        if (link.LinkedOp != nullptr && link.LinkedOp->ParentSequence != nullptr)
            link.LinkedOp->ParentSequence->QueueImpulse(link.LinkedOp, link.InputLinkIdx);
    return true;
}

void USequenceOp::Activated(std::int32_t)
{
    ActivateOutputLink(0);
}

bool USequenceOp::UpdateOp(float)
{
    return true;
}

void USeqAct_Latent::Activated(std::int32_t)
{
    bActive = true;
}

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

bool USequenceEvent::CheckActivate(AActor* aOriginator, AActor* aInstigator, bool bTest,
                                   const std::vector<std::int32_t>* aActivateIndices, bool)
{
    // Play has begun for an event whose outermost sequence is a level's game
    // sequence; a script that was never attached cannot fire.
    const USequence* root = ParentSequence;
    while (root != nullptr && root->ParentSequence != nullptr)
        root = root->ParentSequence;
    const bool playBegun = root != nullptr && root->GetOuter() != nullptr && root->GetOuter()->IsA(ULevel::StaticClass()) &&
                           GetGameSequence(static_cast<const ULevel*>(root->GetOuter())) == root;
    if (!playBegun || ParentSequence == nullptr || !ParentSequence->bEnabled || aOriginator == nullptr)
        return false;
    if (bPlayerOnly)
    {
        const auto* pawn = aInstigator != nullptr && aInstigator->IsA(APawn::StaticClass()) ? static_cast<APawn*>(aInstigator) : nullptr;
        const bool byPlayer = (aInstigator != nullptr && aInstigator->IsA(APlayerController::StaticClass())) ||
                              (pawn != nullptr && pawn->Controller != nullptr &&
                               pawn->Controller->IsA(APlayerController::StaticClass()));
        if (!byPlayer)
            return false;
    }
    if (MaxTriggerCount != 0 && TriggerCount >= MaxTriggerCount)
        return false;
    const double now = appWorldTimeSeconds();
    if (ReTriggerDelay > 0.0f && now - ActivationTime < ReTriggerDelay)
        return false;
    // A disabled event passes without firing.
    if (bTest || !bEnabled)
        return true;
    Originator = aOriginator;
    Instigator = aInstigator;
    ActivationTime = now;
    ++TriggerCount;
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
    for (FImpulse& impulse : mImpulses)
        if (impulse.Op == aObject)
            impulse.Op = nullptr;
    std::erase(mActiveOps, aObject);
    if (aObject != nullptr && aObject->ParentSequence == this)
        aObject->ParentSequence = nullptr;
}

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

USequence* USequence::Duplicate() const
{
    FCopyMap map;
    // Make every copy first, so the links of each copy can point at the others.
    auto* copy = ConstructObject<USequence>(GetClass());
    if (copy == nullptr)
        return nullptr;
    map[this] = copy;
    std::vector<std::pair<const USequenceObject*, USequenceObject*>> pairs;
    for (const USequenceObject* object : SequenceObjects)
    {
        if (object == nullptr)
            continue;
        USequenceObject* objectCopy = nullptr;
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
        if (!object->IsA(USequence::StaticClass()))
            objectCopy->CopyFrom(*object, map);
        copy->AddSequenceObject(objectCopy);
    }
    for (const USequence* nested : NestedSequences)
        copy->NestedSequences.push_back(Remap(const_cast<USequence*>(nested), map));
    return copy;
}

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

void USequence::QueueImpulse(USequenceOp* aOp, std::int32_t aInputIndex)
{
    if (aOp != nullptr)
        mImpulses.push_back({aOp, aInputIndex});
}

bool USequence::HasActiveOps() const
{
    return !mImpulses.empty() || !mActiveOps.empty();
}

void USequence::UpdateSequence(float aDeltaSeconds)
{
    // Impulses queued by the ops run now wait for the next update.
    std::vector<FImpulse> impulses;
    impulses.swap(mImpulses);
    for (const FImpulse& impulse : impulses)
    {
        if (impulse.Op == nullptr)
            continue;
        impulse.Op->Activated(impulse.InputIndex);
        if (impulse.Op->bActive && std::find(mActiveOps.begin(), mActiveOps.end(), impulse.Op) == mActiveOps.end())
            mActiveOps.push_back(impulse.Op);
    }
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
        if (child == nullptr || !child->bEnabled)
            continue;
        const bool wasActive = child->HasActiveOps();
        child->UpdateSequence(aDeltaSeconds);
        child->RunningTime += aDeltaSeconds;
        if (ParentSequence != nullptr)
            continue;
        const float timeout = GSequenceHooks.TimeoutSeconds != nullptr ? GSequenceHooks.TimeoutSeconds()
                                                                       : DefaultSequenceTimeoutSeconds;
        const bool timedOut = child->bTimed && child->RunningTime > timeout;
        if (timedOut && GSequenceDebugging)
            for (const USequenceOp* op : child->mActiveOps)
                debugf("DevKismet", "Timed out script %ls still runs %ls", child->ObjName.c_str(), op->GetName().c_str());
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
    for (USequenceOp* op : mActiveOps)
        op->bActive = false;
    mActiveOps.clear();
}

USequence* GetGameSequence(const ULevel* aLevel)
{
    if (aLevel == nullptr)
        return nullptr;
    auto* found = static_cast<USequence*>(UObject::StaticFindObject(USequence::StaticClass(), aLevel, GameSequenceName));
    return found;
}

USequence* CreateGameSequence(ULevel* aLevel)
{
    if (aLevel == nullptr)
        return nullptr;
    if (USequence* existing = GetGameSequence(aLevel))
        return existing;
    auto* sequence = ConstructObject<USequence>(USequence::StaticClass(), aLevel, GameSequenceName);
    if (sequence != nullptr)
    {
        sequence->AddToRoot();
        sequence->ObjName = GameSequenceName.ToString();
    }
    return sequence;
}

double appWorldTimeSeconds()
{
    return GWorldTimeSeconds;
}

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
        bool IsTickable() const override { return true; }
        void Tick(float aDeltaSeconds) override { TickLevelSequences(aDeltaSeconds); }
    };
}

void InstallSequenceTicker()
{
    static FSequenceTicker ticker;
}
