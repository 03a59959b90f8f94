/*
 * Builds property rows whose closures read an actor's value out of its exported map text and write
 * it back by importing map text. DescribeActor, registered for AActor, picks the rows by the
 * actor's class; AddRow ties each one to MapText for reading and, if writable, to Store for
 * writing. The closures hold a reference to the actor, not a copy, so they must not be called once
 * it is destroyed.
 */
#include "editor/ActorProperties.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEditableClass.h"
#include "platform/editor/UnTransaction.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnMapValue.h"
#include "world/ARVSpecActors.h"

#include <utility>
#include <vector>

namespace
{
    // The content service takes at most this many characters of a region's name.
    constexpr std::size_t MaxRegionName = 60;

    // The actor's map text of aKey; aDefault when the map leaves it out
    // (it does for default values).
    FString MapText(const AActor& aActor, const wchar_t* aKey, const FString& aDefault)
    {
        std::vector<std::pair<FString, FString>> properties;
        // Exports the actor's properties anew on every call, so a row shows the current value
        // rather than one kept from when the rows were built.
        aActor.ExportProperties(properties);
        for (const auto& [key, value] : properties)
            if (key == aKey)
                return value;
        return aDefault;
    }

    bool Store(AActor& aActor, const FString& aKey, const FString& aDefault, const FString& aText,
               std::wstring& aError)
    {
        // A name of 60 characters passes and one of 61 is refused here, before the actor is
        // touched. Other keys have no length check.
        if (aKey == L"RegionName" && aText.size() > MaxRegionName)
        {
            aError = L"RegionName takes at most " + std::to_wstring(MaxRegionName) + L" characters";
            return false;
        }
        UUnrealEdEngine* editor = GetEditorEngine();
        // Rows can still be called after their actor was marked for deletion, so each write checks
        // again instead of relying on the check made when they were built.
        if (editor == nullptr || aActor.IsPendingKill())
        {
            aError = aActor.GetName() + L" is no longer in the edited world";
            return false;
        }
        if (editor->IsPlaying())
        {
            aError = L"The edited world does not change while a level plays";
            return false;
        }
        // Tried first, then taken back: a refused text must leave neither a
        // change nor an undo step.
        const FString before = MapText(aActor, aKey.c_str(), aDefault);
        FString error;
        if (!aActor.ImportProperty(aKey, aText, error))
        {
            aError = error;
            return false;
        }
        FString ignored;
        // The old text must be back before Modify runs, or the undo step would record the new
        // value as the old one. Changing DrawScale from 1 to 2 sets 2, then 1, records, and sets 2
        // again. For a property the map leaves out, the text put back is aDefault.
        aActor.ImportProperty(aKey, before, ignored);
        {
            FScopedTransaction transaction(editor->Trans, L"Edit " + aKey);
            editor->Trans.Modify(aActor);
            // The result needs no check, since the same text was accepted above.
            aActor.ImportProperty(aKey, aText, ignored);
        }
        aActor.PostEditChangeProperty();
        aActor.ForceUpdateComponents(false, false);
        editor->NoteWorldChange(&aActor);
        return true;
    }

    // Captures key and default by value, so the closures do not depend on the caller's strings.
    // Without aWritable, Write stays empty.
    void AddRow(AActor& aActor, std::vector<FPropertyRow>& aRows, const wchar_t* aKey, FString aDefault, bool aWritable)
    {
        FPropertyRow row;
        row.Path = aKey;
        const FString key(aKey);
        row.Read = [&aActor, key, aDefault] { return MapText(aActor, key.c_str(), aDefault); };
        if (aWritable)
            row.Write = [&aActor, key, aDefault](const FString& aText, std::wstring& aError) {
                return Store(aActor, key, aDefault, aText, aError);
            };
        aRows.push_back(std::move(row));
    }

    // A record that this user may not change: its save leaves it as it is.
    bool SpecReadOnly(const AActor& aActor)
    {
        // An actor whose SpecId is empty stays writable whatever bEditable says.
        if (const auto* spec = dynamic_cast<const AARVSpecActor*>(&aActor))
            return !spec->SpecId.empty() && !spec->bEditable;
        if (const auto* region = dynamic_cast<const AARVSpecRegion*>(&aActor))
            return !region->SpecId.empty() && !region->bEditable;
        return false;
    }

    void DescribeActor(UObject& aObject, std::vector<FPropertyRow>& aRows)
    {
        auto& actor = static_cast<AActor&>(aObject);
        FPropertyRow name;
        name.Path = L"Name";
        name.Read = [&actor] { return actor.GetName(); };
        aRows.push_back(std::move(name));
        FPropertyRow type;
        type.Path = L"Class";
        type.Read = [&actor] { return actor.GetClass()->GetName(); };
        aRows.push_back(std::move(type));
        // Each default must be the value for which the map omits the property, because the row
        // shows it in that case: zero for Location, but 1 for the scales.
        AddRow(actor, aRows, L"Location", MapValue::Vector(FVector()), true);
        AddRow(actor, aRows, L"Rotation", MapValue::Rotator(FRotator()), true);
        AddRow(actor, aRows, L"DrawScale", appFromUTF8(MapValue::FormatFloat(1.0f)), true);
        AddRow(actor, aRows, L"DrawScale3D", MapValue::Vector(FVector(1.0f, 1.0f, 1.0f)), true);

        // True when the record's fields may be written. It governs only the rows below; the
        // placement rows above stay writable for a read-only record.
        const bool spec = !SpecReadOnly(actor);
        const FString zero = appFromUTF8(MapValue::FormatFloat(0.0f));
        if (actor.IsA(AARVSpecActor::StaticClass()))
        {
            AddRow(actor, aRows, L"SpecId", FString(), false);
            if (actor.IsA(AARVSpecSpawnPoint::StaticClass()))
                AddRow(actor, aRows, L"SpawnTableName", FString(), spec);
            AddRow(actor, aRows, L"SpawnSetName", FString(), spec);
        }
        if (actor.IsA(AARVSpecRegion::StaticClass()))
        {
            AddRow(actor, aRows, L"SpecId", FString(), false);
            AddRow(actor, aRows, L"RegionName", FString(), spec);
        }
        // Tested apart from the class checks above, so a region gets its RegionName row from one
        // block and its size rows from this one.
        if (const auto* region = dynamic_cast<const AARVRegion*>(&actor))
        {
            if (region->hasRadius())
                AddRow(actor, aRows, L"Radius", zero, spec);
            if (region->hasHeight())
                AddRow(actor, aRows, L"Height", zero, spec);
        }
        if (actor.IsA(AARVSpecSpawnSet::StaticClass()))
            AddRow(actor, aRows, L"HeightOffset", zero, spec);
    }
}

void RegisterActorProperties()
{
    RegisterEditableClass({AActor::StaticClass(), &DescribeActor, nullptr, nullptr});
}
