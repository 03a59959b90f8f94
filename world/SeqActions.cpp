/*
 * Carries out level-script actions: an impulse arrives at Activated with its input index, values
 * are read from or written to the linked variables, and output links pass control on. The set and
 * get actions meet in the SequenceManager's store, under a scope key and a name, so a set must run
 * before a get can find anything. The other actions read pawns, their body components and meshes,
 * or reach the player through the engine, the event queue or the SequenceWorldHost. CopyFrom,
 * ImportProperty and ExportProperties carry settings between copies and map text, each handing the
 * rest to its base class.
 */
#include "world/SeqActions.h"

#include "common/DRXString.h"
#include "entities/EntityEventHelpers.h"
#include "events/UILoginEvents.h"
#include "platform/engine/BigWorldEntity.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnTexture.h"
#include "player/AARVGamePawn.h"
#include "player/appearance/BodySet.h"
#include "world/SequenceManager.h"
#include "world/SequenceWorldHost.h"

#include <algorithm>

namespace
{
    // Takes the final entry of the list that GetLinkedVariables gives for the text, and returns
    // null when nothing is linked, so callers must test the result before reading a value.
    template <class TVar>
    const TVar* LastLinked(const USequenceOp& aOp, const wchar_t* aDesc)
    {
        const std::vector<TVar*> linked = aOp.GetLinkedVariables<TVar>(aDesc);
        return linked.empty() ? nullptr : linked.back();
    }
}

// The cast is unchecked: aOther must be of this class or one derived from it. The scope key is
// copied here because the map text never carries it.
void USeqAct_ScopedVariable::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USeqAct_ScopedVariable&>(aOther);
    VariableName = other.VariableName;
    ScopeKey = other.ScopeKey;
}

// Only the name is read from the map. A ScopeKey line gets no handling here and goes to the base
// class like any other key.
bool USeqAct_ScopedVariable::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                            FString& aError)
{
    if (aKey == L"VariableName")
        return SequenceValue::Text(aKey, aValue, VariableName, aError);
    return Super::ImportProperty(aKey, aValue, aLevel, aError);
}

void USeqAct_ScopedVariable::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"VariableName", MapValue::Quoted(VariableName));
}

void USeqAct_SetVariable::Activated(std::int32_t aInputIndex)
{
    // Of several variables linked under a type's text the last one is the
    // value: the store keeps the first write of a name, so only it is written.
    SequenceManager& store = SequenceManager::GetInstance();
    // Each type is stored independently, so one impulse can file an object, a string and a number
    // under the same name.
    if (const auto* variable = LastLinked<USeqVar_Object>(*this, L"Object"))
        store.setObjectVariable(ScopeKey, VariableName, variable->ObjValue);
    if (const auto* variable = LastLinked<USeqVar_String>(*this, L"String"))
        store.setStringVariable(ScopeKey, VariableName, variable->StrValue);
    if (const auto* variable = LastLinked<USeqVar_Name>(*this, L"Name"))
        store.setNameVariable(ScopeKey, VariableName, variable->NameValue);
    if (const auto* variable = LastLinked<USeqVar_Float>(*this, L"Float"))
        store.setFloatVariable(ScopeKey, VariableName, variable->FloatValue);
    if (const auto* variable = LastLinked<USeqVar_Vector>(*this, L"Vector"))
        store.setVectorVariable(ScopeKey, VariableName, variable->VectValue);
    // Int goes before Bool because both write the integer table and the first write of a name
    // stays. With an Int of 5 and a true Bool linked, 5 is stored and the Bool's 1 has no effect.
    if (const auto* variable = LastLinked<USeqVar_Int>(*this, L"Int"))
        store.setIntVariable(ScopeKey, VariableName, variable->IntValue);
    if (const auto* variable = LastLinked<USeqVar_Bool>(*this, L"Bool"))
        store.setIntVariable(ScopeKey, VariableName, variable->bValue != 0 ? 1 : 0);
    Super::Activated(aInputIndex);
}

// Looks the name up once per stored type and copies each hit to all the variables linked for that
// type, not just the last. Variables of a type with no stored value keep what they had. One output
// fires at the end, after the writes, so what follows it sees the new values.
void USeqAct_GetVariable::Activated(std::int32_t)
{
    const SequenceManager& store = SequenceManager::GetInstance();
    bool found = false;
    // What the getter returns decides whether the name was found, not the value itself, so zero or
    // empty text does not by itself count as missing.
    if (UObject* value = nullptr; store.getObjectVariable(ScopeKey, VariableName, value))
    {
        found = true;
        for (USeqVar_Object* variable : GetLinkedVariables<USeqVar_Object>(L"Object"))
            variable->ObjValue = value;
    }
    if (FString value; store.getStringVariable(ScopeKey, VariableName, value))
    {
        found = true;
        for (USeqVar_String* variable : GetLinkedVariables<USeqVar_String>(L"String"))
            variable->StrValue = value;
    }
    if (FName value; store.getNameVariable(ScopeKey, VariableName, value))
    {
        found = true;
        for (USeqVar_Name* variable : GetLinkedVariables<USeqVar_Name>(L"Name"))
            variable->NameValue = value;
    }
    if (float value = 0.0f; store.getFloatVariable(ScopeKey, VariableName, value))
    {
        found = true;
        for (USeqVar_Float* variable : GetLinkedVariables<USeqVar_Float>(L"Float"))
            variable->FloatValue = value;
    }
    if (FVector value; store.getVectorVariable(ScopeKey, VariableName, value))
    {
        found = true;
        for (USeqVar_Vector* variable : GetLinkedVariables<USeqVar_Vector>(L"Vector"))
            variable->VectValue = value;
    }
    // One integer serves both kinds of variable: a stored 7 gives Int variables 7 and Bool
    // variables 1. A stored 0 gives 0 to both and still counts as found.
    if (std::int32_t value = 0; store.getIntVariable(ScopeKey, VariableName, value))
    {
        found = true;
        for (USeqVar_Int* variable : GetLinkedVariables<USeqVar_Int>(L"Int"))
            variable->IntValue = value;
        for (USeqVar_Bool* variable : GetLinkedVariables<USeqVar_Bool>(L"Bool"))
            variable->bValue = value != 0 ? 1 : 0;
    }
    ActivateOutputLink(found ? 0 : 1);
}

void USeqAct_GetAmmoType::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USeqAct_GetAmmoType&>(aOther);
    AmmoName = other.AmmoName;
    TestAmmoType = other.TestAmmoType;
    AmmoNames = other.AmmoNames;
}

// AmmoNames may appear on several lines, each handled by AppendText with KIS_AMMO_MAX as the
// limit. The order of the lines matters, since a name's position is the ammunition type it stands
// for.
bool USeqAct_GetAmmoType::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                         FString& aError)
{
    if (aKey == L"AmmoNames")
        return SequenceValue::AppendText(aKey, aValue, AmmoNames, KIS_AMMO_MAX, aError);
    if (aKey != L"TestAmmoType")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    std::int32_t type = 0;
    // The number is parsed into a wider local with the range 0 to 5, so the cast to eight bits
    // loses nothing, and a rejected value leaves TestAmmoType as it was.
    if (!SequenceValue::Int(aKey, aValue, 0, KIS_AMMO_MAX - 1, type, aError))
        return false;
    TestAmmoType = static_cast<std::uint8_t>(type);
    return true;
}

void USeqAct_GetAmmoType::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    // One line per name, in index order, so that importing the text again gives each type the same
    // name.
    for (const FString& name : AmmoNames)
        aOut.emplace_back(L"AmmoNames", MapValue::Quoted(name));
    aOut.emplace_back(L"TestAmmoType", std::to_wstring(TestAmmoType));
}

void USeqAct_GetAmmoType::Activated(std::int32_t)
{
    // Both counts are kept in a flag as well as checked, so that if the checks return, a wrong
    // declaration still ends the action before any name or output is indexed.
    const bool declared = AmmoNames.size() == KIS_AMMO_MAX && OutputLinks.size() == KIS_AMMO_MAX + 1;
    checkMsg(AmmoNames.size() == KIS_AMMO_MAX, "AmmoNames.Num() == KIS_AMMO_MAX");
    checkMsg(OutputLinks.size() == KIS_AMMO_MAX + 1, "OutputLinks.Num() == KIS_AMMO_MAX + 1");
    const SequenceWorldHost* host = GetSequenceWorldHost();
    if (!declared || host == nullptr)
        return;
    for (const AARVGamePawn* target : GetLinkedObjects<AARVGamePawn>(L"Target"))
    {
        // A pawn without this value is skipped even while the editor plays, although TestAmmoType
        // then replaces the value.
        const std::optional<std::int32_t> property = host->entityAmmoType(target->EntityID);
        if (!property)
            continue;
        std::int32_t type = GIsPlayInEditorWorld ? TestAmmoType : *property;
        // A type outside the name table falls back to 0. With six names, type 2 picks AmmoNames[2]
        // and fires outputs 0 and 3, while type 9 becomes 0 and fires outputs 0 and 1.
        if (type < 0 || static_cast<std::size_t>(type) >= AmmoNames.size())
            type = 0;
        // The name is set before the outputs fire, so it belongs to the current target during
        // them. With several targets the outputs fire once for each, and the last target's name
        // remains.
        AmmoName = AmmoNames[static_cast<std::size_t>(type)];
        ActivateOutputLink(0);
        ActivateOutputLink(type + 1);
    }
}

void USeqAct_ShowLogOnScreen::Activated(std::int32_t aInputIndex)
{
    // Of several linked strings the last one wins; with none linked the reason stays empty and the
    // event is queued all the same.
    std::string reason;
    for (USeqVar_String* variable : GetLinkedVariables<USeqVar_String>(L"String"))
        reason = DRX::narrow(variable->StrValue);
    QueueOwned(std::make_unique<Event_UI_LoginFailed>(Event_UI_LoginFailed{reason, 0}));
    Super::Activated(aInputIndex);
}

void USeqAct_SetCameraTarget::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    BlendTime = static_cast<const USeqAct_SetCameraTarget&>(aOther).BlendTime;
}

bool USeqAct_SetCameraTarget::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                             FString& aError)
{
    if (aKey != L"BlendTime")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    // Zero is accepted as well as positive times; text that does not parse or a negative number
    // fails the import with the message below.
    if (MapValue::ParseFloat(aValue, BlendTime) && BlendTime >= 0.0f)
        return true;
    aError = L"bad value '" + aValue + L"' of 'BlendTime' (seconds, not negative)";
    return false;
}

void USeqAct_SetCameraTarget::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"BlendTime", appFromUTF8(MapValue::FormatFloat(BlendTime)));
}

void USeqAct_SetCameraTarget::Activated(std::int32_t aInputIndex)
{
    const std::vector<AActor*> targets = GetLinkedObjects<AActor>(L"Cam Target");
    // The last linked actor is the target. Null is passed on deliberately when none is linked, as
    // that is what returns the view to the player's own camera.
    AActor* target = targets.empty() ? nullptr : targets.back();
    ULocalPlayer* player = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
    // The engine, the local player and its actor can each be absent, and an actor pending kill is
    // left alone. The base activation below runs in all these cases.
    if (player != nullptr && player->Actor != nullptr && !player->Actor->IsPendingKill())
        player->Actor->SetViewTarget(target, BlendTime);
    Super::Activated(aInputIndex);
}

namespace
{
    // Two names are equal when neither sorts before the other, which makes equality agree with the
    // caseless ordering: "Muzzle" and "muzzle" match.
    bool SameName(const FString& aLeft, const FString& aRight)
    {
        const FCaselessNameLess less;
        return !less(aLeft, aRight) && !less(aRight, aLeft);
    }

    // The mesh's materials, by material index, that were made from aSource:
    // it is among their parents (the material itself is not compared).
    std::vector<UMaterialInstanceConstant*> MadeFrom(const USkeletalMesh& aMesh, const UMaterialInstanceConstant& aSource)
    {
        std::vector<UMaterialInstanceConstant*> made;
        for (const FMeshMaterial& material : aMesh.Materials)
        {
            if (material.Instance == nullptr)
                continue;
            // The walk begins at the instance's parent, so aSource itself does not match unless it
            // is its own ancestor. For an instance whose parent is B and whose grandparent is
            // aSource, the second step matches; the break then keeps one material slot from being
            // added twice.
            for (const UMaterialInstanceConstant* parent = material.Instance->Parent; parent != nullptr; parent = parent->Parent)
                if (parent == &aSource)
                {
                    made.push_back(material.Instance);
                    break;
                }
        }
        return made;
    }

    // Returns the first attachment of the wanted class with that name, or null. The IsA test has
    // to come before the static_cast, since components of different classes share the attachment
    // list.
    template <class TComponent>
    TComponent* AttachedNamed(const USkeletalMeshComponent& aMesh, const FString& aName)
    {
        for (const FAttachment& attachment : aMesh.Attachments)
            if (attachment.Component != nullptr && attachment.Component->IsA(TComponent::StaticClass()) &&
                attachment.Component->GetName() == aName)
                return static_cast<TComponent*>(attachment.Component);
        return nullptr;
    }
}

// Flags is copied along with the names, but Activated clears the found bit before using it, so a
// copy does not inherit an earlier result.
void USeqAct_ComponentSlotData::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USeqAct_ComponentSlotData&>(aOther);
    SlotName = other.SlotName;
    DataName = other.DataName;
    Flags = other.Flags;
}

bool USeqAct_ComponentSlotData::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                               FString& aError)
{
    if (aKey == L"SlotName")
        return SequenceValue::Text(aKey, aValue, SlotName, aError);
    if (aKey == L"DataName")
        return SequenceValue::Text(aKey, aValue, DataName, aError);
    return Super::ImportProperty(aKey, aValue, aLevel, aError);
}

void USeqAct_ComponentSlotData::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"SlotName", MapValue::Quoted(SlotName));
    aOut.emplace_back(L"DataName", MapValue::Quoted(DataName));
}

void USeqAct_ComponentSlotData::Activated(std::int32_t aInputIndex)
{
    // The found bit outlives an activation, so it is cleared first; otherwise an earlier hit would
    // select output 0 for an impulse that found nothing.
    Flags &= ~FlagFound;
    const bool declared = InputLinkCount <= MaxInputs;
    checkMsg(declared, "InputLinks.Num() <= ESeqEvent_MAX");
    // Starting as ended when too many inputs are declared makes the loops below write nothing, and
    // the action leaves through output 1.
    bool ended = !declared;
    for (const USeqVar_Object* target : GetLinkedVariables<USeqVar_Object>(L"Target"))
    {
        const AARVGamePawn* pawn = AARVGamePawn::Cast(target->ObjValue);
        if (ended || pawn == nullptr)
            continue;
        const auto slot = pawn->ComponentSlotData.find(SlotName);
        if (slot == pawn->ComponentSlotData.end())
            continue;
        // Several data may be filed under one name, and they are visited in order, later ones
        // overwriting the variables written by earlier ones. With data for inputs 0, 2 and 0, an
        // impulse on index 1 writes the first two and stops; on index 0 it writes the first and
        // third.
        const auto [first, last] = slot->second.equal_range(DataName);
        for (auto filed = first; filed != last && !ended; ++filed)
        {
            const UComponentKismetData& data = *filed->second;
            // InputNumber counts from 1 while aInputIndex counts from 0, so data for input 3
            // answers index 2. Zero answers every index.
            if (data.InputNumber != 0 && data.InputNumber - 1 != aInputIndex)
                continue;
            Flags |= FlagFound;
            for (USeqVar_Float* variable : GetLinkedVariables<USeqVar_Float>(L"Float"))
                variable->FloatValue = data.FloatValue;
            for (USeqVar_Object* variable : GetLinkedVariables<USeqVar_Object>(L"Object"))
                variable->ObjValue = data.ObjectValue;
            for (USeqVar_String* variable : GetLinkedVariables<USeqVar_String>(L"String"))
                variable->StrValue = data.StringValue;
            for (USeqVar_Name* variable : GetLinkedVariables<USeqVar_Name>(L"Name"))
                variable->NameValue = FName(data.NameValue);
            for (USeqVar_Object* variable : GetLinkedVariables<USeqVar_Object>(L"Recoil"))
                variable->ObjValue = data.Recoil;
            for (USeqVar_Vector* variable : GetLinkedVariables<USeqVar_Vector>(L"Vector"))
                variable->VectValue = data.VectorValue;
            for (USeqVar_Name* variable : GetLinkedVariables<USeqVar_Name>(L"Name2"))
                variable->NameValue = FName(data.Name2Value);
            // Data of one input answers that input alone.
            ended = data.InputNumber != 0;
        }
    }
    // One output fires for the whole activation, however many targets or data matched, and only
    // after the variables are written.
    ActivateOutputLink((Flags & FlagFound) != 0 ? 0 : 1);
}

void USeqAct_ComponentSlotAttachment::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    AttachmentName = static_cast<const USeqAct_ComponentSlotAttachment&>(aOther).AttachmentName;
}

bool USeqAct_ComponentSlotAttachment::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                                     FString& aError)
{
    if (aKey == L"AttachmentName")
        return SequenceValue::Text(aKey, aValue, AttachmentName, aError);
    return Super::ImportProperty(aKey, aValue, aLevel, aError);
}

void USeqAct_ComponentSlotAttachment::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"AttachmentName", MapValue::Quoted(AttachmentName));
}

void USeqAct_ComponentSlotAttachment::Activated(std::int32_t aInputIndex)
{
    // Other inputs get an empty list, so they look nothing up but still reach the base activation
    // at the end.
    for (const USeqVar_Object* target : aInputIndex == 0 ? GetLinkedVariables<USeqVar_Object>(L"Target")
                                                          : std::vector<USeqVar_Object*>())
    {
        const AARVGamePawn* pawn = AARVGamePawn::Cast(target->ObjValue);
        // Both meshes are needed further down: the component for finding attachments by name, the
        // skeletal mesh for its materials.
        if (pawn == nullptr || pawn->Mesh == nullptr || pawn->Mesh->SkeletalMesh == nullptr)
            continue;
        for (const UBodyComponent* component : pawn->BodyComponents)
        {
            const auto& entries = component->Visualizations;
            // Only the first visualization that applies to the pawn's body set is searched; later
            // ones that also apply are ignored.
            const auto entry = std::find_if(entries.begin(), entries.end(),
                                            [pawn](const FBodyVisualization& aEntry) { return aEntry.AppliesTo(pawn->BodySet); });
            if (entry == entries.end())
                continue;
            for (const FBodyAttachedItem& item : entry->AttachedMeshes)
            {
                if (!SameName(item.Name, AttachmentName))
                    continue;
                // AttachmentName selects the item, and the item's own ComponentName then finds the
                // component. If neither a skeletal nor a static mesh component has that name, the
                // linked variables are set to null.
                UActorComponent* mesh = AttachedNamed<USkeletalMeshComponent>(*pawn->Mesh, item.ComponentName);
                if (mesh == nullptr)
                    mesh = AttachedNamed<UStaticMeshComponent>(*pawn->Mesh, item.ComponentName);
                for (USeqVar_Object* variable : GetLinkedVariables<USeqVar_Object>(L"Mesh"))
                    variable->ObjValue = mesh;
            }
            // As with meshes, a matching item whose component is not attached writes null,
            // replacing an earlier match.
            for (const FBodyAttachedItem& item : entry->ParticleItems)
                if (SameName(item.Name, AttachmentName))
                    for (USeqVar_Object* variable : GetLinkedVariables<USeqVar_Object>(L"Particle"))
                        variable->ObjValue = AttachedNamed<UParticleSystemComponent>(*pawn->Mesh, item.ComponentName);
            // MadeFrom takes a reference, hence the null test first. When no material of the mesh
            // descends from the item's, the inner loop does not run and the variables keep their
            // value, unlike the mesh and particle cases.
            for (const FBodyMaterialItem& item : entry->MaterialItems)
                if (SameName(item.Name, AttachmentName) && item.Material != nullptr)
                    for (UMaterialInstanceConstant* material : MadeFrom(*pawn->Mesh->SkeletalMesh, *item.Material))
                        for (USeqVar_Object* variable : GetLinkedVariables<USeqVar_Object>(L"Material"))
                            variable->ObjValue = material;
        }
    }
    Super::Activated(aInputIndex);
}

void USeqAct_AimAtGround::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    Duration = static_cast<const USeqAct_AimAtGround&>(aOther).Duration;
}

// Any number that parses is accepted, including zero and negatives; such a duration ends at the
// first update that has a non-negative time step.
bool USeqAct_AimAtGround::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                         FString& aError)
{
    if (aKey != L"Duration")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    if (MapValue::ParseFloat(aValue, Duration))
        return true;
    aError = L"bad value '" + aValue + L"' of 'Duration'";
    return false;
}

void USeqAct_AimAtGround::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    // The formatted number is widened character by character, which suits plain ASCII digits and
    // signs.
    const std::string duration = MapValue::FormatFloat(Duration);
    aOut.emplace_back(L"Duration", FString(duration.begin(), duration.end()));
}

void USeqAct_AimAtGround::Activated(std::int32_t aInputIndex)
{
    Super::Activated(aInputIndex);
    SequenceWorldHost* host = GetSequenceWorldHost();
    // The aim is requested only for input 0 with a host present, and the time is set only if the
    // host accepts. In the other cases the remaining time becomes 0, so the next UpdateOp finishes
    // the action instead of waiting.
    if (aInputIndex == 0 && host != nullptr && host->startGroundAim())
        RemainingTime = Duration;
    else
        RemainingTime = 0.0f;
}

// Counts the time down and returns false while some is left. With a Duration of 1.0 and steps of
// 0.4, the remainder goes 0.6, 0.2, -0.2, so the third call ends the aim, fires output 0 and
// returns true.
bool USeqAct_AimAtGround::UpdateOp(float aDeltaSeconds)
{
    RemainingTime -= aDeltaSeconds;
    if (RemainingTime > 0.0f)
        return false;
    // The host is fetched anew rather than kept from Activated, and without one the output still
    // fires. The aim is ended before the output, so actions that follow run with it already
    // released.
    if (SequenceWorldHost* host = GetSequenceWorldHost())
        host->endGroundAim();
    ActivateOutputLink(0);
    return true;
}
