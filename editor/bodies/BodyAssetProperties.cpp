/*
 * Turns body components, body sets and Kismet data into flat lists of property rows, and writes
 * the first two back to their files. A row joins a field descriptor, a path such as
 * Visualizations[0].Sockets[1].SlotName, a getter and a setter, which is null where the row is
 * read only. Descriptors and owners are made on demand and kept until the process ends, so a field
 * has the same address whichever object is described. Editable rows refer straight into the
 * object's vectors, so they hold only while the object lives and those vectors do not move their
 * elements.
 */
#include "editor/bodies/BodyAssetProperties.h"

#include "platform/editor/UnEditableClass.h"
#include "platform/engine/UnPackage.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/BodySetWriter.h"

#include <algorithm>
#include <cwctype>
#include <memory>
#include <vector>

namespace
{
    // The owners the proxies walk: structures inside UBodyComponent.
    const FPropertyOwner& ComponentOwner()
    {
        // This is the outer end of the owner chain: it has a class and no outer, while the
        // structure owners have a null class and point outwards to it.
        static const FPropertyOwner owner{UBodyComponent::StaticClass(), L"", nullptr};
        return owner;
    }

    // Finds or makes the owner for a structure name within a given outer, so the pair is the key.
    // Fields and inner owners keep the address of what is returned; the unique_ptr holds that
    // address still while the vector grows.
    const FPropertyOwner& StructOwner(const wchar_t* aName, const FPropertyOwner& aOuter)
    {
        // One per structure name; the few structures below.
        static std::vector<std::unique_ptr<FPropertyOwner>> owners;
        for (const auto& owner : owners)
            if (owner->StructName == aName && owner->Outer == &aOuter)
                return *owner;
        owners.push_back(std::make_unique<FPropertyOwner>(FPropertyOwner{nullptr, aName, &aOuter}));
        return *owners.back();
    }

    // Works as StructOwner does, with the name, the owner's address and the string flag as the
    // key. SlotName of a socket and SlotName of a particle are therefore two descriptors. The
    // owner must outlive the call for good, since its address is stored.
    const FEdProperty& Field(const wchar_t* aName, const FPropertyOwner& aOwner, bool aString = true)
    {
        static std::vector<std::unique_ptr<FEdProperty>> fields;
        for (const auto& field : fields)
            if (field->Name == aName && field->Owner == &aOwner && field->bString == aString)
                return *field;
        fields.push_back(std::make_unique<FEdProperty>(FEdProperty{aName, aString, &aOwner}));
        return *fields.back();
    }

    const FPropertyOwner& Visualization()
    {
        return StructOwner(L"FBodyVisualization", ComponentOwner());
    }

    // A name the body-component file keeps as one word: not empty, no
    // blank, no comment sign.
    bool TakeWord(FString& aField, const FString& aText, std::wstring& aError)
    {
        // The test for empty text comes first because none_of is true for an empty range.
        // "LeftArm" passes, while "Left Arm" and "Arm#2" are refused and leave aField as it was.
        const bool word = !aText.empty() && std::none_of(aText.begin(), aText.end(), [](wchar_t aChar) {
            return std::iswspace(static_cast<wint_t>(aChar)) || aChar == L'#';
        });
        if (!word)
        {
            aError = L"'" + aText + L"' is not one word (no blanks, no '#')";
            return false;
        }
        aField = aText;
        return true;
    }

    // Both lambdas hold aValue by reference, so the getter shows the present value and the setter
    // changes the asset itself. Pass a field of the object, never a local copy, and describe the
    // object anew after adding or removing records, as that can move the strings.
    void AddWord(std::vector<FPropertyRow>& aRows, const FEdProperty& aField, FString aPath, FString& aValue)
    {
        aRows.push_back({&aField, std::move(aPath), [&aValue] { return aValue; },
                         [&aValue](const FString& aText, std::wstring& aError) { return TakeWord(aValue, aText, aError); }});
    }

    // The text is copied into the getter, so the row shows the value as it was when the object was
    // described. The null setter is what makes the row read only.
    void AddShown(std::vector<FPropertyRow>& aRows, const FEdProperty& aField, FString aPath, FString aValue)
    {
        aRows.push_back({&aField, std::move(aPath), [aValue] { return aValue; }, nullptr});
    }

    // At("Visualizations[0]", "Sockets", 1) gives "Visualizations[0].Sockets[1]". An empty aPath
    // leaves a dot in front, which the callers cut off with substr(1).
    FString At(const FString& aPath, const wchar_t* aArray, std::size_t aIndex)
    {
        return aPath + L"." + aArray + L"[" + std::to_wstring(aIndex) + L"]";
    }

    // Joins the sets' paths with one blank between them and passes over null entries. A set that
    // was not given a path shows its engine name.
    FString SetNames(const FBodyVisualization& aVisualization)
    {
        FString names;
        for (const UBodySet* set : aVisualization.BodySets)
            if (set != nullptr)
                names += (names.empty() ? L"" : L" ") + (set->SourcePath.empty() ? set->GetName() : set->SourcePath);
        return names;
    }

    // Slot and socket names of one kind of visual record.
    template <class T>
    void AddPlaced(std::vector<FPropertyRow>& aRows, std::vector<T>& aRecords, const FString& aPath, const wchar_t* aArray,
                   const wchar_t* aStruct)
    {
        // aStruct gives each kind of record its own owner, so equal field names stay apart. T only
        // needs SlotName and SocketName, and an empty list adds no rows.
        const FPropertyOwner& owner = StructOwner(aStruct, Visualization());
        for (std::size_t index = 0; index < aRecords.size(); ++index)
        {
            AddWord(aRows, Field(L"SlotName", owner), At(aPath, aArray, index) + L".SlotName", aRecords[index].SlotName);
            AddWord(aRows, Field(L"SocketName", owner), At(aPath, aArray, index) + L".SocketName",
                    aRecords[index].SocketName);
        }
    }

    void DescribeComponent(UObject& aObject, std::vector<FPropertyRow>& aRows)
    {
        // The cast is unchecked: it relies on RegisterBodyAssetProperties pairing this function
        // with UBodyComponent. The same holds for the other describe and save functions here.
        auto& component = static_cast<UBodyComponent&>(aObject);
        // Declared on the class itself: no proxy serves it.
        AddShown(aRows, Field(L"SourcePath", ComponentOwner()), L"SourcePath", component.SourcePath);
        for (std::size_t index = 0; index < component.Visualizations.size(); ++index)
        {
            // This, and record below, must be references: AddWord keeps the address of the strings
            // inside them, and a copy would be gone by the time a row is read or edited.
            FBodyVisualization& visualization = component.Visualizations[index];
            const FString path = At(L"", L"Visualizations", index).substr(1);
            AddShown(aRows, Field(L"BodySets", Visualization()), path + L".BodySets", SetNames(visualization));
            const FPropertyOwner& mesh = StructOwner(L"FBodyMesh", Visualization());
            const FPropertyOwner& uv = StructOwner(L"FBodyMeshUV", mesh);
            for (std::size_t meshIndex = 0; meshIndex < visualization.Meshes.size(); ++meshIndex)
            {
                FBodyMesh& record = visualization.Meshes[meshIndex];
                const FString meshPath = At(path, L"Meshes", meshIndex);
                AddShown(aRows, Field(L"MeshPath", mesh), meshPath + L".MeshPath", record.MeshPath);
                // The path grows one level at a time, giving for example
                // "Visualizations[0].Meshes[1].UVs[0].SlotName". The mesh's own path is shown
                // only; the slot names of its UV records can be edited.
                for (std::size_t uvIndex = 0; uvIndex < record.UVs.size(); ++uvIndex)
                    AddWord(aRows, Field(L"SlotName", uv), At(meshPath, L"UVs", uvIndex) + L".SlotName",
                            record.UVs[uvIndex].SlotName);
            }
            const FPropertyOwner& material = StructOwner(L"FBodyMaterial", Visualization());
            for (std::size_t materialIndex = 0; materialIndex < visualization.Materials.size(); ++materialIndex)
                AddWord(aRows, Field(L"SlotName", material), At(path, L"Materials", materialIndex) + L".SlotName",
                        visualization.Materials[materialIndex].SlotName);
            AddPlaced(aRows, visualization.Sockets, path, L"Sockets", L"FBodySocket");
            AddPlaced(aRows, visualization.Particles, path, L"Particles", L"FBodyParticle");
            AddPlaced(aRows, visualization.Sounds, path, L"Sounds", L"FBodySound");
        }
    }

    void DescribeSet(UObject& aObject, std::vector<FPropertyRow>& aRows)
    {
        // The three form a chain from slot through group to the class. They are static because
        // Field stores their addresses, and the two Name fields below are told apart by these
        // owners alone.
        static const FPropertyOwner owner{UBodySet::StaticClass(), L"", nullptr};
        static const FPropertyOwner group{nullptr, L"FBodyGroup", &owner};
        static const FPropertyOwner slot{nullptr, L"FBodySlot", &group};
        auto& set = static_cast<UBodySet&>(aObject);
        AddShown(aRows, Field(L"SourcePath", owner), L"SourcePath", set.SourcePath);
        AddShown(aRows, Field(L"RefMeshPath", owner), L"RefMeshPath", set.RefMeshPath);
        for (std::size_t index = 0; index < set.Groups.size(); ++index)
        {
            const FString path = At(L"", L"Groups", index).substr(1);
            AddShown(aRows, Field(L"Name", group), path + L".Name", set.Groups[index].Name);
            for (std::size_t slotIndex = 0; slotIndex < set.Groups[index].Slots.size(); ++slotIndex)
                AddShown(aRows, Field(L"Name", slot), At(path, L"Slots", slotIndex) + L".Name",
                         set.Groups[index].Slots[slotIndex].Name);
        }
    }

    void DescribeKismetData(UObject& aObject, std::vector<FPropertyRow>& aRows)
    {
        static const FPropertyOwner owner{UComponentKismetData::StaticClass(), L"", nullptr};
        auto& data = static_cast<UComponentKismetData&>(aObject);
        AddShown(aRows, Field(L"SlotName", owner), L"SlotName", data.SlotName);
        // The false marks this field and the next as numbers, not strings. to_wstring writes a
        // floating value with six decimals, so 0.5 is shown as 0.500000.
        AddShown(aRows, Field(L"InputNumber", owner, false), L"InputNumber", std::to_wstring(data.InputNumber));
        AddShown(aRows, Field(L"FloatValue", owner, false), L"FloatValue", std::to_wstring(data.FloatValue));
        AddShown(aRows, Field(L"StringValue", owner), L"StringValue", data.StringValue);
        AddShown(aRows, Field(L"NameValue", owner), L"NameValue", data.NameValue);
        AddShown(aRows, Field(L"Name2Value", owner), L"Name2Value", data.Name2Value);
    }

    bool SaveComponent(UObject& aObject, std::wstring& aError)
    {
        const auto& component = static_cast<const UBodyComponent&>(aObject);
        // The whole component is turned into text first, and the file is found from SourcePath and
        // the extension. A failed save returns false with the reason in aError; SaveSet goes the
        // same way.
        return appSaveBodyFile(component.SourcePath, ".bodycomponent", appWriteBodyComponent(component), aError);
    }

    bool SaveSet(UObject& aObject, std::wstring& aError)
    {
        const auto& set = static_cast<const UBodySet&>(aObject);
        return appSaveBodyFile(set.SourcePath, ".bodyset", appWriteBodySet(set), aError);
    }
}

UPackage* BodyAssetPackage(const UObject& aObject)
{
    // The object's real package wins. The transient one does not count, as it says nothing about
    // where the asset belongs, so the lookup then goes on to the source path.
    if (UPackage* package = appGetOutermostPackage(&aObject); package != nullptr && package != UObject::GetTransientOuter())
        return package;
    FString path;
    if (const auto* set = dynamic_cast<const UBodySet*>(&aObject))
        path = set->SourcePath;
    else if (const auto* component = dynamic_cast<const UBodyComponent*>(&aObject))
        path = component->SourcePath;
    const std::size_t dot = path.find(L'.');
    // Cuts at the first dot: "Characters.HumanFemale.Body" belongs to "Characters". A path that is
    // empty, has no dot or begins with one gives null, and so does an object of another class,
    // whose path stays empty here. The package is created if it does not exist yet.
    return dot == FString::npos || dot == 0 ? nullptr : UPackage::FindOrCreate(path.substr(0, dot));
}

void RegisterBodyAssetProperties()
{
    RegisterEditableClass({UBodyComponent::StaticClass(), &DescribeComponent, &SaveComponent, &BodyAssetPackage});
    RegisterEditableClass({UBodySet::StaticClass(), &DescribeSet, &SaveSet, &BodyAssetPackage});
    // All rows of Kismet data are read only, so there is neither a save function nor one to find a
    // package to mark.
    RegisterEditableClass({UComponentKismetData::StaticClass(), &DescribeKismetData, nullptr, nullptr});
}
