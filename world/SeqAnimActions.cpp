#include "world/SeqAnimActions.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPawn.h"

namespace
{
    bool ImportName(const FString& aKey, const FString& aValue, FName& aOut, FString& aError)
    {
        if (aValue != L"None" && FObjectPath::ElementProblem(aValue) != nullptr)
        {
            aError = L"bad value '" + aValue + L"' of '" + aKey + L"'";
            return false;
        }
        aOut = FName(aValue);
        return true;
    }

    bool PlaysAnimation(const UAnimNodeSequence* aNode, const FName& aAnimation)
    {
        return aNode != nullptr && aNode->bPlaying && aNode->AnimSeqName == aAnimation;
    }
}

void USeqAct_PlayAnimationBase::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USeqAct_PlayAnimationBase&>(aOther);
    SequenceListNodeName = other.SequenceListNodeName;
    Priority = other.Priority;
}

bool USeqAct_PlayAnimationBase::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                               FString& aError)
{
    if (aKey == L"NodeName")
        return ImportName(aKey, aValue, SequenceListNodeName, aError);
    if (aKey == L"Priority")
    {
        if (MapValue::ParseInt(aValue, Priority))
            return true;
        aError = L"bad value '" + aValue + L"' of 'Priority'";
        return false;
    }
    return Super::ImportProperty(aKey, aValue, aLevel, aError);
}

void USeqAct_PlayAnimationBase::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"NodeName", SequenceListNodeName.ToString());
    aOut.emplace_back(L"Priority", std::to_wstring(Priority));
}

bool USeqAct_PlayAnimationBase::FindTarget(FTarget& aTarget) const
{
    for (USequenceVariable* variable : GetLinkedVariables(USeqVar_Object::StaticClass(), L"Target"))
    {
        UObject* object = static_cast<USeqVar_Object*>(variable)->ObjValue;
        APawn* pawn = nullptr;
        USkeletalMeshComponent* mesh = nullptr;
        if (object != nullptr && object->IsA(APawn::StaticClass()))
        {
            pawn = static_cast<APawn*>(object);
            mesh = pawn->Mesh;
        }
        else if (object != nullptr && object->IsA(USkeletalMeshComponent::StaticClass()))
        {
            mesh = static_cast<USkeletalMeshComponent*>(object);
            UObject* owner = mesh->GetOuter();
            pawn = owner != nullptr && owner->IsA(APawn::StaticClass()) ? static_cast<APawn*>(owner) : nullptr;
        }
        if (pawn != nullptr && mesh != nullptr && mesh->SkeletalMesh != nullptr)
        {
            aTarget = {pawn, mesh};
            return true;
        }
    }
    return false;
}

UAnimNodeSequence* USeqAct_PlayAnimationBase::FindNode(const FTarget& aTarget) const
{
    if (aTarget.Mesh->Animations != nullptr && !SequenceListNodeName.IsNone())
        if (UAnimNode* node = aTarget.Mesh->Animations->FindAnimNode(SequenceListNodeName);
            node != nullptr && node->IsA(UAnimNodeSequence::StaticClass()))
            return static_cast<UAnimNodeSequence*>(node);
    return aTarget.Mesh->Animations == nullptr ? aTarget.Mesh->GetOwnPlayer() : nullptr;
}

void USeqAct_PlayAnimationBase::Play(const FTarget& aTarget, const FName& aAnimation) const
{
    UAnimNodeSequence* node = FindNode(aTarget);
    if (node == nullptr && aTarget.Mesh->Animations == nullptr)
    {
        aTarget.Mesh->PlayAnim(aAnimation, 1.0f, false);
        return;
    }
    if (node == nullptr)
        return;
    node->SetAnim(aAnimation);
    node->PlayAnim(false, 1.0f, 0.0f);
}

bool USeqAct_PlayAnimationBase::Start(const FTarget& aTarget, const FName& aAnimation, float& aRemaining) const
{
    if (aAnimation.IsNone() || aTarget.Mesh->FindAnimSequence(aAnimation) == nullptr)
        return false;
    Play(aTarget, aAnimation);
    const UAnimNodeSequence* node = FindNode(aTarget);
    if (!PlaysAnimation(node, aAnimation))
        return false;
    aRemaining = node->GetAnimLength();
    return true;
}

void USeqAct_PlayOneShot::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    AnimName = static_cast<const USeqAct_PlayOneShot&>(aOther).AnimName;
}

bool USeqAct_PlayOneShot::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                         FString& aError)
{
    if (aKey == L"AnimName")
        return ImportName(aKey, aValue, AnimName, aError);
    return Super::ImportProperty(aKey, aValue, aLevel, aError);
}

void USeqAct_PlayOneShot::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"AnimName", AnimName.ToString());
}

void USeqAct_PlayOneShot::Activated(std::int32_t aInputIndex)
{
    Flags |= FlagFailed;
    RemainingTime = 0.0f;
    mPendingInput = aInputIndex;
    bActive = true;
}

bool USeqAct_PlayOneShot::UpdateOp(float aDeltaSeconds)
{
    RemainingTime -= aDeltaSeconds;
    const std::int32_t input = mPendingInput;
    mPendingInput = -1;
    FTarget target;
    if (FindTarget(target))
    {
        UAnimNodeSequence* node = FindNode(target);
        if (input == 0)
        {
            RemainingTime = 0.0f;
            if (Start(target, AnimName, RemainingTime))
            {
                Flags &= ~FlagFailed;
                ActivateOutputLink(0);
            }
        }
        else if (input == 1)
        {
            if (PlaysAnimation(node, AnimName))
                node->StopAnim();
            Flags |= FlagFailed;
            RemainingTime = 0.0f;
        }
        else if (node != nullptr && node->AnimSeqName == AnimName)
        {
            if (node->bPlaying && RemainingTime > 0.0f)
                RemainingTime = (node->GetAnimLength() - node->CurrentTime) / (node->Rate > 0.0f ? node->Rate : 1.0f);
            else
            {
                Flags &= ~FlagFailed;
                RemainingTime = 0.0f;
            }
        }
        else if (node != nullptr)
        {
            // Another animation took the node: cut off.
            Flags |= FlagFailed;
            RemainingTime = 0.0f;
        }
    }
    if (RemainingTime > 0.0f)
        return false;
    ActivateOutputLink((Flags & FlagFailed) != 0 ? 1 : 3);
    return true;
}

void USeqAct_PlayOneShot::CleanUp()
{
    FTarget target;
    if (bActive && FindTarget(target))
        if (UAnimNodeSequence* node = FindNode(target); PlaysAnimation(node, AnimName))
            node->StopAnim();
    mPendingInput = -1;
}

void USeqAct_PlayBIE::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USeqAct_PlayBIE&>(aOther);
    BeginAnimName = other.BeginAnimName;
    IdleAnimName = other.IdleAnimName;
    EndAnimName = other.EndAnimName;
}

bool USeqAct_PlayBIE::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError)
{
    if (aKey == L"BeginAnimName")
        return ImportName(aKey, aValue, BeginAnimName, aError);
    if (aKey == L"IdleAnimName")
        return ImportName(aKey, aValue, IdleAnimName, aError);
    if (aKey == L"EndAnimName")
        return ImportName(aKey, aValue, EndAnimName, aError);
    return Super::ImportProperty(aKey, aValue, aLevel, aError);
}

void USeqAct_PlayBIE::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"BeginAnimName", BeginAnimName.ToString());
    aOut.emplace_back(L"IdleAnimName", IdleAnimName.ToString());
    aOut.emplace_back(L"EndAnimName", EndAnimName.ToString());
}

void USeqAct_PlayBIE::Activated(std::int32_t aInputIndex)
{
    // Already running (idling): the new input is handled by the next update.
    if (!bActive)
        Flags &= ~(FlagEnding | FlagFailed);
    mPendingInput = aInputIndex;
    bActive = true;
}

bool USeqAct_PlayBIE::IsOwnAnimation(const FName& aName) const
{
    return !aName.IsNone() && (aName == BeginAnimName || aName == IdleAnimName || aName == EndAnimName);
}

void USeqAct_PlayBIE::Fail()
{
    Flags = (Flags & ~FlagEnding) | FlagFailed;
    RemainingTime = 0.0f;
}

bool USeqAct_PlayBIE::UpdateOp(float aDeltaSeconds)
{
    const std::int32_t input = mPendingInput;
    mPendingInput = -1;
    FTarget target;
    UAnimNodeSequence* node = FindTarget(target) ? FindNode(target) : nullptr;
    const bool onOwn = node != nullptr && IsOwnAnimation(node->AnimSeqName);
    if (input == 0)
    {
        Fail();
        if (target.Mesh != nullptr && !IdleAnimName.IsNone() && !EndAnimName.IsNone() &&
            Start(target, BeginAnimName, RemainingTime))
        {
            Flags &= ~FlagFailed;
            ActivateOutputLink(0);
        }
    }
    else if (input == 1)
    {
        if (onOwn)
            node->StopAnim();
        Fail();
    }
    else if (input == 2)
    {
        if (onOwn && (Flags & FlagFailed) == 0 && target.Mesh->FindAnimSequence(EndAnimName) != nullptr)
        {
            Play(target, EndAnimName);
            node = FindNode(target);
            Flags |= FlagEnding;
            RemainingTime = node != nullptr ? node->GetAnimLength() + aDeltaSeconds : 0.0f;
        }
        else
            Fail();
    }
    else if (node == nullptr || !onOwn)
    {
        if ((Flags & FlagFailed) == 0)
            Fail();
    }
    else if (!node->bPlaying && node->AnimSeqName == BeginAnimName)
    {
        // The begin played out: hold the idle until asked to end.
        if (target.Mesh->FindAnimSequence(IdleAnimName) != nullptr)
        {
            Play(target, IdleAnimName);
            node = FindNode(target);
            if (node != nullptr)
                node->bLooping = true;
        }
        else
            Fail();
    }
    else if (!node->bPlaying && node->AnimSeqName == EndAnimName && (Flags & FlagEnding) != 0)
        RemainingTime = 0.0f;
    RemainingTime -= aDeltaSeconds;
    if ((Flags & (FlagEnding | FlagFailed)) == 0 || RemainingTime > 0.0f)
        return false;
    ActivateOutputLink((Flags & FlagEnding) != 0 ? 3 : 1);
    Flags &= ~(FlagEnding | FlagFailed);
    return true;
}

void USeqAct_PlayBIE::CleanUp()
{
    FTarget target;
    if (bActive && FindTarget(target))
        if (UAnimNodeSequence* node = FindNode(target); node != nullptr && node->bPlaying && IsOwnAnimation(node->AnimSeqName))
            node->StopAnim();
    mPendingInput = -1;
}
