#include "world/SeqActions.h"

#include "common/DRXString.h"
#include "entities/EntityEventHelpers.h"
#include "events/UILoginEvents.h"
#include "platform/engine/BigWorldEntity.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnPawn.h"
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
    SequenceManager& store = SequenceManager::GetInstance();
    for (USeqVar_Object* variable : Linked<USeqVar_Object>(*this, L"Object"))
        store.setObjectVariable(ScopeKey, VariableName, variable->ObjValue);
    for (USeqVar_String* variable : Linked<USeqVar_String>(*this, L"String"))
        store.setStringVariable(ScopeKey, VariableName, variable->StrValue);
    for (USeqVar_Name* variable : Linked<USeqVar_Name>(*this, L"Name"))
        store.setNameVariable(ScopeKey, VariableName, variable->NameValue);
    for (USeqVar_Float* variable : Linked<USeqVar_Float>(*this, L"Float"))
        store.setFloatVariable(ScopeKey, VariableName, variable->FloatValue);
    for (USeqVar_Vector* variable : Linked<USeqVar_Vector>(*this, L"Vector"))
        store.setVectorVariable(ScopeKey, VariableName, variable->VectValue);
    for (USeqVar_Int* variable : Linked<USeqVar_Int>(*this, L"Int"))
        store.setIntVariable(ScopeKey, VariableName, variable->IntValue);
    for (USeqVar_Bool* variable : Linked<USeqVar_Bool>(*this, L"Bool"))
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
