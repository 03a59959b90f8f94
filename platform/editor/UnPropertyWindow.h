// The property window without its controls: the rows of one edited object
// (UnEditableClass.h) and, for each row, the first input proxy that the
// editor's property-item bindings assign to its field and whose support
// test serves it. A row that a combo proxy serves is edited through the
// drop-down list the proxy fills; the others as text. The bindings are the
// editor ini's section "UnrealEd.CustomPropertyItemBindings": one array per
// proxy class name, of fields "Owner.Field" (the owner a structure or class
// name, "FBodyMeshUV.SlotName"). The window does not own the object or the
// proxies; it is told (SetObject(null)) before the object goes. Main
// thread only.
#pragma once

#include "platform/editor/UnEditableClass.h"

#include <string>
#include <vector>

class FPropertyWindowModel
{
public:
    struct FShownRow
    {
        FPropertyRow Row;
        // The proxy that serves the row; null: plain text.
        UPropertyInputProxy* Proxy = nullptr;
        // The list a combo proxy filled (empty otherwise).
        FPropertyCombo Combo;
    };

    struct FBinding
    {
        UPropertyInputProxy* Proxy = nullptr;
        // "Owner.Field".
        std::vector<FString> Fields;
    };
    static constexpr const wchar_t* BindingSection = L"UnrealEd.CustomPropertyItemBindings";

    explicit FPropertyWindowModel(std::vector<FBinding> aBindings);
    // The configured bindings of aProxies (none without a configuration).
    static std::vector<FBinding> ReadBindings(const std::vector<UPropertyInputProxy*>& aProxies);

    void SetObject(UObject* aObject);
    UObject* GetObject() const { return mObject; }
    const std::vector<FShownRow>& GetRows() const { return mRows; }

    // Stores aText in row aIndex and marks the object modified; false with
    // the reason (nothing changed) for a read-only row, a text the field
    // does not take or, in a combo row with entries, a text that is not
    // one of them.
    bool SetValue(std::size_t aIndex, const FString& aText, std::wstring& aError);

private:
    void Describe();

    std::vector<FBinding> mBindings;
    UObject* mObject = nullptr;
    std::vector<FShownRow> mRows;
};
