/*
 * Carries out the level script's sound actions on FMOD through ARVAudioDevice. Settings come in
 * line by line through ImportProperty and go out through ExportProperties in the same text form,
 * so the two must change together. Activated then acts on one input: it pauses categories, splices
 * DSP units between a channel group's head and its first input, or sends play, stop and parameter
 * calls to player controllers or linked components. The effect nodes are passive: apply() has
 * buildChain() create and connect their units, then splices in the result. The play action
 * collects its inputs in mImpulses, which activate() and UpdateOp() consume while RemainingTime
 * runs down.
 */
#include "world/sound/ARVSoundSeqActions.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnMapValue.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/ARVPlayerSoundEvents.h"
#include "world/sound/UARVAudioComponent.h"

#include <algorithm>


namespace
{

// The device while its event system exists.
ARVAudioDevice* SoundDevice()
{
    ARVAudioDevice* device = ARVAudioDevice::Find();
    return device != nullptr && device->isSoundOn() ? device : nullptr;
}

} // namespace

// --- Pause

void UARVSeqAct_PauseSound::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    // The cast is unchecked, so aOther must be of this same class; the other CopyFrom overrides
    // here rely on that too. bPaused is left alone because it records what this action did to the
    // categories, not a setting.
    Categories = static_cast<const UARVSeqAct_PauseSound&>(aOther).Categories;
}

bool UARVSeqAct_PauseSound::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                           FString& aError)
{
    if (aKey != L"Categories")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    if (mCategoriesRead >= Categories.size())
    {
        aError = L"more than 4 of 'Categories'";
        return false;
    }
    // The counter picks the entry, not the first empty one, so an empty text uses up a place as
    // well. The export depends on this to keep later names at their index.
    return SequenceValue::Text(aKey, aValue, Categories[mCategoriesRead++], aError);
}

void UARVSeqAct_PauseSound::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    // Up to the last one named: an empty entry before it keeps its place.
    std::size_t count = Categories.size();
    // With {"a", "", "b", ""} the count stops at 3, so three lines are written and "b" is read
    // back into entry 2.
    while (count > 0 && Categories[count - 1].empty())
        --count;
    for (std::size_t i = 0; i < count; ++i)
        aOut.emplace_back(L"Categories", MapValue::Quoted(Categories[i]));
}

void UARVSeqAct_PauseSound::Activated(std::int32_t aInputIndex)
{
    // Only a real change makes wanted differ from bPaused: pausing while paused, resuming while
    // running or an unknown input leaves them equal and touches no category.
    bool wanted = bPaused;
    if (aInputIndex == 0 && !bPaused)
        wanted = true;
    else if (aInputIndex == 1 && bPaused)
        wanted = false;
    else if (aInputIndex == 2)
        wanted = !bPaused;
    if (wanted != bPaused)
        if (ARVAudioDevice* device = SoundDevice())
        {
            for (const FString& name : Categories)
                if (FMOD::EventCategory* category = name.empty() ? nullptr : device->findCategory(name))
                    category->setPaused(wanted);
            // Set only when a device was there to act on. Without one the state stays as it was,
            // so the same input tries again next time.
            bPaused = wanted;
        }
    ActivateOutputLink(0);
}

UARVSeqAct_PauseSound::~UARVSeqAct_PauseSound()
{
    // The categories are left unpaused at the volume they have: muting them
    // here would silence their events for the rest of the session, since
    // nothing sets a category's volume back.
    if (ARVAudioDevice* device = SoundDevice())
        for (const FString& name : Categories)
            if (FMOD::EventCategory* category = name.empty() ? nullptr : device->findCategory(name))
                category->setPaused(false);
}

// --- Effect nodes

void UARVSeqAct_DSPEffect::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const UARVSeqAct_DSPEffect&>(aOther);
    Kind = other.Kind;
    DefaultVolume = other.DefaultVolume;
    DefaultFrequency = other.DefaultFrequency;
    DefaultPan = other.DefaultPan;
    DefaultPriority = other.DefaultPriority;
    Parameters = other.Parameters;
}

bool UARVSeqAct_DSPEffect::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                          FString& aError)
{
    std::int32_t number = 0;
    if (aKey == L"Kind")
    {
        // A byte: kinds the device does not map make no unit.
        if (!SequenceValue::Int(aKey, aValue, 0, 255, number, aError))
            return false;
        // The range check above keeps the number within 0 to 255, so the narrowing cast loses
        // nothing.
        Kind = static_cast<std::uint8_t>(number);
        return true;
    }
    if (aKey == L"DefaultVolume")
        return SequenceValue::Float(aKey, aValue, DefaultVolume, aError);
    if (aKey == L"DefaultFrequency")
        return SequenceValue::Float(aKey, aValue, DefaultFrequency, aError);
    if (aKey == L"DefaultPan")
        return SequenceValue::Float(aKey, aValue, DefaultPan, aError);
    if (aKey == L"DefaultPriority")
        return SequenceValue::Int(aKey, aValue, -0x7FFFFFFF, 0x7FFFFFFF, DefaultPriority, aError);
    if (aKey != L"Parameters")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    std::vector<FString> fields;
    float value = 0.0f;
    // The tests run left to right: number and value are used only once both fields have parsed,
    // and the index is bounded before it reaches the array. "(Index=14,Value=0.5)" sets the last
    // entry; Index=15 is refused.
    if (!MapValue::ParseFields(aValue, {L"Index", L"Value"}, fields) || !MapValue::ParseInt(fields[0], number) ||
        number < 0 || number >= static_cast<std::int32_t>(ParameterCount) || !MapValue::ParseFloat(fields[1], value))
        return SequenceValue::Refuse(aKey, aValue, aError, L"(Index=0 to 14,Value=a number)");
    Parameters[static_cast<std::size_t>(number)] = value;
    return true;
}

void UARVSeqAct_DSPEffect::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"Kind", std::to_wstring(Kind));
    aOut.emplace_back(L"DefaultVolume", SequenceValue::Number(DefaultVolume));
    aOut.emplace_back(L"DefaultFrequency", SequenceValue::Number(DefaultFrequency));
    aOut.emplace_back(L"DefaultPan", SequenceValue::Number(DefaultPan));
    aOut.emplace_back(L"DefaultPriority", std::to_wstring(DefaultPriority));
    // Zero is the initial value of each entry, so zeros are left out and a freshly created node
    // still reads back the same array.
    for (std::size_t i = 0; i < ParameterCount; ++i)
        if (Parameters[i] != 0.0f)
            aOut.emplace_back(L"Parameters", L"(Index=" + std::to_wstring(i) + L",Value=" + SequenceValue::Number(Parameters[i]) + L")");
}

UARVSeqAct_DSPEffect::~UARVSeqAct_DSPEffect()
{
    // The unit came from the device's createDSP, so it goes back through the device instead of
    // being released directly.
    if (ARVAudioDevice* device = ARVAudioDevice::Find())
        device->releaseDSP(Dsp);
}

// Works depth first from the node next to the head: each unit becomes an input of its parent, and
// a node with no effect after it ends the recursion as a leaf. For nodes A to B, B feeds A and B
// is the leaf, so sound passes through B before A. It returns early, adding no leaf, when this
// node has no unit.
void UARVSeqAct_DSPEffect::buildChain(std::vector<FMOD::DSP*>& aLeaves, FMOD::DSP* aParent)
{
    ARVAudioDevice* device = SoundDevice();
    // A unit of an event system released since is gone with it.
    if (Dsp != nullptr && (device == nullptr || !device->ownsDSP(Dsp)))
        Dsp = nullptr;
    // A unit that is still owned is kept, so applying again sets up the same unit instead of
    // making another.
    if (Dsp == nullptr && device != nullptr)
        Dsp = device->createDSP(Kind);
    if (Dsp == nullptr)
        return;
    int count = 0;
    Dsp->getNumParameters(&count);
    // Bounded by both sides: a unit with 3 parameters takes the first 3 values, and one with 20
    // takes the 15 stored here and keeps its own values for the rest.
    for (int i = 0; i < std::min<int>(count, static_cast<int>(ParameterCount)); ++i)
        Dsp->setParameter(i, Parameters[static_cast<std::size_t>(i)]);
    // Read anew at each build, so a changed variable takes effect at the next apply. With several
    // integers linked the last one wins, and a value other than 1 leaves the effect on.
    std::int32_t bypass = 0;
    if (!VariableLinks.empty())
        for (USequenceVariable* variable : VariableLinks.front().LinkedVariables)
            if (variable != nullptr && variable->IsA(USeqVar_Int::StaticClass()))
                bypass = static_cast<USeqVar_Int*>(variable)->IntValue;
    Dsp->setBypass(bypass == 1);
    Dsp->setActive(true);
    Dsp->setDefaults(DefaultFrequency, DefaultVolume, DefaultPan, DefaultPriority);
    if (aParent != nullptr)
        aParent->addInput(Dsp);
    bool hasNext = false;
    if (!OutputLinks.empty())
        for (const FSeqOpOutputInputLink& link : OutputLinks.front().Links)
            if (link.LinkedOp != nullptr && link.LinkedOp->IsA(UARVSeqAct_DSPEffect::StaticClass()))
            {
                static_cast<UARVSeqAct_DSPEffect*>(link.LinkedOp)->buildChain(aLeaves, Dsp);
                hasNext = true;
            }
    if (!hasNext)
        aLeaves.push_back(Dsp);
}

// --- Apply

void UARVSeqAct_ApplyDSP::Activated(std::int32_t aInputIndex)
{
    if (aInputIndex == 0)
    {
        // Forgotten first, so that when apply() gives up before it reaches the category, a later
        // restore() finds null and leaves the connections alone.
        Head = nullptr;
        Input = nullptr;
        for (const UObject* value : objectValues())
            if (value != nullptr)
                apply();
    }
    else if (aInputIndex == 1)
        restore();
    ActivateOutputLink(0);
}

// Null values are kept in the list, so callers have to test each entry.
std::vector<UObject*> UARVSeqAct_ApplyDSP::objectValues() const
{
    std::vector<UObject*> values;
    for (const FSeqVarLink& link : VariableLinks)
        for (USequenceVariable* variable : link.LinkedVariables)
            if (variable != nullptr && variable->IsA(USeqVar_Object::StaticClass()))
                values.push_back(static_cast<USeqVar_Object*>(variable)->ObjValue);
    return values;
}

// Turns Head <- Input into Head <- first node <- ... <- leaf <- Input, where the arrows show the
// flow of sound. It gives up without touching the category's connections unless there is exactly
// one effect node, one string variable on the first link and a category whose group has a head
// with an input.
void UARVSeqAct_ApplyDSP::apply()
{
    std::vector<UARVSeqAct_DSPEffect*> nodes;
    for (UObject* value : objectValues())
        if (value != nullptr && value->IsA(UARVSeqAct_DSPEffect::StaticClass()))
            nodes.push_back(static_cast<UARVSeqAct_DSPEffect*>(value));
    if (nodes.size() != 1)
        return;
    UARVSeqAct_DSPEffect& node = *nodes.front();
    std::vector<FMOD::DSP*> leaves;
    // The chain is connected within itself before the category is looked up, so the splice below
    // only has to join its two ends.
    node.buildChain(leaves, nullptr);
    ARVAudioDevice* device = SoundDevice();
    if (device == nullptr || node.Dsp == nullptr || VariableLinks.empty() || VariableLinks.front().LinkedVariables.size() != 1)
        return;
    const USequenceVariable* name = VariableLinks.front().LinkedVariables.front();
    if (name == nullptr || !name->IsA(USeqVar_String::StaticClass()))
        return;
    FMOD::EventCategory* category = device->findCategory(static_cast<const USeqVar_String*>(name)->StrValue);
    FMOD::ChannelGroup* group = nullptr;
    if (category == nullptr || category->getChannelGroup(&group) != FMOD::FMOD_OK || group == nullptr)
        return;
    // Both ends are remembered in members because restore() needs the same pair to close the gap
    // again.
    group->getDSPHead(&Head);
    if (Head != nullptr)
        Head->getInput(0, &Input);
    if (Head == nullptr || Input == nullptr)
        return;
    // The direct connection has to go first; if it stayed, the untreated sound would reach the
    // head alongside the chain's output.
    if (Head->disconnectFrom(Input) == FMOD::FMOD_OK && Head->addInput(node.Dsp) == FMOD::FMOD_OK)
        for (FMOD::DSP* leaf : leaves)
            leaf->addInput(Input);
}

// Head loses its inputs and Input its outputs, which cuts the chain off at both ends without
// walking it; Head's output and Input's own sources stay. The pair is kept, so a repeated call
// ends in the same direct connection.
void UARVSeqAct_ApplyDSP::restore()
{
    if (Head == nullptr || Input == nullptr || SoundDevice() == nullptr)
        return;
    Head->disconnectAll(true, false);
    Input->disconnectAll(false, true);
    Head->addInput(Input);
}

UARVSeqAct_ApplyDSP::~UARVSeqAct_ApplyDSP()
{
    restore();
    Head = nullptr;
    Input = nullptr;
}

// --- Play sound

void USeqAct_PlaySound::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    const auto& other = static_cast<const USeqAct_PlaySound&>(aOther);
    SoundEventName = other.SoundEventName;
    KeyOffNames = other.KeyOffNames;
    UpdateNames = other.UpdateNames;
    UpdateValues = other.UpdateValues;
}

bool USeqAct_PlaySound::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                       FString& aError)
{
    if (aKey == L"SoundEventName")
        return SequenceValue::Text(aKey, aValue, SoundEventName, aError);
    if (aKey == L"KeyOffNames")
        return SequenceValue::AppendText(aKey, aValue, KeyOffNames, MaxNames, aError);
    if (aKey != L"UpdateParameters")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    std::vector<FString> fields;
    FString name;
    float value = 0.0f;
    if (!MapValue::ParseFields(aValue, {L"Name", L"Value"}, fields) || !MapValue::ParseQuoted(fields[0], name) ||
        !MapValue::ParseFloat(fields[1], value))
        return SequenceValue::Refuse(aKey, aValue, aError, L"(Name=\"a quoted text\",Value=a number)");
    // The count is tested before either push, and both pushes follow together, so a name and its
    // value share one index.
    if (UpdateNames.size() >= MaxNames)
    {
        aError = L"more than 4 of 'UpdateParameters'";
        return false;
    }
    UpdateNames.push_back(name);
    UpdateValues.push_back(value);
    return true;
}

void USeqAct_PlaySound::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"SoundEventName", MapValue::Quoted(SoundEventName));
    for (const FString& name : KeyOffNames)
        aOut.emplace_back(L"KeyOffNames", MapValue::Quoted(name));
    for (std::size_t i = 0; i < std::min(UpdateNames.size(), UpdateValues.size()); ++i)
        aOut.emplace_back(L"UpdateParameters",
                          L"(Name=" + MapValue::Quoted(UpdateNames[i]) + L",Value=" + SequenceValue::Number(UpdateValues[i]) + L")");
}

// False for an index outside the array, so callers can compute input numbers without checking them
// first.
bool USeqAct_PlaySound::hasImpulse(std::int32_t aInput) const
{
    return aInput >= 0 && aInput < static_cast<std::int32_t>(mImpulses.size()) && mImpulses[static_cast<std::size_t>(aInput)];
}

// Returns the linked variables, not what they hold, so a linked variable counts even while it is
// still empty. The class filter is what allows activate() to cast them to USeqVar_Object.
std::vector<USequenceVariable*> USeqAct_PlaySound::components() const
{
    return GetLinkedVariables(USeqVar_Object::StaticClass(), L"AudioComponent");
}

std::vector<AActor*> USeqAct_PlaySound::targets() const { return GetLinkedObjects<AActor>(L"Target"); }

// Drops the result of the call; playing needs the component that comes back, so activate() calls
// the controllers itself for that.
void USeqAct_PlaySound::callControllers(const FName& aEvent, const FString& aName, float aValue)
{
    FScriptEventParms parms;
    parms.Text = SoundEventName;
    parms.ParameterName = aName;
    parms.Value = aValue;
    CallOnPlayerControllers(aEvent, parms, targets());
}

void USeqAct_PlaySound::Activated(std::int32_t aInputIndex)
{
    // Recorded before the running check, so an input that arrives during playback waits for
    // UpdateOp() instead of being lost.
    if (aInputIndex >= 0 && aInputIndex < static_cast<std::int32_t>(mImpulses.size()))
        mImpulses[static_cast<std::size_t>(aInputIndex)] = true;
    // While it runs, the latent update takes the impulses.
    if (bActive)
        return;
    activate();
    bActive = true;
}

// Acts on the recorded impulses, both at the first activation and from UpdateOp(). Without an
// event name or a linked component variable it does nothing, not even fire the output, but still
// clears the impulses. Play takes precedence over stop when both are set; key-offs and updates
// follow in either case, so they can reach a sound started in the same call.
void USeqAct_PlaySound::activate()
{
    bStopped = false;
    const std::vector<USequenceVariable*> held = components();
    if (!SoundEventName.empty() || !held.empty())
    {
        if (hasImpulse(InputPlay))
        {
            FScriptEventParms parms;
            parms.Text = SoundEventName;
            UObject* played = CallOnPlayerControllers(ARVPlayerSound::KismetPlay, parms, targets());
            // A null result leaves the variables with the component they already hold.
            if (played != nullptr)
                for (USequenceVariable* variable : held)
                    static_cast<USeqVar_Object*>(variable)->ObjValue = played;
            ARVAudioDevice* device = ARVAudioDevice::Find();
            const float dilation = GWorld != nullptr ? GWorld->GetWorldInfo()->TimeDilation : 1.0f;
            // Scaled to game time: a 4 second event at a dilation of 0.5 lasts 2 game seconds.
            // Without a device the length is 0, so the next update can finish the action.
            RemainingTime = (device != nullptr ? device->getEventLength(SoundEventName) : 0.0f) * dilation;
        }
        else if (hasImpulse(InputStop))
        {
            // Linked component variables take the place of the controllers here and in the loops
            // below: a command goes to one or the other, not both.
            if (held.empty())
                callControllers(ARVPlayerSound::KismetStop);
            else
                for (UARVAudioComponent* component : GetLinkedObjects<UARVAudioComponent>(L"AudioComponent"))
                    component->destroyIfAutoDestroy();
        }
        // The limit keeps the inputs apart: entry 3 is input 5, and a fifth name would fall on
        // input 6, the first parameter update.
        for (std::size_t i = 0; i < std::min(KeyOffNames.size(), MaxNames); ++i)
            if (hasImpulse(FirstKeyOff + static_cast<std::int32_t>(i)))
            {
                if (held.empty())
                    callControllers(ARVPlayerSound::KismetKeyOff, KeyOffNames[i]);
                else
                    for (UARVAudioComponent* component : GetLinkedObjects<UARVAudioComponent>(L"AudioComponent"))
                        component->keyOffParameter(KeyOffNames[i]);
            }
        for (std::size_t j = 0; j < std::min({UpdateNames.size(), UpdateValues.size(), MaxNames}); ++j)
            if (hasImpulse(FirstUpdate + static_cast<std::int32_t>(j)))
            {
                if (held.empty())
                    callControllers(ARVPlayerSound::KismetUpdate, UpdateNames[j], UpdateValues[j]);
                else
                    for (UARVAudioComponent* component : GetLinkedObjects<UARVAudioComponent>(L"AudioComponent"))
                        component->setParameter(UpdateNames[j], UpdateValues[j]);
            }
        ActivateOutputLink(0);
    }
    // Every impulse is taken: one left over would act again at the next
    // activation.
    mImpulses.fill(false);
}

// Returns true once the sound's time is up or a stop was handled. Play comes before stop, and a
// new play sets RemainingTime again without taking this frame's time off it.
bool USeqAct_PlaySound::UpdateOp(float aDeltaSeconds)
{
    if (hasImpulse(InputPlay))
        activate();
    else if (hasImpulse(InputStop))
    {
        // Unlike the stop in activate(), this one reaches both the linked components and the
        // controllers.
        for (UARVAudioComponent* component : GetLinkedObjects<UARVAudioComponent>(L"AudioComponent"))
            component->destroyIfAutoDestroy();
        callControllers(ARVPlayerSound::KismetStop);
        RemainingTime = 0.0f;
        mImpulses[InputStop] = false;
        bStopped = true;
    }
    else
    {
        // Covers inputs 2 to 9. activate() changes RemainingTime only for a play impulse, so a
        // key-off or update does not prolong the action.
        if (std::any_of(mImpulses.begin() + FirstKeyOff, mImpulses.end(), [](bool aImpulse) { return aImpulse; }))
            activate();
        RemainingTime -= aDeltaSeconds;
    }
    return RemainingTime <= 0.0f || bStopped;
}
