/*
 * Holds the rows of one object and pairs each with the first input proxy bound to its field.
 * ReadBindings takes from the editor ini which fields a proxy class serves; SetObject and each
 * stored change rebuild the rows through Describe. SetValue tests the index, write access and the
 * combo's choices before it writes. A successful change refills mRows, so references to rows must
 * not be kept across it.
 */
#include "platform/editor/UnPropertyWindow.h"

#include "platform/engine/UnClass.h"
#include "platform/engine/UnConfig.h"

#include <algorithm>

namespace
{
    // Gives "Owner.Field", the form the ini's lists have to match exactly, case included. The
    // owner's class name goes before its struct name; a field without an owner gives ".Field".
    FString FieldKey(const FEdProperty& aProperty)
    {
        const FPropertyOwner* owner = aProperty.Owner;
        const FString ownerName = owner == nullptr ? FString()
                                  : owner->Class != nullptr ? owner->Class->GetName()
                                                            : owner->StructName;
        return ownerName + L"." + aProperty.Name;
    }
}

FPropertyWindowModel::FPropertyWindowModel(std::vector<FBinding> aBindings) : mBindings(std::move(aBindings)) {}

std::vector<FPropertyWindowModel::FBinding> FPropertyWindowModel::ReadBindings(
    const std::vector<UPropertyInputProxy*>& aProxies)
{
    std::vector<FBinding> bindings;
    // The order of aProxies is kept, and it decides which proxy wins in Describe. Without a config
    // there are no bindings, and rows stay plain text.
    for (UPropertyInputProxy* proxy : aProxies)
        if (proxy != nullptr && GConfig != nullptr)
            bindings.push_back({proxy, GConfig->GetArray(BindingSection, proxy->GetClass()->GetName().c_str(), GEditorIni)});
    return bindings;
}

void FPropertyWindowModel::SetObject(UObject* aObject)
{
    mObject = aObject;
    Describe();
}

void FPropertyWindowModel::Describe()
{
    mRows.clear();
    if (mObject == nullptr)
        return;
    for (FPropertyRow& row : DescribeProperties(*mObject))
    {
        // row is moved from here, so the code below reads the property through shown.Row.
        FShownRow shown{std::move(row), nullptr, {}};
        const FPropertyItem item{shown.Row.Property, {mObject}};
        const FString key = item.Property != nullptr ? FieldKey(*item.Property) : FString();
        // Supports is asked last, so a proxy sees only items that have a property and are listed
        // for it. A proxy that declines leaves the field to the next binding.
        for (const FBinding& binding : mBindings)
            if (UPropertyInputProxy* proxy = binding.Proxy;
                proxy != nullptr && item.Property != nullptr &&
                std::find(binding.Fields.begin(), binding.Fields.end(), key) != binding.Fields.end() &&
                proxy->Supports(&item, 0))
            {
                shown.Proxy = proxy;
                if (auto* combo = dynamic_cast<UPropertyInputCombo*>(proxy))
                    combo->CreateControls(item, mObject->GetClass(), shown.Row.Read ? shown.Row.Read() : FString(),
                                          shown.Combo);
                break;
            }
        mRows.push_back(std::move(shown));
    }
}

bool FPropertyWindowModel::SetValue(std::size_t aIndex, const FString& aText, std::wstring& aError)
{
    if (mObject == nullptr || aIndex >= mRows.size())
    {
        aError = L"no such property";
        return false;
    }
    FShownRow& shown = mRows[aIndex];
    if (!shown.Row.Write)
    {
        aError = shown.Row.Path + L" is read only";
        return false;
    }
    // An empty list (no body set to offer names from) leaves the text free.
    if (dynamic_cast<UPropertyInputCombo*>(shown.Proxy) != nullptr && !shown.Combo.Entries.empty() &&
        std::find(shown.Combo.Entries.begin(), shown.Combo.Entries.end(), aText) == shown.Combo.Entries.end())
    {
        aError = L"'" + aText + L"' is not one of " + shown.Row.Path + L"'s choices";
        return false;
    }
    // Entering the present text again succeeds without a write, so it does not mark the object or
    // its package as changed.
    if (shown.Row.Read && shown.Row.Read() == aText)
        return true;
    if (!shown.Row.Write(aText, aError))
        return false;
    // Reached only after Write took the text, so a refused one marks nothing. Describe below
    // clears mRows, which leaves shown dangling: do not use it after that call.
    MarkObjectModified(*mObject);
    // A change may change what the lists offer.
    Describe();
    return true;
}
