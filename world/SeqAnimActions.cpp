/*
 * Runs sequence actions that play animations on a pawn's mesh, drive a recoil control, or call a
 * native by name on linked objects. The lasting actions share one path: Activated stores the input
 * index in mPendingInput, then UpdateOp takes it, resolves the target, starts or stops the list
 * player node and counts RemainingTime down until it can fire an output link and return true.
 * Their base class supplies target and node lookup, blend changes and priority tests, and asks
 * IsOnOwnAnimation before stopping a node during cleanup. The native call has no such wait and
 * finishes within Activated. Settings travel as key and value text, so import, export and CopyFrom
 * must cover the same fields.
 */
#include "world/SeqAnimActions.h"

#include "player/AARVGamePawn.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnNatives.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnSequence.h"

#include <algorithm>
#include <utility>

namespace
{
    // Returning false lets an importer join a parse and this call with a logical or: the message
    // is built only when the parse has failed.
    bool BadValue(const FString& aKey, const FString& aValue, FString& aError)
    {
        aError = L"bad value '" + aValue + L"' of '" + aKey + L"'";
        return false;
    }

    // "None" skips the element check because NameText writes that word for an unset name, and
    // exported text has to import again. A refused value leaves aOut as it was.
    bool ImportName(const FString& aKey, const FString& aValue, FName& aOut, FString& aError)
    {
        if (aValue != L"None" && FObjectPath::ElementProblem(aValue) != nullptr)
            return BadValue(aKey, aValue, aError);
        aOut = FName(aValue);
        return true;
    }

    bool ImportFloat(const FString& aKey, const FString& aValue, float& aOut, FString& aError)
    {
        return MapValue::ParseFloat(aValue, aOut) || BadValue(aKey, aValue, aError);
    }

    bool ImportVector(const FString& aKey, const FString& aValue, FVector& aOut, FString& aError)
    {
        return MapValue::ParseVector(aValue, aOut) || BadValue(aKey, aValue, aError);
    }

    // A flag of aFlags imported from "True"/"False".
    bool ImportFlag(const FString& aKey, const FString& aValue, std::uint32_t aFlag, std::uint32_t& aFlags,
                    FString& aError)
    {
        bool on = false;
        if (!MapValue::ParseBool(aValue, on))
            return BadValue(aKey, aValue, aError);
        // Touches one bit and keeps the rest, so several keys can share a flag word and arrive in
        // any order.
        aFlags = on ? (aFlags | aFlag) : (aFlags & ~aFlag);
        return true;
    }

    FString NameText(const FName& aName) { return aName.IsNone() ? FString(L"None") : aName.ToString(); }

    // FormatFloat gives narrow text. Widening it character by character is enough for the plain
    // ASCII of a number.
    FString Float(float aValue)
    {
        const std::string text = MapValue::FormatFloat(aValue);
        return FString(text.begin(), text.end());
    }

    // The order here fixes the indices in ImportBlend: fields[0] is NodeName and fields[6] is
    // OverrideFlags. Moving or inserting a key means renumbering them there.
    constexpr std::initializer_list<const wchar_t*> BlendKeys = {
        L"NodeName", L"bSearchTree", L"StartValue", L"EndValue", L"StartBlendTime", L"EndBlendTime", L"OverrideFlags"};

    // The floats are parsed straight into aEntry, so a false return can leave it partly filled and
    // the caller has to drop it. OverrideFlags must lie in 0 to 3, which leaves room for two bits.
    bool ImportBlend(const FString& aValue, FPlayAnimBlendEntry& aEntry)
    {
        std::vector<FString> fields;
        bool searchTree = false;
        std::int32_t overrides = 0;
        if (!MapValue::ParseFields(aValue, BlendKeys, fields) ||
            (fields[0] != L"None" && FObjectPath::ElementProblem(fields[0]) != nullptr) ||
            !MapValue::ParseBool(fields[1], searchTree) || !MapValue::ParseFloat(fields[2], aEntry.StartValue) ||
            !MapValue::ParseFloat(fields[3], aEntry.EndValue) || !MapValue::ParseFloat(fields[4], aEntry.StartBlendTime) ||
            !MapValue::ParseFloat(fields[5], aEntry.EndBlendTime) || !MapValue::ParseInt(fields[6], overrides) ||
            overrides < 0 || overrides > 3)
            return false;
        aEntry.NodeName = FName(fields[0]);
        aEntry.Flags = searchTree ? FPlayAnimBlendEntry::SearchTree : 0;
        aEntry.OverrideFlags = static_cast<std::uint32_t>(overrides);
        return true;
    }

    // Writes the same seven keys that BlendKeys lists, so the result can be read back by
    // ImportBlend. A key added to one has to be added to the other.
    FString ExportBlend(const FPlayAnimBlendEntry& aEntry)
    {
        return L"(NodeName=" + NameText(aEntry.NodeName) +
               L",bSearchTree=" + MapValue::Bool((aEntry.Flags & FPlayAnimBlendEntry::SearchTree) != 0) +
               L",StartValue=" + Float(aEntry.StartValue) + L",EndValue=" + Float(aEntry.EndValue) +
               L",StartBlendTime=" + Float(aEntry.StartBlendTime) + L",EndBlendTime=" + Float(aEntry.EndBlendTime) +
               L",OverrideFlags=" + std::to_wstring(aEntry.OverrideFlags) + L")";
    }

    // Both halves matter: a stopped node can still carry the name of its last animation, and a
    // playing one may have been given another.
    bool Plays(const UAnimNodeSequence& aNode, const FName& aAnimation)
    {
        return aNode.bPlaying && aNode.AnimSeqName == aAnimation;
    }

    // A node that holds an entry counts as busy even while bPlaying is false. Testing bPlaying
    // alone would take a held pose for a free node.
    bool PlaysOrHolds(const UARVAnim_SequenceListPlayer& aNode) { return aNode.bPlaying || aNode.HoldCount > 0; }
}

// The cast is unchecked, so aOther must be of this class or one derived from it. RemainingTime and
// the pending input are run state and are not copied.
void USeqAct_PlayAnimationBase::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USeqAct_PlayAnimationBase&>(aOther);
    BlendSettings = other.BlendSettings;
    StartValueOverride = other.StartValueOverride;
    EndBlendTimeOverride = other.EndBlendTimeOverride;
    SequenceListNodeName = other.SequenceListNodeName;
    PlayFlags = other.PlayFlags;
    Priority = other.Priority;
}

// Matches its own keys first and hands the rest to Super, so a key handled here hides the same key
// in the parent class. False means aError holds the reason.
bool USeqAct_PlayAnimationBase::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                               FString& aError)
{
    if (aKey == L"NodeName")
        return ImportName(aKey, aValue, SequenceListNodeName, aError);
    if (aKey == L"Priority")
        return MapValue::ParseInt(aValue, Priority) || BadValue(aKey, aValue, aError);
    if (aKey == L"bSearchTree")
        return ImportFlag(aKey, aValue, FlagSearchTree, PlayFlags, aError);
    if (aKey == L"bOwnPriority")
        return ImportFlag(aKey, aValue, FlagOwnPriority, PlayFlags, aError);
    if (aKey == L"StartValueOverride")
        return ImportFloat(aKey, aValue, StartValueOverride, aError);
    if (aKey == L"EndBlendTimeOverride")
        return ImportFloat(aKey, aValue, EndBlendTimeOverride, aError);
    if (aKey == L"Blend")
    {
        FPlayAnimBlendEntry entry;
        if (!ImportBlend(aValue, entry))
            return BadValue(aKey, aValue, aError);
        // Appends, so repeated Blend keys build the list in the order they arrive. Importing into
        // an action that already has entries adds to them.
        BlendSettings.push_back(entry);
        return true;
    }
    return Super::ImportProperty(aKey, aValue, aLevel, aError);
}

// Values are written even when they equal a default. The blend entries become repeated Blend keys
// in list order, which is how ImportProperty rebuilds the list.
void USeqAct_PlayAnimationBase::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"NodeName", NameText(SequenceListNodeName));
    aOut.emplace_back(L"Priority", std::to_wstring(Priority));
    aOut.emplace_back(L"bSearchTree", MapValue::Bool((PlayFlags & FlagSearchTree) != 0));
    aOut.emplace_back(L"bOwnPriority", MapValue::Bool((PlayFlags & FlagOwnPriority) != 0));
    aOut.emplace_back(L"StartValueOverride", Float(StartValueOverride));
    aOut.emplace_back(L"EndBlendTimeOverride", Float(EndBlendTimeOverride));
    for (const FPlayAnimBlendEntry& entry : BlendSettings)
        aOut.emplace_back(L"Blend", ExportBlend(entry));
}

// The first linked variable that gives both a pawn and a mesh decides the result. Null objects,
// other kinds of object and pawns without a mesh are passed over, but a usable pair whose mesh has
// no animation tree ends the search with false, even if later variables would fit. aTarget is
// written only on success.
bool USeqAct_PlayAnimationBase::FindTarget(FTarget& aTarget) const
{
    for (const USeqVar_Object* variable : GetLinkedVariables<USeqVar_Object>(L"Target"))
    {
        UObject* object = variable->ObjValue;
        AARVGamePawn* pawn = AARVGamePawn::Cast(object);
        USkeletalMeshComponent* mesh = pawn != nullptr ? pawn->Mesh : nullptr;
        if (pawn == nullptr && object != nullptr && object->IsA(USkeletalMeshComponent::StaticClass()))
        {
            mesh = static_cast<USkeletalMeshComponent*>(object);
            // A variable may name the mesh itself. Its pawn is then the component's Owner, or its
            // outer object when Owner is null; if that is no pawn, the variable is passed over.
            pawn = AARVGamePawn::Cast(mesh->Owner != nullptr ? mesh->Owner : mesh->GetOuter());
        }
        if (pawn != nullptr && mesh != nullptr)
        {
            // A mesh without an animation tree is no target.
            if (mesh->Animations == nullptr)
                return false;
            aTarget = {pawn, mesh};
            return true;
        }
    }
    return false;
}

// Returns null for an unset name, a missing tree or no match. Callers static_cast the result to
// the class they passed as aKind, so the two must agree.
UAnimNode* USeqAct_PlayAnimationBase::FindNode(const FTarget& aTarget, const FName& aName, bool aSearchTree,
                                               const UClass* aKind)
{
    if (aName.IsNone() || aTarget.Mesh == nullptr || aTarget.Mesh->Animations == nullptr)
        return nullptr;
    // The pawn's filed nodes first; the tree only when the action searches.
    if (aTarget.Pawn != nullptr)
        if (UAnimNode* filed = aTarget.Pawn->FindFiledAnimNode(aKind, aName, *aTarget.Mesh))
            return filed;
    if (!aSearchTree)
        return nullptr;
    UAnimNode* node = aTarget.Mesh->Animations->FindAnimNode(aName);
    // The tree search goes by name alone, so the kind is tested here. A node of the right name but
    // the wrong class counts as not found.
    return node != nullptr && node->IsA(aKind) ? node : nullptr;
}

UARVAnim_SequenceListPlayer* USeqAct_PlayAnimationBase::FindListNode(const FTarget& aTarget) const
{
    return static_cast<UARVAnim_SequenceListPlayer*>(FindNode(aTarget, SequenceListNodeName,
                                                              (PlayFlags & FlagSearchTree) != 0,
                                                              UARVAnim_SequenceListPlayer::StaticClass()));
}

// Handles both ends of an action. The overrides are lopsided: StartValueOverride can replace the
// value at the start, and EndBlendTimeOverride the time at the end, while EndValue and
// StartBlendTime are used as they stand.
void USeqAct_PlayAnimationBase::ApplyBlends(const FTarget& aTarget, bool aStart) const
{
    for (const FPlayAnimBlendEntry& entry : BlendSettings)
    {
        // With StartValue 0.2 and StartValueOverride 0.8, an entry that has the flag starts at 0.8
        // and one without it at 0.2. At the end both go to their own EndValue.
        const float value = aStart && (entry.OverrideFlags & FPlayAnimBlendEntry::OverrideStartValue) != 0
                                ? StartValueOverride
                                : (aStart ? entry.StartValue : entry.EndValue);
        const float time = aStart ? entry.StartBlendTime
                                  : ((entry.OverrideFlags & FPlayAnimBlendEntry::OverrideEndBlendTime) != 0
                                         ? EndBlendTimeOverride
                                         : entry.EndBlendTime);
        const bool search = (entry.Flags & FPlayAnimBlendEntry::SearchTree) != 0;
        if (auto* blend = static_cast<UAnimNodeBlend*>(
                FindNode(aTarget, entry.NodeName, search, UAnimNodeBlend::StaticClass())))
        {
            blend->SetBlendTarget(value, time);
            // With no blend time the child weights are written at once instead of being left to a
            // later update. They add up to 1: a Child2Weight of 0.25 gives 0.75 and 0.25. The size
            // test guards the two indexed writes.
            if (time <= 0.0f && blend->Children.size() >= 2)
            {
                blend->Children[0].Weight = 1.0f - blend->Child2Weight;
                blend->Children[1].Weight = blend->Child2Weight;
            }
        }
        // The same name is looked up again as a blend list, where the value serves as a child
        // index. The cast drops the fraction, so 2.0 picks child 2 and 1.9 picks child 1.
        if (auto* list = static_cast<UAnimNodeBlendList*>(
                FindNode(aTarget, entry.NodeName, search, UAnimNodeBlendList::StaticClass())))
            list->SetActiveChild(static_cast<std::int32_t>(value), time);
    }
}

void USeqAct_PlayAnimationBase::ApplyStartBlends(const FTarget& aTarget) const { ApplyBlends(aTarget, true); }

void USeqAct_PlayAnimationBase::ApplyEndBlends(const FTarget& aTarget) const { ApplyBlends(aTarget, false); }

// Looks the target up afresh, so it can be called without one in hand. It does nothing when the
// target is gone or the action is set to keep its blends.
void USeqAct_PlayAnimationBase::RestoreBlends() const
{
    FTarget target;
    if (FindTarget(target) && !KeepsBlends())
        ApplyEndBlends(target);
}

// The default accepts whatever the node plays. A subclass overrides it so that CleanUp leaves a
// node alone once another action has taken it over.
bool USeqAct_PlayAnimationBase::IsOnOwnAnimation(const UARVAnim_SequenceListPlayer&) const { return true; }

// Ends an action from outside its UpdateOp. The end blends are applied directly, not through
// RestoreBlends, so the keep-blends setting does not hold them back here.
void USeqAct_PlayAnimationBase::CleanUp()
{
    FTarget target;
    if (bActive && FindTarget(target))
        if (UARVAnim_SequenceListPlayer* node = FindListNode(target);
            node != nullptr && node->bPlaying && IsOnOwnAnimation(*node))
        {
            ApplyEndBlends(target);
            node->StopAnim();
        }
    // Runs even when no node was stopped, so an impulse that was stored but not yet taken cannot
    // start the animation after the cleanup.
    mPendingInput = -1;
}

std::int32_t USeqAct_PlayAnimationBase::RequestPriority(const UAnimSequence& aSequence) const
{
    return (PlayFlags & FlagOwnPriority) != 0 ? Priority : aSequence.AnimPriority;
}

// Equal priority wins: a request of 2 replaces a playing sequence of priority 2, while a request
// of 1 does not. The playing side is measured by its sequence's AnimPriority, not by a priority
// that an action passed to PlayListWithPriority.
bool USeqAct_PlayAnimationBase::PriorityAllows(const UARVAnim_SequenceListPlayer& aNode,
                                               const UAnimSequence& aSequence) const
{
    // A node with no sequence, or one that neither plays nor holds, has nothing to protect, so
    // priority is not compared.
    if (aNode.AnimSeq == nullptr || !PlaysOrHolds(aNode))
        return true;
    return RequestPriority(aSequence) >= aNode.AnimSeq->AnimPriority;
}

// Replaces the node's whole list before starting it. Nothing is returned, so callers inspect the
// node afterwards to learn whether the animation took.
void USeqAct_PlayAnimationBase::PlayList(UARVAnim_SequenceListPlayer& aNode,
                                         std::vector<FSequenceListEntry> aEntries) const
{
    aNode.Sequences = std::move(aEntries);
    if ((PlayFlags & FlagOwnPriority) != 0)
        aNode.PlayListWithPriority(Priority);
    else
        aNode.PlayAnim(false, 1.0f, 0.0f);
}

void USeqAct_PlayAnimationBase::ReleaseHold(UARVAnim_SequenceListPlayer& aNode)
{
    if (aNode.HoldCount > 0)
        aNode.StopAnim();
    --aNode.HoldCount;
    aNode.bLooping = false;
}

bool USeqAct_PlayAnimationBase::AnimationsPaused(const FTarget& aTarget)
{
    return aTarget.Mesh != nullptr && aTarget.Mesh->bPauseAnims;
}

void USeqAct_PlayOneShot::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USeqAct_PlayOneShot&>(aOther);
    AnimName = other.AnimName;
    // FlagKeepBlends is the one authored bit. The mask drops FlagFailed, which is run state and
    // would otherwise pass the source's last outcome to the copy.
    Flags = other.Flags & FlagKeepBlends;
}

bool USeqAct_PlayOneShot::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                         FString& aError)
{
    if (aKey == L"AnimName")
        return ImportName(aKey, aValue, AnimName, aError);
    if (aKey == L"bKeepBlends")
        return ImportFlag(aKey, aValue, FlagKeepBlends, Flags, aError);
    return Super::ImportProperty(aKey, aValue, aLevel, aError);
}

void USeqAct_PlayOneShot::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"AnimName", NameText(AnimName));
    aOut.emplace_back(L"bKeepBlends", MapValue::Bool(KeepsBlends()));
}

bool USeqAct_PlayOneShot::IsOnOwnAnimation(const UARVAnim_SequenceListPlayer& aNode) const
{
    return aNode.AnimSeqName == AnimName;
}

// Stores the impulse and leaves the work to UpdateOp. A second impulse before the next update
// replaces the first.
void USeqAct_PlayOneShot::Activated(std::int32_t aInputIndex)
{
    if (!bActive)
    {
        // A fresh run counts as failed until playing is proven, so a missing target, node or
        // sequence ends in the failure output without a separate check for each. An impulse to an
        // action already running leaves its state and time alone.
        Flags |= FlagFailed;
        RemainingTime = 0.0f;
    }
    mPendingInput = aInputIndex;
    bActive = true;
}

// Returns true when the action is over. Output 0 reports a start, output 1 a failure or stop, and
// output 3 a normal finish.
bool USeqAct_PlayOneShot::UpdateOp(float aDeltaSeconds)
{
    FTarget target;
    const bool found = FindTarget(target);
    // Paused animations: nothing moves, the impulse waits.
    if (found && AnimationsPaused(target))
        return false;
    // Counted down before the input is handled, so a length set by a start in this update is not
    // shortened by the same tick.
    RemainingTime -= aDeltaSeconds;
    // Taking the input resets it to -1, so one impulse acts once and later updates fall through to
    // the branch that watches the node. This comes after the pause test, which is why an impulse
    // survives a pause.
    const std::int32_t input = std::exchange(mPendingInput, -1);
    if (found)
    {
        UARVAnim_SequenceListPlayer* node = FindListNode(target);
        const UAnimSequence* own = AnimName.IsNone() ? nullptr : target.Mesh->FindAnimSequence(AnimName);
        if (input == 0)
        {
            RemainingTime = 0.0f;
            if (node != nullptr && own != nullptr && PriorityAllows(*node, *own))
            {
                PlayList(*node, {{0, AnimName}});
                // The node is asked what it plays because PlayList reports nothing. Only a
                // confirmed start applies the start blends, clears the failure and takes over the
                // length.
                if (Plays(*node, AnimName))
                {
                    ApplyStartBlends(target);
                    Flags &= ~FlagFailed;
                    RemainingTime = node->GetAnimLength();
                }
            }
            if ((Flags & FlagFailed) == 0)
                ActivateOutputLink(0);
        }
        else if (input == 1)
        {
            // The node is stopped only while it plays this action's animation, so a stop input
            // cannot cut off one that replaced it. The flag and zero time below then lead to
            // output 1 in the same update.
            if (node != nullptr && Plays(*node, AnimName))
            {
                RestoreBlends();
                node->StopAnim();
            }
            Flags |= FlagFailed;
            RemainingTime = 0.0f;
        }
        else if (node != nullptr)
        {
            // While the animation plays, the node's own time left replaces the countdown, so the
            // two cannot drift apart. Under another animation the action fails only if that one
            // has higher priority than the request: against a request of 2, a 3 fails it, while a
            // 2 lets the countdown run on to a normal finish.
            if (Plays(*node, AnimName) && RemainingTime > 0.0f)
                RemainingTime = node->GetTimeLeft();
            else if (!(node->AnimSeqName == AnimName))
            {
                // Cut off only by an animation that outranks this one.
                if (own != nullptr && node->AnimSeq != nullptr && node->AnimSeq->AnimPriority > RequestPriority(*own))
                {
                    Flags |= FlagFailed;
                    RemainingTime = 0.0f;
                }
            }
            else
            {
                // The node still names this animation but has stopped, or the countdown has run
                // out, so the play is complete and not cut off.
                Flags &= ~FlagFailed;
                RemainingTime = 0.0f;
            }
        }
    }
    // A failed start arrives here with zero time and ends at once. If the target has vanished, the
    // countdown alone brings the action to this point.
    if (RemainingTime > 0.0f)
        return false;
    if ((Flags & FlagFailed) != 0)
        ActivateOutputLink(1);
    else
    {
        ActivateOutputLink(3);
        RestoreBlends();
    }
    return true;
}

void USeqAct_PlayBIE::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USeqAct_PlayBIE&>(aOther);
    BeginAnimName = other.BeginAnimName;
    IdleAnimName = other.IdleAnimName;
    EndAnimName = other.EndAnimName;
    // As in the one-shot action, only the authored bit is copied. FlagEnding and FlagFailed belong
    // to a run in progress.
    Flags = other.Flags & FlagKeepBlends;
}

bool USeqAct_PlayBIE::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError)
{
    if (aKey == L"BeginAnimName")
        return ImportName(aKey, aValue, BeginAnimName, aError);
    if (aKey == L"IdleAnimName")
        return ImportName(aKey, aValue, IdleAnimName, aError);
    if (aKey == L"EndAnimName")
        return ImportName(aKey, aValue, EndAnimName, aError);
    if (aKey == L"bKeepBlends")
        return ImportFlag(aKey, aValue, FlagKeepBlends, Flags, aError);
    return Super::ImportProperty(aKey, aValue, aLevel, aError);
}

void USeqAct_PlayBIE::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"BeginAnimName", NameText(BeginAnimName));
    aOut.emplace_back(L"IdleAnimName", NameText(IdleAnimName));
    aOut.emplace_back(L"EndAnimName", NameText(EndAnimName));
    aOut.emplace_back(L"bKeepBlends", MapValue::Bool(KeepsBlends()));
}

// Resets no flags, unlike the one-shot action. UpdateOp clears them when it finishes, so the next
// run starts without them.
void USeqAct_PlayBIE::Activated(std::int32_t aInputIndex)
{
    mPendingInput = aInputIndex;
    bActive = true;
}

// Compares the first three list entries as well as the current name. The same idle animation
// played from another list would pass a test of the name alone, and this action could then stop a
// list it did not start.
bool USeqAct_PlayBIE::IsOnOwnAnimation(const UARVAnim_SequenceListPlayer& aNode) const
{
    const std::vector<FSequenceListEntry>& list = aNode.Sequences;
    if (list.size() < 3 || !(list[0].SequenceName == BeginAnimName) || !(list[1].SequenceName == IdleAnimName) ||
        !(list[2].SequenceName == EndAnimName))
        return false;
    const FName& current = aNode.AnimSeqName;
    return current == BeginAnimName || current == IdleAnimName || current == EndAnimName;
}

// Clears FlagEnding as it sets FlagFailed. The end of UpdateOp tests FlagEnding first, so leaving
// it set would report a failure as a normal finish.
void USeqAct_PlayBIE::Fail()
{
    Flags = (Flags & ~FlagEnding) | FlagFailed;
    RemainingTime = 0.0f;
}

// Drops the hold before stopping, since a node with a positive HoldCount still counts as busy. The
// blends go back through RestoreBlends, which respects the keep-blends setting.
void USeqAct_PlayBIE::Abandon(UARVAnim_SequenceListPlayer& aNode)
{
    ReleaseHold(aNode);
    aNode.StopAnim();
    RestoreBlends();
}

// Plays a begin animation, holds an idle one for as long as needed, then plays the end when input
// 2 arrives. Input 0 starts and input 1 breaks off. Output 0 reports the start, output 1 a failure
// or stop, and output 3 the completed end.
bool USeqAct_PlayBIE::UpdateOp(float aDeltaSeconds)
{
    FTarget target;
    const bool found = FindTarget(target);
    if (found && AnimationsPaused(target))
        return false;
    const std::int32_t input = std::exchange(mPendingInput, -1);
    UARVAnim_SequenceListPlayer* node = found ? FindListNode(target) : nullptr;
    if (found && input == 0)
    {
        // Failure is assumed first and withdrawn only when the node really plays the begin
        // animation. This also drops FlagEnding if the action is restarted during its end.
        Fail();
        const UAnimSequence* begin = BeginAnimName.IsNone() ? nullptr : target.Mesh->FindAnimSequence(BeginAnimName);
        if (node != nullptr && !IdleAnimName.IsNone() && !EndAnimName.IsNone() && begin != nullptr &&
            PriorityAllows(*node, *begin))
        {
            // The order is relied on elsewhere: IsOnOwnAnimation compares entries 0 to 2, and the
            // end branch reads entry 2. HoldHere on the idle entry keeps the list from moving on
            // to the end by itself.
            PlayList(*node, {{0, BeginAnimName},
                             {FSequenceListEntry::HoldHere | FSequenceListEntry::LoopEntry, IdleAnimName},
                             {0, EndAnimName}});
            if (Plays(*node, BeginAnimName))
            {
                ApplyStartBlends(target);
                Flags &= ~FlagFailed;
                RemainingTime = node->GetAnimLength();
            }
        }
        if ((Flags & FlagFailed) == 0)
            ActivateOutputLink(0);
    }
    else if (found && input == 1)
    {
        Fail();
        if (node != nullptr && IsOnOwnAnimation(*node))
            Abandon(*node);
    }
    else if (found && input == 2)
    {
        // The end can be requested only while this action's own list is on the node. Otherwise
        // there is no hold of ours to release, and the request counts as a failure.
        if (node == nullptr || (Flags & FlagFailed) != 0 || !IsOnOwnAnimation(*node))
            Fail();
        else
        {
            ReleaseHold(*node);
            // Steps the node at once after the hold is released, so that GetTimeLeft below
            // describes the node after the release and not the held idle.
            node->TickAnim(aDeltaSeconds, node->NodeTotalWeight);
            const UAnimSequence* end = node->Sequences.size() >= 3
                                           ? target.Mesh->FindAnimSequence(node->Sequences[2].SequenceName)
                                           : nullptr;
            if (end != nullptr)
            {
                // The wait is the end animation plus what is left of the current one. The tick is
                // added because the countdown below takes it off again in this update: 2.0 + 0.5 +
                // 0.1 gives 2.6, and 2.5 remains after the subtraction. The max keeps a negative
                // time left from shortening the wait.
                RemainingTime = end->SequenceLength + std::max(node->GetTimeLeft(), 0.0f) + aDeltaSeconds;
                Flags |= FlagEnding;
            }
        }
    }
    else if (found && node != nullptr)
    {
        // With no start, stop or end input this branch watches the node. Another list on it means
        // failure, whether that list is still playing or has stopped.
        const bool own = IsOnOwnAnimation(*node);
        if (PlaysOrHolds(*node))
        {
            if (!own)
                Fail();
        }
        else if (!own)
            Fail();
        else
        {
            // The node has come to rest on this action's list. If the end was requested, that is
            // the normal finish; if not, the list stopped early and the run is abandoned as
            // failed.
            RemainingTime = 0.0f;
            if ((Flags & FlagEnding) == 0)
            {
                Flags |= FlagFailed;
                Abandon(*node);
            }
        }
    }
    RemainingTime -= aDeltaSeconds;
    // With neither flag set the begin or idle phase is still running, and the action stays active
    // however far RemainingTime has fallen. A held idle has no length to wait for.
    if ((Flags & (FlagEnding | FlagFailed)) == 0 || RemainingTime > 0.0f)
        return false;
    if ((Flags & FlagEnding) != 0)
    {
        ActivateOutputLink(3);
        RestoreBlends();
    }
    else
        ActivateOutputLink(1);
    // Activated does not clear these, so a leftover FlagFailed or FlagEnding would end the next
    // run wrongly.
    Flags &= ~(FlagEnding | FlagFailed);
    return true;
}

void USeqAct_PlayRecoil::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USeqAct_PlayRecoil&>(aOther);
    RecoilControlName = other.RecoilControlName;
    Strength = other.Strength;
    // The whole word can be copied here because the stop state lives apart in InternalFlags. The
    // Recoil pointer is copied as it is, so both actions refer to the same object.
    Flags = other.Flags;
    TranslationFrequency = other.TranslationFrequency;
    TranslationAmplitude = other.TranslationAmplitude;
    TranslationPhase = other.TranslationPhase;
    TranslationOffset = other.TranslationOffset;
    RotationFrequency = other.RotationFrequency;
    RotationAmplitude = other.RotationAmplitude;
    RotationPhase = other.RotationPhase;
    RotationOffset = other.RotationOffset;
    TranslationBlendIn = other.TranslationBlendIn;
    TranslationBlendOut = other.TranslationBlendOut;
    RotationBlendIn = other.RotationBlendIn;
    RotationBlendOut = other.RotationBlendOut;
    AnimName = other.AnimName;
    Duration = other.Duration;
    Recoil = other.Recoil;
}

namespace
{
    // Pairs a property key with a pointer to the member it fills, so import and export walk one
    // table and cannot disagree on a key.
    struct FRecoilVectorKey
    {
        const wchar_t* mKey;
        FVector USeqAct_PlayRecoil::* mField;
    };
    // A new vector setting needs a row here to be read and written as text, and a line in CopyFrom
    // to survive copying.
    constexpr FRecoilVectorKey RecoilVectorKeys[] = {
        {L"TranslationFrequency", &USeqAct_PlayRecoil::TranslationFrequency},
        {L"TranslationAmplitude", &USeqAct_PlayRecoil::TranslationAmplitude},
        {L"TranslationPhase", &USeqAct_PlayRecoil::TranslationPhase},
        {L"TranslationOffset", &USeqAct_PlayRecoil::TranslationOffset},
        {L"RotationFrequency", &USeqAct_PlayRecoil::RotationFrequency},
        {L"RotationAmplitude", &USeqAct_PlayRecoil::RotationAmplitude},
        {L"RotationPhase", &USeqAct_PlayRecoil::RotationPhase},
        {L"RotationOffset", &USeqAct_PlayRecoil::RotationOffset},
    };
    struct FRecoilFloatKey
    {
        const wchar_t* mKey;
        float USeqAct_PlayRecoil::* mField;
    };
    constexpr FRecoilFloatKey RecoilFloatKeys[] = {
        {L"Strength", &USeqAct_PlayRecoil::Strength},
        {L"Duration", &USeqAct_PlayRecoil::Duration},
        {L"TranslationBlendIn", &USeqAct_PlayRecoil::TranslationBlendIn},
        {L"TranslationBlendOut", &USeqAct_PlayRecoil::TranslationBlendOut},
        {L"RotationBlendIn", &USeqAct_PlayRecoil::RotationBlendIn},
        {L"RotationBlendOut", &USeqAct_PlayRecoil::RotationBlendOut},
    };
}

bool USeqAct_PlayRecoil::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                        FString& aError)
{
    if (aKey == L"AnimName")
        return ImportName(aKey, aValue, AnimName, aError);
    if (aKey == L"ControlName")
        return ImportName(aKey, aValue, RecoilControlName, aError);
    if (aKey == L"bKeepBlends")
        return ImportFlag(aKey, aValue, FlagKeepBlends, Flags, aError);
    if (aKey == L"bControlFlag")
        return ImportFlag(aKey, aValue, FlagControlFlag, Flags, aError);
    if (aKey == L"Recoil")
    {
        // The new object replaces Recoil only after its text has parsed, so a bad value leaves the
        // previous one in place.
        auto* recoil = ConstructObject<URecoil>();
        if (!recoil->ImportText(aValue))
            return BadValue(aKey, aValue, aError);
        Recoil = recoil;
        return true;
    }
    for (const FRecoilVectorKey& key : RecoilVectorKeys)
        if (aKey == key.mKey)
            return ImportVector(aKey, aValue, this->*key.mField, aError);
    for (const FRecoilFloatKey& key : RecoilFloatKeys)
        if (aKey == key.mKey)
            return ImportFloat(aKey, aValue, this->*key.mField, aError);
    return Super::ImportProperty(aKey, aValue, aLevel, aError);
}

void USeqAct_PlayRecoil::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"AnimName", NameText(AnimName));
    aOut.emplace_back(L"ControlName", NameText(RecoilControlName));
    aOut.emplace_back(L"bKeepBlends", MapValue::Bool(KeepsBlends()));
    aOut.emplace_back(L"bControlFlag", MapValue::Bool((Flags & FlagControlFlag) != 0));
    for (const FRecoilVectorKey& key : RecoilVectorKeys)
        aOut.emplace_back(key.mKey, MapValue::Vector(this->*key.mField));
    for (const FRecoilFloatKey& key : RecoilFloatKeys)
        aOut.emplace_back(key.mKey, Float(this->*key.mField));
    // Without a recoil object the key is left out, since there is no text that would import as
    // null.
    if (Recoil != nullptr)
        aOut.emplace_back(L"Recoil", Recoil->ExportText());
}

// Reports Recoil to the garbage collector. It is held by a plain pointer, so without this the
// object could be collected while the action still uses it.
void USeqAct_PlayRecoil::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Recoil);
}

bool USeqAct_PlayRecoil::IsOnOwnAnimation(const UARVAnim_SequenceListPlayer& aNode) const
{
    return aNode.AnimSeqName == AnimName;
}

void USeqAct_PlayRecoil::Activated(std::int32_t aInputIndex)
{
    // RemainingTime starts from Duration so that a run which finds no target, control or list node
    // still lasts that long and then finishes through output 3. An impulse during a run leaves the
    // time alone.
    if (!bActive)
    {
        InternalFlags &= ~FlagStopped;
        RemainingTime = Duration;
    }
    mPendingInput = aInputIndex;
    bActive = true;
}

// Skeletal controls are looked up on a UAnimTree, so a mesh whose root node is of another class
// has none. A control of the right name but another class also gives null.
UARVSkelControlWeaponRecoil* USeqAct_PlayRecoil::FindControl(const FTarget& aTarget) const
{
    if (aTarget.Mesh == nullptr || aTarget.Mesh->Animations == nullptr ||
        !aTarget.Mesh->Animations->IsA(UAnimTree::StaticClass()))
        return nullptr;
    USkelControlBase* control = static_cast<UAnimTree*>(aTarget.Mesh->Animations)->FindSkelControl(RecoilControlName);
    return control != nullptr && control->IsA(UARVSkelControlWeaponRecoil::StaticClass())
               ? static_cast<UARVSkelControlWeaponRecoil*>(control)
               : nullptr;
}

namespace
{
    // As with the blend keys, position matters: ParseCurve and ImportText read the parsed fields
    // by index in these orders.
    constexpr std::initializer_list<const wchar_t*> CurveKeys = {L"Amplitude", L"Frequency",   L"Phase",
                                                                 L"Offset",    L"BlendInTime", L"BlendOutTime"};
    constexpr std::initializer_list<const wchar_t*> RecoilKeys = {L"TranslationCurve", L"RotationCurve", L"Duration",
                                                                  L"Strength",         L"ControlName",   L"Flags"};

    bool ParseCurve(const FString& aText, FRecoilCurve& aOut)
    {
        std::vector<FString> fields;
        return MapValue::ParseFields(aText, CurveKeys, fields) && MapValue::ParseVector(fields[0], aOut.Amplitude) &&
               MapValue::ParseVector(fields[1], aOut.Frequency) && MapValue::ParseVector(fields[2], aOut.Phase) &&
               MapValue::ParseVector(fields[3], aOut.Offset) && MapValue::ParseFloat(fields[4], aOut.BlendInTime) &&
               MapValue::ParseFloat(fields[5], aOut.BlendOutTime);
    }

    FString CurveText(const FRecoilCurve& aCurve)
    {
        return L"(Amplitude=" + MapValue::Vector(aCurve.Amplitude) + L",Frequency=" + MapValue::Vector(aCurve.Frequency) +
               L",Phase=" + MapValue::Vector(aCurve.Phase) + L",Offset=" + MapValue::Vector(aCurve.Offset) +
               L",BlendInTime=" + Float(aCurve.BlendInTime) + L",BlendOutTime=" + Float(aCurve.BlendOutTime) + L")";
    }
}

// Parses into locals and assigns after the last check, so a malformed text changes nothing in the
// object. Negative flags are refused because they would wrap to large values in the unsigned
// member.
bool URecoil::ImportText(const FString& aText)
{
    std::vector<FString> fields;
    FRecoilCurve translation;
    FRecoilCurve rotation;
    float duration = 0.0f;
    float strength = 0.0f;
    std::int32_t flags = 0;
    if (!MapValue::ParseFields(aText, RecoilKeys, fields) || !ParseCurve(fields[0], translation) ||
        !ParseCurve(fields[1], rotation) || !MapValue::ParseFloat(fields[2], duration) ||
        !MapValue::ParseFloat(fields[3], strength) ||
        (fields[4] != L"None" && FObjectPath::ElementProblem(fields[4]) != nullptr) ||
        !MapValue::ParseInt(fields[5], flags) || flags < 0)
        return false;
    TranslationCurve = translation;
    RotationCurve = rotation;
    Duration = duration;
    Strength = strength;
    RecoilControlName = FName(fields[4]);
    Flags = static_cast<std::uint32_t>(flags);
    return true;
}

FString URecoil::ExportText() const
{
    return L"(TranslationCurve=" + CurveText(TranslationCurve) + L",RotationCurve=" + CurveText(RotationCurve) +
           L",Duration=" + Float(Duration) + L",Strength=" + Float(Strength) + L",ControlName=" +
           NameText(RecoilControlName) + L",Flags=" + std::to_wstring(Flags) + L")";
}

// Starts the recoil control, the animation, or both, depending on what is found. Output 0 fires in
// each case, even when neither exists.
void USeqAct_PlayRecoil::Play(const FTarget& aTarget)
{
    // Has to come before FindControl, which looks the control up by RecoilControlName. The name
    // from the recoil object stays in the action afterwards, so a later stop finds the same
    // control.
    if (Recoil != nullptr)
        RecoilControlName = Recoil->RecoilControlName;
    if (UARVSkelControlWeaponRecoil* control = FindControl(aTarget))
    {
        if (Recoil != nullptr)
        {
            control->TranslationCurve = Recoil->TranslationCurve;
            control->RotationCurve = Recoil->RotationCurve;
            control->ControlStrength = Recoil->Strength;
            RemainingTime = Recoil->Duration;
        }
        else
        {
            // The braces fill the curve by position: amplitude, frequency, phase, offset, blend
            // in, blend out. These are the action's own settings, used when no recoil object is
            // given.
            control->TranslationCurve = {TranslationAmplitude, TranslationFrequency, TranslationPhase,
                                         TranslationOffset,    TranslationBlendIn,   TranslationBlendOut};
            control->RotationCurve = {RotationAmplitude, RotationFrequency, RotationPhase,
                                      RotationOffset,    RotationBlendIn,   RotationBlendOut};
            control->ControlStrength = Strength;
            RemainingTime = Duration;
        }
        // A control already recoiling gets the new curves and strength but is not fired a second
        // time.
        if (!control->bRecoiling)
        {
            // Through the control's script native, as script fires a weapon.
            FNativeFrame fire({RemainingTime, Priority, (Flags & FlagOwnPriority) != 0});
            appCallNative(*control, L"FireWeapon", fire);
        }
    }
    UARVAnim_SequenceListPlayer* node = FindListNode(aTarget);
    if (node != nullptr && !AnimName.IsNone())
    {
        ApplyStartBlends(aTarget);
        PlayList(*node, {{0, AnimName}});
        // A sequence on the node shows that the name resolved. The action then lasts for the
        // longer of the two: an animation of 1.5 seconds with a Duration of 0.4 gives 1.5.
        if (node->AnimSeq != nullptr)
            RemainingTime = std::max(node->GetAnimLength(), Duration);
    }
    ActivateOutputLink(0);
}

// Unlike the other lasting actions, it has no test for paused animations and looks up its target
// only for a start or stop input. Between those it simply counts time.
bool USeqAct_PlayRecoil::UpdateOp(float aDeltaSeconds)
{
    // Runs before the input, so a time that Play sets below keeps its full length in this update.
    RemainingTime -= aDeltaSeconds;
    const std::int32_t input = std::exchange(mPendingInput, -1);
    FTarget target;
    if ((input == 0 || input == 1) && FindTarget(target))
    {
        if (input == 0)
            Play(target);
        else
        {
            RemainingTime = 0.0f;
            if (UARVSkelControlWeaponRecoil* control = FindControl(target))
                control->DeactivatePriority();
            if (FindListNode(target) != nullptr && !AnimName.IsNone())
                RestoreBlends();
            // The stop has just fired output 1. This flag keeps the code below from also firing
            // output 3 and restoring the blends a second time, while the zero time still ends the
            // action.
            InternalFlags |= FlagStopped;
            ActivateOutputLink(1);
        }
    }
    if (RemainingTime > 0.0f)
        return false;
    if ((InternalFlags & FlagStopped) == 0)
    {
        ActivateOutputLink(3);
        RestoreBlends();
    }
    return true;
}

namespace
{
    // A name, or a sound event path of names ("Game/UI/Click"): each part
    // checked like every outside name.
    bool NameArgument(const FString& aArgument)
    {
        std::size_t start = 0;
        for (;;)
        {
            // A missing slash gives npos, which min turns into the text's size and so marks the
            // last part. "Game/UI/Click" is checked as "Game", "UI" and "Click", ending when slash
            // reaches 13.
            const std::size_t slash = std::min(aArgument.find(L'/', start), aArgument.size());
            if (FObjectPath::ElementProblem(aArgument.substr(start, slash - start)) != nullptr)
                return false;
            if (slash == aArgument.size())
                return true;
            start = slash + 1;
        }
    }
}

// Turns comma-separated text into typed values. Empty text is a valid list of none, more than
// eight arguments are refused, and no spaces are trimmed. On false, aOut may still hold the
// arguments before the bad one.
bool USeqAct_CallNative::ParseArguments(const FString& aText, std::vector<FNativeValue>& aOut)
{
    aOut.clear();
    // Short lists of constants: a handful of a native's parameters.
    constexpr std::size_t MaxArguments = 8;
    std::size_t start = 0;
    // After the last argument start is one past the size, which ends the loop. Allowing start to
    // equal the size means a trailing comma adds an empty argument instead of being ignored.
    while (!aText.empty() && start <= aText.size())
    {
        const std::size_t comma = std::min(aText.find(L',', start), aText.size());
        const FString argument = aText.substr(start, comma - start);
        start = comma + 1;
        if (aOut.size() >= MaxArguments)
            return false;
        bool flag = false;
        float number = 0.0f;
        // The order of the tests decides the type, from the narrowest form to the widest:
        // "True,3,0.5,Fire" becomes a bool, an int, a float and a name. Trying names first could
        // swallow values meant as numbers.
        if (MapValue::ParseBool(argument, flag))
            aOut.emplace_back(flag);
        else if (argument.find_first_not_of(L"-0123456789") == FString::npos && !argument.empty() &&
                 argument.size() <= 10 && MapValue::ParseFloat(argument, number))
            aOut.emplace_back(static_cast<std::int32_t>(number));
        else if (MapValue::ParseFloat(argument, number))
            aOut.emplace_back(number);
        else if (NameArgument(argument))
            aOut.emplace_back(FName(argument));
        else
            return false;
    }
    return true;
}

void USeqAct_CallNative::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USeqAct_CallNative&>(aOther);
    FunctionName = other.FunctionName;
    NodeName = other.NodeName;
    Arguments = other.Arguments;
}

bool USeqAct_CallNative::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                        FString& aError)
{
    if (aKey == L"FunctionName")
        return ImportName(aKey, aValue, FunctionName, aError);
    if (aKey == L"NodeName")
        return ImportName(aKey, aValue, NodeName, aError);
    if (aKey == L"Arguments")
    {
        // Parsed here just to refuse bad text at import. The text itself is kept, so export
        // returns it unchanged, and Activated parses it again.
        std::vector<FNativeValue> parsed;
        if (!ParseArguments(aValue, parsed))
            return BadValue(aKey, aValue, aError);
        Arguments = aValue;
        return true;
    }
    return Super::ImportProperty(aKey, aValue, aLevel, aError);
}

void USeqAct_CallNative::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"FunctionName", NameText(FunctionName));
    aOut.emplace_back(L"NodeName", NameText(NodeName));
    aOut.emplace_back(L"Arguments", Arguments);
}

// Calls the native on each linked target that resolves and fires its output in the same step, with
// no UpdateOp to wait for. The input index is ignored.
void USeqAct_CallNative::Activated(std::int32_t)
{
    std::vector<FNativeValue> arguments;
    bool called = false;
    if (!FunctionName.IsNone() && ParseArguments(Arguments, arguments))
        for (const USeqVar_Object* variable : GetLinkedVariables<USeqVar_Object>(L"Target"))
        {
            UObject* context = variable->ObjValue;
            if (context == nullptr)
                continue;
            if (!NodeName.IsNone())
            {
                // The node of the target's tree: the pawn's mesh's, or the mesh's own.
                AARVGamePawn* pawn = AARVGamePawn::Cast(context);
                USkeletalMeshComponent* mesh = pawn != nullptr ? pawn->Mesh : nullptr;
                if (mesh == nullptr && context->IsA(USkeletalMeshComponent::StaticClass()))
                    mesh = static_cast<USkeletalMeshComponent*>(context);
                // With NodeName set, the call goes to the animation node and not to the linked
                // object. A target without a mesh, tree or matching node is skipped, and the
                // others are still called.
                context = mesh != nullptr && mesh->Animations != nullptr ? mesh->Animations->FindAnimNode(NodeName)
                                                                           : nullptr;
                if (context == nullptr)
                    continue;
            }
            FNativeFrame frame(arguments);
            // The call stands left of the logical or so that it runs for each target. The other
            // way round, the first success would short-circuit the rest.
            called = appCallNative(*context, FunctionName.ToString(), frame) || called;
        }
    // One successful call is enough for output 0. An unset function name, unreadable arguments or
    // no usable target lead to output 1.
    ActivateOutputLink(called ? 0 : 1);
}
