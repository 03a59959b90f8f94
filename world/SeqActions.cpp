#include "world/SeqActions.h"

#include "common/DRXString.h"
#include "entities/EntityEventHelpers.h"
#include "events/UILoginEvents.h"
#include "platform/engine/BigWorldEntity.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "world/SequenceManager.h"
#include "world/SequenceWorldHost.h"

namespace
{
    template <class TVar>
    std::vector<TVar*> Linked(const USequenceOp& aOp, const wchar_t* aDesc)
    {
        std::vector<TVar*> typed;
        for (USequenceVariable* variable : aOp.GetLinkedVariables(TVar::StaticClass(), aDesc))
            typed.push_back(static_cast<TVar*>(variable));
        return typed;
    }

    template <class TVar>
    const TVar* LastLinked(const USequenceOp& aOp, const wchar_t* aDesc)
    {
        const std::vector<TVar*> linked = Linked<TVar>(aOp, aDesc);
        return linked.empty() ? nullptr : linked.back();
    }
}

void USeqAct_ScopedVariable::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USeqAct_ScopedVariable&>(aOther);
    VariableName = other.VariableName;
    ScopeKey = other.ScopeKey;
}

void USeqAct_SetVariable::Activated(std::int32_t aInputIndex)
{
    // Of several variables linked under a type's text the last one is the
    // value: the store keeps the first write of a name, so only it is written.
    SequenceManager& store = SequenceManager::GetInstance();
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
    if (const auto* variable = LastLinked<USeqVar_Int>(*this, L"Int"))
        store.setIntVariable(ScopeKey, VariableName, variable->IntValue);
    if (const auto* variable = LastLinked<USeqVar_Bool>(*this, L"Bool"))
        store.setIntVariable(ScopeKey, VariableName, variable->bValue != 0 ? 1 : 0);
    Super::Activated(aInputIndex);
}

void USeqAct_GetVariable::Activated(std::int32_t)
{
    const SequenceManager& store = SequenceManager::GetInstance();
    bool found = false;
    if (UObject* value = nullptr; store.getObjectVariable(ScopeKey, VariableName, value))
    {
        found = true;
        for (USeqVar_Object* variable : Linked<USeqVar_Object>(*this, L"Object"))
            variable->ObjValue = value;
    }
    if (FString value; store.getStringVariable(ScopeKey, VariableName, value))
    {
        found = true;
        for (USeqVar_String* variable : Linked<USeqVar_String>(*this, L"String"))
            variable->StrValue = value;
    }
    if (FName value; store.getNameVariable(ScopeKey, VariableName, value))
    {
        found = true;
        for (USeqVar_Name* variable : Linked<USeqVar_Name>(*this, L"Name"))
            variable->NameValue = value;
    }
    if (float value = 0.0f; store.getFloatVariable(ScopeKey, VariableName, value))
    {
        found = true;
        for (USeqVar_Float* variable : Linked<USeqVar_Float>(*this, L"Float"))
            variable->FloatValue = value;
    }
    if (FVector value; store.getVectorVariable(ScopeKey, VariableName, value))
    {
        found = true;
        for (USeqVar_Vector* variable : Linked<USeqVar_Vector>(*this, L"Vector"))
            variable->VectValue = value;
    }
    if (std::int32_t value = 0; store.getIntVariable(ScopeKey, VariableName, value))
    {
        found = true;
        for (USeqVar_Int* variable : Linked<USeqVar_Int>(*this, L"Int"))
            variable->IntValue = value;
        for (USeqVar_Bool* variable : Linked<USeqVar_Bool>(*this, L"Bool"))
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

void USeqAct_GetAmmoType::Activated(std::int32_t)
{
    const bool declared = AmmoNames.size() == KIS_AMMO_MAX && OutputLinks.size() == KIS_AMMO_MAX + 1;
    checkMsg(AmmoNames.size() == KIS_AMMO_MAX, "AmmoNames.Num() == KIS_AMMO_MAX");
    checkMsg(OutputLinks.size() == KIS_AMMO_MAX + 1, "OutputLinks.Num() == KIS_AMMO_MAX + 1");
    const SequenceWorldHost* host = GetSequenceWorldHost();
    if (!declared || host == nullptr)
        return;
    for (USequenceVariable* variable : GetLinkedVariables(USeqVar_Object::StaticClass(), L"Target"))
    {
        UObject* target = static_cast<USeqVar_Object*>(variable)->ObjValue;
        if (target == nullptr || !target->IsA(APawn::StaticClass()))
            continue;
        const std::optional<std::int32_t> property = host->entityAmmoType(static_cast<APawn*>(target)->EntityID);
        if (!property)
            continue;
        std::int32_t type = GIsPlayInEditorWorld ? TestAmmoType : *property;
        if (type < 0 || static_cast<std::size_t>(type) >= AmmoNames.size())
            type = 0;
        AmmoName = AmmoNames[static_cast<std::size_t>(type)];
        ActivateOutputLink(0);
        ActivateOutputLink(type + 1);
    }
}

void USeqAct_ShowLogOnScreen::Activated(std::int32_t aInputIndex)
{
    std::string reason;
    for (USeqVar_String* variable : Linked<USeqVar_String>(*this, L"String"))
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
    AActor* target = nullptr;
    for (const USeqVar_Object* variable : Linked<USeqVar_Object>(*this, L"Cam Target"))
        if (variable->ObjValue != nullptr && variable->ObjValue->IsA(AActor::StaticClass()))
            target = static_cast<AActor*>(variable->ObjValue);
    ULocalPlayer* player = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
    if (player != nullptr && player->Actor != nullptr && !player->Actor->IsPendingKill())
        player->Actor->SetViewTarget(target, BlendTime);
    Super::Activated(aInputIndex);
}

void USeqAct_AimAtGround::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    Duration = static_cast<const USeqAct_AimAtGround&>(aOther).Duration;
}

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
    const std::string duration = MapValue::FormatFloat(Duration);
    aOut.emplace_back(L"Duration", FString(duration.begin(), duration.end()));
}

void USeqAct_AimAtGround::Activated(std::int32_t aInputIndex)
{
    Super::Activated(aInputIndex);
    SequenceWorldHost* host = GetSequenceWorldHost();
    if (aInputIndex == 0 && host != nullptr && host->startGroundAim())
        RemainingTime = Duration;
    else
        RemainingTime = 0.0f;
}

bool USeqAct_AimAtGround::UpdateOp(float aDeltaSeconds)
{
    RemainingTime -= aDeltaSeconds;
    if (RemainingTime > 0.0f)
        return false;
    if (SequenceWorldHost* host = GetSequenceWorldHost())
        host->endGroundAim();
    ActivateOutputLink(0);
    return true;
}
