// The DSP units: their OpenAL effects and filters, the graph that wires
// them between a category's channel-group head and its events, and what of
// that graph each playing event hears.
#include "platform/audio/FMODEventSystemDetail.h"

#include "platform/engine/UnLog.h"

#include <vector>

namespace FMOD
{

using namespace Detail;

namespace
{

// The three types share one OpenAL filter type, and parameter 0 is the cut-off in each of them.
bool IsLowPass(int aType)
{
    return aType == FMOD_DSP_TYPE_LOWPASS || aType == FMOD_DSP_TYPE_ITLOWPASS || aType == FMOD_DSP_TYPE_LOWPASS_SIMPLE;
}
// Decides which OpenAL objects a unit owns: a filter alone, or an effect with a slot. The
// destructor asks again, so mType must not change once the unit is made.
bool IsFilter(int aType) { return IsLowPass(aType) || aType == FMOD_DSP_TYPE_HIGHPASS; }
bool IsEcho(int aType) { return aType == FMOD_DSP_TYPE_ECHO || aType == FMOD_DSP_TYPE_ITECHO; }
bool IsReverb(int aType) { return aType == FMOD_DSP_TYPE_REVERB || aType == FMOD_DSP_TYPE_SFXREVERB; }

// The parameters a unit of aType starts with; their count is the unit's
// parameter count (none for the units that pass sound through).
std::vector<float> DefaultParameters(int aType)
{
    // Tested before IsFilter, which is true for this type too and would give it a second
    // parameter.
    if (aType == FMOD_DSP_TYPE_LOWPASS_SIMPLE)
        return {5000.0f};
    if (IsFilter(aType))
        return {5000.0f, 1.0f};
    // Delay, feedback and, at index 3, the slot's gain; applyEffect() does not send index 2 to
    // OpenAL.
    if (IsEcho(aType))
        return {0.1f, 0.5f, 1.0f, 1.0f};
    // Decay time, then the slot's gain.
    if (IsReverb(aType))
        return {1.49f, 1.0f};
    return {};
}

// Highest frequency the cut-off parameters are measured against.
constexpr float NyquistHz = 22050.0f;

// The working units on the way from aUnit down to aEvents; true when
// aEvents is reached from aUnit.
bool CollectEffects(DSP* aUnit, const DSP* aEvents, std::vector<const DSP*>& aVisited,
                    std::vector<DSP*>& aEffects, const std::vector<DSP*>& (*aInputsOf)(DSP*))
{
    // Tested before the visited list, so aEvents is never marked and can be reached along several
    // branches.
    if (aUnit == aEvents)
        return true;
    if (std::find(aVisited.begin(), aVisited.end(), aUnit) != aVisited.end())
        return false;
    aVisited.push_back(aUnit);
    bool reaches = false;
    // The call stands before "|| reaches" so that every input is walked; the other way round, the
    // first success would skip the remaining branches.
    for (DSP* input : aInputsOf(aUnit))
        reaches = CollectEffects(input, aEvents, aVisited, aEffects, aInputsOf) || reaches;
    // Added after its inputs, so the list runs from the events towards the head: for head <- echo
    // <- low-pass <- events it is low-pass, echo, head.
    if (reaches)
        aEffects.push_back(aUnit);
    return reaches;
}

} // namespace

// The system owns the unit through mDSPs; the caller's pointer holds until release() erases it
// there.
DSP* EventSystem::makeDSP(int aType)
{
    auto dsp = std::unique_ptr<DSP>(new DSP());
    dsp->mSystem = this;
    dsp->mType = aType;
    const std::vector<float> parameters = DefaultParameters(aType);
    dsp->mParameterCount = static_cast<int>(parameters.size());
    std::copy(parameters.begin(), parameters.end(), dsp->mParameters);
    if (mEfx && (IsFilter(aType) || IsEcho(aType) || IsReverb(aType)))
    {
        // Clears any older error, so the check below answers for this unit's objects alone.
        alGetError();
        if (IsFilter(aType))
        {
            alGenFilters(1, &dsp->mEffect);
            alFilteri(dsp->mEffect, AL_FILTER_TYPE, IsLowPass(aType) ? AL_FILTER_LOWPASS : AL_FILTER_HIGHPASS);
        }
        else
        {
            alGenEffects(1, &dsp->mEffect);
            alEffecti(dsp->mEffect, AL_EFFECT_TYPE, IsEcho(aType) ? AL_EFFECT_ECHO : AL_EFFECT_REVERB);
            // OpenAL plays an effect through an auxiliary slot that a source sends to, while a
            // filter is attached to the source itself.
            alGenAuxiliaryEffectSlots(1, &dsp->mSlot);
        }
        if (alGetError() != AL_NO_ERROR)
            debugf("Warning", "Sound effect of DSP type %d could not be made: it passes sound through", aType);
        // Brings the starting parameters into OpenAL, so mSystem, mType and mParameters have to be
        // set by now.
        dsp->applyEffect();
    }
    // Only the owning pointer moves when the vector grows; the unit stays at its address, which
    // the graph's raw pointers rely on.
    mDSPs.push_back(std::move(dsp));
    return mDSPs.back().get();
}

// Gives the event's source at most one direct filter and one effect send, chosen from the units
// between its category's head and events unit.
void EventSystem::applyEffects(Event& aEvent)
{
    if (!mEfx || aEvent.mSource == 0)
        return;
    EventCategory* category = aEvent.category();
    std::vector<const DSP*> visited;
    std::vector<DSP*> effects;
    CollectEffects(category->mGroup.mHead, category->mEvents, visited, effects,
                   [](DSP* aUnit) -> const std::vector<DSP*>& { return aUnit->mInputs; });
    // Both are written below even when still null, which takes off a filter or send left from an
    // earlier pass.
    ALuint filter = AL_FILTER_NULL, slot = AL_EFFECTSLOT_NULL;
    for (const DSP* unit : effects)
    {
        // A unit skipped here leaves its place to the next one of its kind.
        if (!unit->mActive || unit->mBypass || unit->mEffect == 0)
            continue;
        // A unit without a slot is a filter. The first of each kind wins, counted from the events:
        // low-pass, echo, reverb gives the low-pass and the echo, and the reverb is not heard.
        if (unit->mSlot == 0 && filter == AL_FILTER_NULL)
            filter = unit->mEffect;
        else if (unit->mSlot != 0 && slot == AL_EFFECTSLOT_NULL)
            slot = unit->mSlot;
    }
    alSourcei(aEvent.mSource, AL_DIRECT_FILTER, static_cast<ALint>(filter));
    // The send has no filter of its own, so the direct filter above does not change what reaches
    // the slot.
    alSource3i(aEvent.mSource, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0, AL_FILTER_NULL);
}

// Chooses filter and send anew for every instance and lowers mGraphChanged, which the units raise
// when their settings or connections change.
void EventSystem::applyEffects()
{
    mGraphChanged = false;
    for (auto& [path, instances] : mInstances)
        for (const auto& instance : instances)
            applyEffects(*instance);
}

DSP::~DSP()
{
    if (mSlot != 0)
        alDeleteAuxiliaryEffectSlots(1, &mSlot);
    // Filters and effects are separate kinds of OpenAL names, so each must go to its own delete
    // call.
    if (mEffect != 0 && IsFilter(mType))
        alDeleteFilters(1, &mEffect);
    else if (mEffect != 0)
        alDeleteEffects(1, &mEffect);
}

void DSP::applyEffect()
{
    if (mEffect == 0)
        return;
    if (IsLowPass(mType))
    {
        alFilterf(mEffect, AL_LOWPASS_GAIN, 1.0f);
        // The OpenAL filter takes a gain for the high frequencies, not a cut-off, so the cut-off
        // becomes a share of NyquistHz: 5000 gives about 0.23, and 22050 or more gives 1, which
        // leaves the sound unfiltered.
        alFilterf(mEffect, AL_LOWPASS_GAINHF, Clamp(mParameters[0] / NyquistHz, 0.0f, 1.0f));
    }
    else if (mType == FMOD_DSP_TYPE_HIGHPASS)
    {
        alFilterf(mEffect, AL_HIGHPASS_GAIN, 1.0f);
        // The mirror of the low-pass: a cut-off of 5000 leaves the low frequencies a gain of about
        // 0.77, and 0 leaves them whole.
        alFilterf(mEffect, AL_HIGHPASS_GAINLF, Clamp(1.0f - mParameters[0] / NyquistHz, 0.0f, 1.0f));
    }
    else
    {
        if (IsEcho(mType))
        {
            // OpenAL refuses values outside its range, so they are clamped on the way out;
            // mParameters keeps what the caller set.
            alEffectf(mEffect, AL_ECHO_DELAY, Clamp(mParameters[0], AL_ECHO_MIN_DELAY, AL_ECHO_MAX_DELAY));
            alEffectf(mEffect, AL_ECHO_FEEDBACK, Clamp(mParameters[1], AL_ECHO_MIN_FEEDBACK, AL_ECHO_MAX_FEEDBACK));
        }
        else
            alEffectf(mEffect, AL_REVERB_DECAY_TIME,
                      Clamp(mParameters[0], AL_REVERB_MIN_DECAY_TIME, AL_REVERB_MAX_DECAY_TIME));
        // A slot copies the effect's values when it is attached, so it must be attached again
        // after each change.
        alAuxiliaryEffectSloti(mSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(mEffect));
        alAuxiliaryEffectSlotf(mSlot, AL_EFFECTSLOT_GAIN, Clamp(mParameters[IsEcho(mType) ? 3 : 1], 0.0f, 1.0f));
    }
    // A source likewise copies a filter's values, so playing events hear the change only after
    // applyEffects() attaches it again.
    mSystem->mGraphChanged = true;
}

FMOD_RESULT DSP::getType(int* aType)
{
    if (aType == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aType = mType;
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumParameters(int* aCount)
{
    FMOD_RECORD("DSP::getNumParameters", std::to_string(mType));
    if (aCount == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aCount = mParameterCount;
    return FMOD_OK;
}

FMOD_RESULT DSP::setParameter(int aIndex, float aValue)
{
    FMOD_RECORD("DSP::setParameter", std::to_string(mType) + " " + std::to_string(aIndex) + " " + Text(aValue));
    // A unit that passes sound through has a count of 0 and refuses every index; the simple
    // low-pass takes index 0 only.
    if (aIndex < 0 || aIndex >= mParameterCount)
        return FMOD_ERR_INVALID_PARAM;
    mParameters[aIndex] = aValue;
    applyEffect();
    return FMOD_OK;
}

FMOD_RESULT DSP::getParameter(int aIndex, float* aValue)
{
    if (aValue == nullptr || aIndex < 0 || aIndex >= mParameterCount)
        return FMOD_ERR_INVALID_PARAM;
    *aValue = mParameters[aIndex];
    return FMOD_OK;
}

// Touches no OpenAL object; the flag counts when applyEffects() next chooses the units.
FMOD_RESULT DSP::setBypass(bool aBypass)
{
    FMOD_RECORD("DSP::setBypass", std::to_string(mType) + (aBypass ? " 1" : " 0"));
    mBypass = aBypass;
    mSystem->mGraphChanged = true;
    return FMOD_OK;
}

FMOD_RESULT DSP::getBypass(bool* aBypass)
{
    if (aBypass == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aBypass = mBypass;
    return FMOD_OK;
}

// A unit is heard only when active and not bypassed. An inactive one still leads the walk on to
// its inputs, so units behind it keep working.
FMOD_RESULT DSP::setActive(bool aActive)
{
    FMOD_RECORD("DSP::setActive", std::to_string(mType) + (aActive ? " 1" : " 0"));
    mActive = aActive;
    mSystem->mGraphChanged = true;
    return FMOD_OK;
}

FMOD_RESULT DSP::getActive(bool* aActive)
{
    if (aActive == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aActive = mActive;
    return FMOD_OK;
}

FMOD_RESULT DSP::setDefaults(float aFrequency, float aVolume, float aPan, int aPriority)
{
    // Recorded: the stand-in mixes every unit at the event's own rate.
    FMOD_RECORD("DSP::setDefaults", std::to_string(mType) + " " + Text(aFrequency) + " " + Text(aVolume) + " " +
                                        Text(aPan) + " " + std::to_string(aPriority));
    // Kept on the unit only; neither applyEffect() nor applyEffects() reads these.
    mDefaults[0] = aFrequency;
    mDefaults[1] = aVolume;
    mDefaults[2] = aPan;
    mPriority = aPriority;
    return FMOD_OK;
}

// Searches the inputs depth first, and ends because addInput() lets no cycle into the graph. The
// unit itself is not compared.
bool DSP::hasUpstream(const DSP* aOther) const
{
    for (const DSP* input : mInputs)
        if (input == aOther || input->hasUpstream(aOther))
            return true;
    return false;
}

FMOD_RESULT DSP::addInput(DSP* aInput)
{
    FMOD_RECORD("DSP::addInput", std::to_string(mType) + " " + (aInput == nullptr ? "-" : std::to_string(aInput->mType)));
    // Refuses a link that would close a loop: with A already feeding B, making B an input of A
    // fails, because B has A upstream.
    if (aInput == nullptr || aInput == this || aInput->hasUpstream(this))
        return FMOD_ERR_INVALID_PARAM;
    // A repeated link succeeds without a second entry, so the input counts stay true.
    if (std::find(mInputs.begin(), mInputs.end(), aInput) != mInputs.end())
        return FMOD_OK;
    // Each link is held on both sides, and whatever changes one list must change the other.
    mInputs.push_back(aInput);
    aInput->mOutputs.push_back(this);
    mSystem->mGraphChanged = true;
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumInputs(int* aCount)
{
    if (aCount == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aCount = static_cast<int>(mInputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getInput(int aIndex, DSP** aInput)
{
    FMOD_RECORD("DSP::getInput", std::to_string(mType) + " " + std::to_string(aIndex));
    if (aInput == nullptr || aIndex < 0 || aIndex >= static_cast<int>(mInputs.size()))
        return FMOD_ERR_INVALID_PARAM;
    *aInput = mInputs[static_cast<std::size_t>(aIndex)];
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumOutputs(int* aCount)
{
    if (aCount == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aCount = static_cast<int>(mOutputs.size());
    return FMOD_OK;
}

// Cuts the link in whichever direction it runs; two units that are not linked also give FMOD_OK.
FMOD_RESULT DSP::disconnectFrom(DSP* aOther)
{
    FMOD_RECORD("DSP::disconnectFrom", std::to_string(mType) + " " + (aOther == nullptr ? "-" : std::to_string(aOther->mType)));
    if (aOther == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::erase(mInputs, aOther);
    std::erase(mOutputs, aOther);
    std::erase(aOther->mInputs, this);
    std::erase(aOther->mOutputs, this);
    mSystem->mGraphChanged = true;
    return FMOD_OK;
}

FMOD_RESULT DSP::disconnectAll(bool aInputs, bool aOutputs)
{
    FMOD_RECORD("DSP::disconnectAll", std::to_string(mType) + (aInputs ? " inputs" : "") + (aOutputs ? " outputs" : ""));
    if (aInputs)
    {
        // The neighbours forget this unit first, since mInputs is the only list of whom to tell.
        for (DSP* input : mInputs)
            std::erase(input->mOutputs, this);
        mInputs.clear();
    }
    if (aOutputs)
    {
        for (DSP* output : mOutputs)
            std::erase(output->mInputs, this);
        mOutputs.clear();
    }
    mSystem->mGraphChanged = true;
    return FMOD_OK;
}

FMOD_RESULT DSP::release()
{
    FMOD_RECORD("DSP::release", std::to_string(mType));
    // A unit that belongs to a channel group cannot be released by the caller.
    if (mGroupOwned)
        return FMOD_ERR_INVALID_HANDLE;
    // Must come before the erase, or the neighbours would keep pointers to a destroyed unit.
    disconnectAll(true, true);
    // The erase destroys this unit, so the system is held in a local and no member may be used
    // afterwards.
    EventSystem* system = mSystem;
    system->mDSPs.erase(std::find_if(system->mDSPs.begin(), system->mDSPs.end(),
                                     [this](const auto& aUnit) { return aUnit.get() == this; }));
    return FMOD_OK;
}

} // namespace FMOD
