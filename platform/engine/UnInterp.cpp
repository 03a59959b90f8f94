/*
 * Turns a matinee's map text into track objects and moves them along one playback position. A
 * Track property builds a track and gives it its settings; later Key properties go to that track
 * by index. When playback starts, each track is paired with every actor linked under its group
 * name, and each update passes the clamped position to all those pairs. Float tracks write the
 * sampled value into the actor, while event tracks compare the position with the last one they saw
 * and call back into the action to activate an output. The pairs exist from a play or reverse
 * until the end, a stop or a clean-up, and a pause keeps them.
 */
#include "platform/engine/UnInterp.h"

#include "platform/engine/UnClass.h"
#include "platform/engine/UnMapValue.h"

#include <algorithm>

namespace
{
    // The float properties a track can drive, by name (ImportSetting lists them).
    float* ActorFloat(AActor& aActor, const FName& aName)
    {
        // A name handled here must also be accepted by the float track's ImportSetting, and the
        // reverse: one missing there is refused at import, one missing here gives null and the
        // track then leaves the actor alone.
        if (aName == FName(L"DrawScale"))
            return &aActor.DrawScale;
        return nullptr;
    }

    // Keeps a key list sorted by time, whatever order the keys arrive in; Eval depends on that
    // order.
    template <class TKey>
    void InsertByTime(std::vector<TKey>& aKeys, TKey aKey)
    {
        // Strictly later, so a key with the same time as an existing one goes after it and equal
        // times keep their import order.
        const auto at = std::find_if(aKeys.begin(), aKeys.end(), [&](const TKey& aEach) { return aEach.Time > aKey.Time; });
        aKeys.insert(at, std::move(aKey));
    }
}

void UInterpTrackInst::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    // GroupActor is a raw pointer, so it has to be reported here for the collector to know of it.
    AddReferencedObject(aObjects, GroupActor);
}

bool UInterpTrack::ImportSetting(const FString& aKey, const FString&, FString& aError)
{
    // Reached directly or through a derived track's fallback, so an unknown key fails the import;
    // the message names the object's real class.
    aError = L"unknown setting '" + aKey + L"' of a " + GetClass()->GetName() + L" track";
    return false;
}

bool UInterpTrack::ImportKey(float, const FString&, FString& aError)
{
    aError = L"a " + GetClass()->GetName() + L" track has no keys";
    return false;
}

// --- Float property

bool UInterpTrackFloatProperty::ImportSetting(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey != L"Name")
        return Super::ImportSetting(aKey, aValue, aError);
    if (FName(aValue) != FName(L"DrawScale"))
    {
        aError = L"'" + aValue + L"' is no float property a track can drive (DrawScale)";
        return false;
    }
    PropertyName = FName(aValue);
    return true;
}

void UInterpTrackFloatProperty::ExportSettings(std::vector<std::pair<FString, FString>>& aOut) const
{
    aOut.emplace_back(L"Name", PropertyName.ToString());
}

bool UInterpTrackFloatProperty::ImportKey(float aTime, const FString& aValue, FString& aError)
{
    float value = 0.0f;
    if (!MapValue::ParseFloat(aValue, value))
    {
        aError = L"bad value '" + aValue + L"' of a float key";
        return false;
    }
    InsertByTime(Keys, FKey{aTime, value});
    return true;
}

std::vector<std::pair<float, FString>> UInterpTrackFloatProperty::ExportKeys() const
{
    std::vector<std::pair<float, FString>> keys;
    for (const FKey& key : Keys)
        keys.emplace_back(key.Time, SequenceValue::Number(key.Value));
    return keys;
}

void UInterpTrackFloatProperty::CopyFrom(const UInterpTrack& aOther)
{
    // The cast is unchecked: aOther must be of this track's class. USeqAct_Interp::CopyFrom
    // ensures it by constructing the copy from the source's own class.
    const auto& other = static_cast<const UInterpTrackFloatProperty&>(aOther);
    PropertyName = other.PropertyName;
    Keys = other.Keys;
}

// Samples the curve by finding the first key later than aTime and interpolating from the key
// before it. With keys 0.01 at 0 s and 1 at 1.5 s, 0.75 s gives 0.01 + 0.99 * 0.75 / 1.5 = 0.505.
float UInterpTrackFloatProperty::Eval(float aTime) const
{
    if (Keys.empty())
        return 0.0f;
    if (aTime <= Keys.front().Time)
        return Keys.front().Value;
    // The strict comparison means a.Time <= aTime < b.Time, so the division below never has a zero
    // span. Two keys at one time make a step: with 5 and then 9 both at 1 s, values just before 1
    // s approach 5 and 1 s itself gives 9.
    for (std::size_t i = 1; i < Keys.size(); ++i)
        if (aTime < Keys[i].Time)
        {
            const FKey& a = Keys[i - 1];
            const FKey& b = Keys[i];
            return a.Value + (b.Value - a.Value) * (aTime - a.Time) / (b.Time - a.Time);
        }
    return Keys.back().Value;
}

void UInterpTrackFloatProperty::UpdateTrack(float aNewPosition, UInterpTrackInst& aInstance, bool)
{
    // The actor is null for a group without linked actors. Without keys the property is left as it
    // is, rather than set to the 0 that Eval would return.
    if (aInstance.GroupActor == nullptr || Keys.empty())
        return;
    if (float* value = ActorFloat(*aInstance.GroupActor, PropertyName))
        *value = Eval(aNewPosition);
}

// --- Events

bool UInterpTrackEvent::ImportKey(float aTime, const FString& aValue, FString& aError)
{
    FString name;
    // The name must be quoted and not empty, since it is what FireEvent later matches against the
    // output descriptions.
    if (!MapValue::ParseQuoted(aValue, name) || name.empty())
    {
        aError = L"bad value '" + aValue + L"' of an event key (the quoted name of an output)";
        return false;
    }
    InsertByTime(Keys, FKey{aTime, FName(name)});
    return true;
}

std::vector<std::pair<float, FString>> UInterpTrackEvent::ExportKeys() const
{
    std::vector<std::pair<float, FString>> keys;
    for (const FKey& key : Keys)
        keys.emplace_back(key.Time, MapValue::Quoted(key.EventName.ToString()));
    return keys;
}

void UInterpTrackEvent::CopyFrom(const UInterpTrack& aOther)
{
    const auto& other = static_cast<const UInterpTrackEvent&>(aOther);
    // Matinee and LastPosition are left out because they belong to one playing action;
    // initInstances sets them on the copy.
    Keys = other.Keys;
    bFireEventsWhenBackwards = other.bFireEventsWhenBackwards;
}

void UInterpTrackEvent::UpdateTrack(float aNewPosition, UInterpTrackInst&, bool aJump)
{
    const float from = LastPosition;
    // Stored before the early returns, so a jump or a backward move that fires nothing still moves
    // the starting point, and the next step does not fire the keys passed over.
    LastPosition = aNewPosition;
    if (aJump || Matinee == nullptr || aNewPosition == from)
        return;
    const bool forward = aNewPosition > from;
    if (!forward && !bFireEventsWhenBackwards)
        return;
    // The interval leaves out the old position and includes the new one. A step from 1.4 to 1.5
    // fires a key at 1.5, and the following step from 1.5 to 1.6 does not fire it again;
    // backwards, a step from 1.6 to 1.5 fires it likewise.
    for (const FKey& key : Keys)
    {
        // A key at the very start fires on the first step forward.
        const bool crossed = forward ? (key.Time > from || (from == 0.0f && key.Time == 0.0f)) && key.Time <= aNewPosition
                                     : key.Time < from && key.Time >= aNewPosition;
        if (crossed)
            Matinee->FireEvent(key.EventName);
    }
}

// --- The matinee action

void USeqAct_Interp::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USeqAct_Interp&>(aOther);
    Length = other.Length;
    PlayRate = other.PlayRate;
    // Tracks are cloned with this action as their outer, not shared, because event tracks hold
    // playback state. Position, the playing flags and the instances are not taken over.
    Tracks.clear();
    for (const UInterpTrack* track : other.Tracks)
    {
        auto* copy = ConstructObject<UInterpTrack>(track->GetClass(), this);
        if (copy == nullptr)
            continue;
        copy->GroupName = track->GroupName;
        copy->CopyFrom(*track);
        Tracks.push_back(copy);
    }
}

bool USeqAct_Interp::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError)
{
    std::vector<FString> fields;
    if (aKey == L"Length" || aKey == L"PlayRate")
    {
        float value = 0.0f;
        if (!SequenceValue::Float(aKey, aValue, value, aError))
            return false;
        // A positive PlayRate leaves the direction to bReversePlayback alone, and a positive
        // Length gives UpdateOp a valid range to clamp to.
        if (value <= 0.0f)
            return SequenceValue::Refuse(aKey, aValue, aError, L"above 0");
        (aKey == L"Length" ? Length : PlayRate) = value;
        return true;
    }
    if (aKey == L"Track")
    {
        // (Group="...",Class=Package.Name) and the class's own settings.
        FString group;
        UClass* trackClass = nullptr;
        std::vector<std::pair<FString, FString>> settings;
        // Splits the text between the outer parentheses into key and value pairs at top-level
        // commas. It is done by hand because a track class may have settings of its own, so the
        // field names are not known beforehand.
        const bool parsed = [&] {
            if (aValue.size() < 2 || aValue.front() != L'(' || aValue.back() != L')')
                return false;
            std::size_t start = 1;
            int depth = 0;
            bool quoted = false;
            for (std::size_t i = 1; i < aValue.size(); ++i)
            {
                const wchar_t c = aValue[i];
                // A quote toggles the state unless a backslash stands before it, so commas and
                // parentheses inside a quoted group name do not split the text.
                quoted = c == L'"' && (i == 0 || aValue[i - 1] != L'\\') ? !quoted : quoted;
                if (quoted)
                    continue;
                // Nested parentheses raise the depth, so the comma in X=(1,2) stays within its
                // value. The outer closing parenthesis takes the depth from 0 to -1, which is what
                // ends the last pair.
                depth += c == L'(' ? 1 : c == L')' ? -1 : 0;
                if ((c == L',' && depth == 0) || (c == L')' && depth < 0))
                {
                    const FString pair = aValue.substr(start, i - start);
                    // Only the first equals sign splits a pair; later ones remain in the value.
                    const std::size_t equals = pair.find(L'=');
                    if (equals == FString::npos)
                        return false;
                    settings.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
                    start = i + 1;
                }
            }
            return true;
        }();
        // Group and Class are taken out here, so that what remains is exactly what the track's
        // ImportSetting receives. A Group that fails to parse stays in the list, leaves group
        // empty and is refused below.
        for (auto it = settings.begin(); parsed && it != settings.end();)
        {
            if (it->first == L"Group" && MapValue::ParseQuoted(it->second, group))
                it = settings.erase(it);
            else if (it->first == L"Class")
            {
                trackClass = UClass::StaticFindClass(it->second);
                it = settings.erase(it);
            }
            else
                ++it;
        }
        if (!parsed || group.empty() || trackClass == nullptr || !trackClass->IsChildOf(UInterpTrack::StaticClass()) ||
            trackClass->HasAnyClassFlags(CLASS_Abstract))
            return SequenceValue::Refuse(aKey, aValue, aError, L"(Group=\"name\",Class=a track class,...)");
        if (Tracks.size() >= MaxTracks)
        {
            aError = L"more than 64 tracks";
            return false;
        }
        auto* track = ConstructObject<UInterpTrack>(trackClass, this);
        if (track == nullptr)
            return SequenceValue::Refuse(aKey, aValue, aError);
        track->GroupName = group;
        // The track joins Tracks only after it accepts every setting, so a refused one takes no
        // index that later Key lines would count.
        for (const auto& [key, value] : settings)
            if (!track->ImportSetting(key, value, aError))
                return false;
        Tracks.push_back(track);
        return true;
    }
    if (aKey == L"Key")
    {
        // The index counts the tracks imported so far, from 0, so a Track line must come before
        // its keys.
        std::int32_t index = 0;
        float time = 0.0f;
        if (!MapValue::ParseFields(aValue, {L"Track", L"Time", L"Value"}, fields) || !MapValue::ParseInt(fields[0], index) ||
            index < 0 || static_cast<std::size_t>(index) >= Tracks.size() || !MapValue::ParseFloat(fields[1], time) ||
            time < 0.0f)
            return SequenceValue::Refuse(aKey, aValue, aError, L"(Track=an earlier track's number,Time=s,Value=...)");
        UInterpTrack& track = *Tracks[static_cast<std::size_t>(index)];
        // The base class has no key count, so the exported list is built just to measure it. The
        // limit is tested before the insert: the 1024th key is accepted and the next refused.
        if (track.ExportKeys().size() >= MaxKeys)
        {
            aError = L"more than 1024 keys on a track";
            return false;
        }
        return track.ImportKey(time, fields[2], aError);
    }
    return Super::ImportProperty(aKey, aValue, aLevel, aError);
}

void USeqAct_Interp::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"Length", SequenceValue::Number(Length));
    aOut.emplace_back(L"PlayRate", SequenceValue::Number(PlayRate));
    for (const UInterpTrack* track : Tracks)
    {
        FString text = L"(Group=" + MapValue::Quoted(track->GroupName) + L",Class=" + track->GetClass()->GetPathName();
        std::vector<std::pair<FString, FString>> settings;
        track->ExportSettings(settings);
        for (const auto& [key, value] : settings)
            text += L"," + key + L"=" + value;
        aOut.emplace_back(L"Track", text + L")");
    }
    // Keys are written after all the tracks, because import accepts only the index of a track it
    // already has; i matches since tracks are written in list order.
    for (std::size_t i = 0; i < Tracks.size(); ++i)
        for (const auto& [time, value] : Tracks[i]->ExportKeys())
            aOut.emplace_back(L"Key", L"(Track=" + std::to_wstring(i) + L",Time=" + SequenceValue::Number(time) +
                                          L",Value=" + value + L")");
}

void USeqAct_Interp::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (UInterpTrack* track : Tracks)
        AddReferencedObject(aObjects, track);
    for (const auto& [track, instance] : mInstances)
        AddReferencedObject(aObjects, instance);
}

void USeqAct_Interp::initInstances()
{
    // Existing instances mean a paused or running matinee, which goes on with the same actors and
    // the same last event position.
    if (!mInstances.empty())
        return;
    for (UInterpTrack* track : Tracks)
    {
        if (track == nullptr)
            continue;
        if (track->IsA(UInterpTrackEvent::StaticClass()))
        {
            auto* events = static_cast<UInterpTrackEvent*>(track);
            events->Matinee = this;
            // Starting from the current position keeps earlier keys from firing: a play from 2 s
            // does not fire a key at 1 s.
            events->LastPosition = Position;
        }
        std::vector<AActor*> actors = GetLinkedObjects<AActor>(track->GroupName);
        // A group without actors still runs its events.
        if (actors.empty())
            actors.push_back(nullptr);
        for (AActor* actor : actors)
        {
            auto* instance = ConstructObject<UInterpTrackInst>(track->GetInstanceClass(), this);
            if (instance == nullptr)
                continue;
            instance->GroupActor = actor;
            mInstances.emplace_back(track, instance);
        }
    }
}

void USeqAct_Interp::termInstances()
{
    std::vector<std::pair<UInterpTrack*, UInterpTrackInst*>> instances;
    // The list is emptied before any track is told, so a nested call finds nothing and no instance
    // is ended twice.
    instances.swap(mInstances);
    for (auto& [track, instance] : instances)
        track->TermTrackInst(*instance);
}

void USeqAct_Interp::updateTracks(float aNewPosition, bool aJump)
{
    // Event tracks run once per update, however many actors their group has.
    std::vector<const UInterpTrack*> eventsDone;
    for (auto& [track, instance] : mInstances)
    {
        if (track->IsA(UInterpTrackEvent::StaticClass()))
        {
            if (std::find(eventsDone.begin(), eventsDone.end(), track) != eventsDone.end())
                continue;
            eventsDone.push_back(track);
        }
        track->UpdateTrack(aNewPosition, *instance, aJump);
    }
}

void USeqAct_Interp::Activated(std::int32_t aInputIndex)
{
    if (aInputIndex == 0 || aInputIndex == 1)
    {
        initInstances();
        bReversePlayback = aInputIndex == 1;
        bIsPlaying = true;
        bActive = true;
    }
    else if (aInputIndex == 2)
    {
        // Stop: back to the start, without firing.
        initInstances();
        Position = 0.0f;
        updateTracks(Position, true);
        bIsPlaying = false;
        termInstances();
    }
    else if (aInputIndex == 3)
        bIsPlaying = false;
}

bool USeqAct_Interp::UpdateOp(float aDeltaSeconds)
{
    // Not playing is either a pause or a stop. A pause still has its instances and returns false,
    // keeping the action alive; a stop has cleared them and returns true.
    if (!bIsPlaying)
        return !bActive || mInstances.empty();
    const float step = aDeltaSeconds * PlayRate;
    // Clamping lands the last update exactly on the end: with Length 3, a step of 0.1 from 2.95
    // gives 3, so keys at 3 still fire and the tracks reach their final values.
    const float next = std::clamp(Position + (bReversePlayback ? -step : step), 0.0f, Length);
    Position = next;
    updateTracks(Position, false);
    const bool ended = bReversePlayback ? Position <= 0.0f : Position >= Length;
    if (!ended)
        return false;
    // Playback is shut down before the output is activated, so whatever the output sets off sees a
    // finished matinee. Position stays at the end reached; playing forward again from Length
    // completes on its first update unless a stop or reverse comes first.
    bIsPlaying = false;
    termInstances();
    ActivateOutputLink(bReversePlayback ? 1 : 0);
    return true;
}

void USeqAct_Interp::CleanUp()
{
    bIsPlaying = false;
    termInstances();
    Super::CleanUp();
}

bool USeqAct_Interp::FireEvent(const FName& aName)
{
    // Only the first output with a matching description is activated; an event name without an
    // output does nothing and returns false.
    for (std::size_t i = 0; i < OutputLinks.size(); ++i)
        if (FName(OutputLinks[i].LinkDesc) == aName)
            return ActivateOutputLink(static_cast<std::int32_t>(i));
    return false;
}
