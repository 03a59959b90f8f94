// What the property window edits of an object and how the editor saves it.
// The object model has no reflection of its fields, so each editable class
// registers a describer: the rows of one object, each a field (with the
// owner chain the input proxies test) at a place, read and written as
// text. A class with a file of its own registers its saver too. A change
// through a row marks the object modified and its package dirty; saving
// writes it and clears both. Main thread only.
#pragma once

#include "platform/editor/UnEdClasses.h"

#include <functional>
#include <string>
#include <vector>

class UPackage;

struct FPropertyRow
{
    const FEdProperty* Property = nullptr;
    // Where the field lies in the object ("Visualizations[0].Meshes[1].UVs[0].SlotName").
    FString Path;
    std::function<FString()> Read;
    // Stores a new text; false with the reason (nothing changed) when the
    // field does not take it. Null: read only.
    std::function<bool(const FString& aText, std::wstring& aError)> Write;
};

struct FEditableClass
{
    const UClass* Class = nullptr;
    void (*Describe)(UObject& aObject, std::vector<FPropertyRow>& aRows) = nullptr;
    // Writes the object's file; null: the class has no file of its own.
    bool (*Save)(UObject& aObject, std::wstring& aError) = nullptr;
    // The package the object's changes mark; null: its outermost one.
    UPackage* (*PackageOf)(const UObject& aObject) = nullptr;
};

// A second registration of a class replaces the first.
void RegisterEditableClass(const FEditableClass& aClass);
// The registration of aObject's class or its nearest registered super
// class; null when none.
const FEditableClass* FindEditableClass(const UObject& aObject);
// aObject's rows (none when its class is not registered).
std::vector<FPropertyRow> DescribeProperties(UObject& aObject);

// The package a change of aObject marks; null: none.
UPackage* EditedPackageOf(const UObject& aObject);
// Marks aObject changed since it was saved, and its package dirty.
void MarkObjectModified(UObject& aObject);
bool IsObjectModified(const UObject& aObject);
// The modified objects with a file of their own (their class has a saver),
// in the order they were first changed: the assets an exit would lose.
// Others (actors) are saved with their map.
std::vector<UObject*> GetUnsavedAssets();
// Writes aObject through its class's saver; the package stays dirty while
// another of its objects is unsaved. False with the reason when the class
// has no file of its own or the write failed (then it stays modified).
bool SaveEditedObject(UObject& aObject, std::wstring& aError);
