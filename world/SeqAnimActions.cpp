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
            if (!AnimName.IsNone() && target.Mesh->FindAnimSequence(AnimName) != nullptr)
            {
                Play(target, AnimName);
                node = FindNode(target);
                if (PlaysAnimation(node, AnimName))
                {
                    Flags &= ~FlagFailed;
                    RemainingTime = node->GetAnimLength();
                }
            }
            if ((Flags & FlagFailed) == 0)
                ActivateOutputLink(0);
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
