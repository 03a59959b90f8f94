// The body assets' factories and browser types (EditorClasses.h).
#include "editor/EditorClasses.h"

#include "editor/BodySlotNames.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorMenus.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnEngine.h"
#include "player/appearance/BodySet.h"

#include "editor/WxHeaders.h"

#include <cwctype>

namespace
{
    // The three factories' constructors share this, so they differ only in class, description and
    // format. Each format pairs a file extension with a description, split by a semicolon. The
    // assignment to Formats replaces the whole list, which leaves exactly one format per factory.
    void SetUpBodyFactory(UFactory& aFactory, UClass* aClass, const wchar_t* aDescription, const wchar_t* aFormat)
    {
        aFactory.SupportedClass = aClass;
        aFactory.Description = aDescription;
        aFactory.Formats = {aFormat};
        aFactory.bCreateNew = true;
        aFactory.bEditorImport = true;
    }

    // No template object; a refused construction is logged by the engine.
    UObject* CreateBodyAsset(UClass* aClass, UObject* aOuter, const FName& aName, EObjectFlags aFlags)
    {
        return UObject::StaticConstructObject(aClass, aOuter, aName, aFlags);
    }

    // aPlain marks a label that is shown as written; otherwise the label is a key for the
    // localised text.
    FMenuEntry Entry(std::int32_t aId, const wchar_t* aLabel, bool aPlain)
    {
        return {FMenuEntry::EKind::Item, aId, aLabel, FString(), aPlain};
    }

    // The support entries made in the Init methods hold the addresses of these lists, so the lists
    // must outlive the browser types. That is why they stand at namespace scope and not inside
    // Init.
    const std::vector<FMenuEntry> BodySetMenu{Entry(IDM_BROWSER_OPEN_EDITOR, L"BodySetEditor", false)};
    const std::vector<FMenuEntry> BodyComponentMenu{Entry(IDM_BROWSER_OPEN_EDITOR, L"BodyComponentEditor", false),
                                                    Entry(IDM_BROWSER_PROPERTIES, L"Properties", true)};
    const std::vector<FMenuEntry> KismetDataMenu{Entry(IDM_BROWSER_PROPERTIES, L"Properties", false)};

    // Light cyan for the sets and their data, white for components.
    constexpr FColor SetColour{170, 255, 255, 255};
    constexpr FColor ComponentColour{255, 255, 255, 255};
}

UBodyComponentFactory::UBodyComponentFactory()
{
    SetUpBodyFactory(*this, UBodyComponent::StaticClass(), L"Body Component", L"bdy;BodyComponent");
}

UObject* UBodyComponentFactory::FactoryCreateNew(UClass* aClass, UObject* aOuter, const FName& aName, EObjectFlags aFlags)
{
    return CreateBodyAsset(aClass, aOuter, aName, aFlags);
}

UBodySetFactory::UBodySetFactory()
{
    SetUpBodyFactory(*this, UBodySet::StaticClass(), L"Body Set", L"set;BodySet");
}

UObject* UBodySetFactory::FactoryCreateNew(UClass* aClass, UObject* aOuter, const FName& aName, EObjectFlags aFlags)
{
    return CreateBodyAsset(aClass, aOuter, aName, aFlags);
}

UComponentKismetDataFactory::UComponentKismetDataFactory()
{
    SetUpBodyFactory(*this, UComponentKismetData::StaticClass(), L"Body Component Kismet Data", L"ckd;ComponentKismetData");
}

UObject* UComponentKismetDataFactory::FactoryCreateNew(UClass* aClass, UObject* aOuter, const FName& aName,
                                                       EObjectFlags aFlags)
{
    return CreateBodyAsset(aClass, aOuter, aName, aFlags);
}

void UGenericBrowserType_BodySet::Init()
{
    // The entry ties the class to its border colour, its menu and this browser type.
    SupportInfo.push_back({UBodySet::StaticClass(), SetColour, &BodySetMenu, this});
}

void UGenericBrowserType_BodyComponent::Init()
{
    SupportInfo.push_back({UBodyComponent::StaticClass(), ComponentColour, &BodyComponentMenu, this});
}

// aObject is tested for null and otherwise unused. The result is that of the command: false also
// when no handler is bound to the id or its update function disables it.
bool UGenericBrowserType_BodyComponent::ShowObjectEditor(UObject* aObject)
{
    // The avatar-set editor opens over the editor's frame, as from the toolbar.
    auto* editor = dynamic_cast<UUnrealEdEngine*>(GEngine);
    // Without a wx application, or with a top window that is not the editor's frame, ui is null
    // and nothing is opened.
    auto* ui = wxTheApp != nullptr ? dynamic_cast<FEditorUI*>(wxTheApp->GetTopWindow()) : nullptr;
    if (aObject == nullptr || editor == nullptr || ui == nullptr)
        return false;
    // Going through the command registry keeps the toolbar's handler and its enabled check in
    // force here. The click location stays default, since no viewport click led here.
    FEditorCommandContext context{IDM_OPEN_AVATAR_SET_EDITOR, *editor, *ui, {}};
    return GEditorRegistry().Commands.Execute(context);
}

void UGenericBrowserType_ComponentKismetData::Init()
{
    SupportInfo.push_back({UComponentKismetData::StaticClass(), SetColour, &KismetDataMenu, this});
}

// Walks the chain of owners upwards from the property. For a string in a structure inside
// UBodyComponent the owner is the structure and its Outer the class, which matches. For a string
// on the class itself the walk starts above the class, so it is refused.
bool UBodySlotSelector_CustomInputProxy::Supports(const FPropertyItem* aItem, std::int32_t aArrayIndex) const
{
    // The index plays no part: all elements of an array property get the same answer.
    static_cast<void>(aArrayIndex);
    check(aItem != nullptr && aItem->Property != nullptr);
    // Keeps a null item from being dereferenced where the check above does not stop the run.
    if (aItem == nullptr || aItem->Property == nullptr)
        return false;
    // The owner's owners: a string of a structure inside the class, at any depth.
    const FPropertyOwner* owner = aItem->Property->Owner;
    for (const FPropertyOwner* outer = owner != nullptr ? owner->Outer : nullptr; outer != nullptr; outer = outer->Outer)
        if (outer->Class == UBodyComponent::StaticClass())
            return aItem->Property->bString;
    return false;
}

// The base class fills the combo first, then the slot names are appended, and last the entry equal
// to the current value is selected. The search has to come last, or it would miss the slot names.
void UBodySlotSelector_CustomInputProxy::CreateControls(const FPropertyItem& aItem, const UClass* aBaseClass,
                                                       const FString& aValue, FPropertyCombo& aCombo)
{
    Super::CreateControls(aItem, aBaseClass, aValue, aCombo);
    // Slot names belong to one component, so with several edited objects, or none, the list stays
    // as the base class made it. The IsA test must come before the static_cast.
    if (aItem.EditedObjects.size() == 1 && aItem.EditedObjects[0] != nullptr &&
        aItem.EditedObjects[0]->IsA(UBodyComponent::StaticClass()))
        for (const FString& name : CollectBodySlotNames(*static_cast<const UBodyComponent*>(aItem.EditedObjects[0])))
            aCombo.Entries.push_back(name);
    // An empty value leaves the selection as the base class set it.
    if (aValue.empty())
        return;
    const auto same = [&aValue](const FString& aEntry) {
        // The sizes are compared first because std::equal reads as many characters from aValue as
        // aEntry has; a shorter aValue would be read past its end.
        return aEntry.size() == aValue.size() &&
               std::equal(aEntry.begin(), aEntry.end(), aValue.begin(), [](wchar_t aLeft, wchar_t aRight) {
                   // Case is ignored, so the value "head" selects the entry "Head".
                   return std::towlower(static_cast<wint_t>(aLeft)) == std::towlower(static_cast<wint_t>(aRight));
               });
    };
    // The base class's entries are searched too, and the first match wins. With one base entry
    // followed by "Head" and "Arm", the value "arm" gives index 2. A value without a match is not
    // added, and the selection stays unchanged.
    for (std::size_t index = 0; index < aCombo.Entries.size(); ++index)
        if (same(aCombo.Entries[index]))
        {
            aCombo.Selection = static_cast<int>(index);
            return;
        }
}
