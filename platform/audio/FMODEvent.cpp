// Event instances and their parameters: starting, stopping and pausing an
// instance's OpenAL source, its mix with its category, its place in space.
#include "platform/audio/FMODEventSystemDetail.h"

#include "platform/engine/UnLog.h"

namespace FMOD
{

using namespace Detail;

// --- EventParameter

FMOD_RESULT EventParameter::setValue(float aValue)
{
    FMOD_RECORD("EventParameter::setValue", mDef.name + " " + Text(aValue));
    // Out-of-range values are clamped, not refused: 3.0 becomes 2.0 for a pitch and 1.0 for the
    // rest, and getValue() returns the clamped value.
    mValue = mDef.drives == ESoundParameterDrive::Pitch ? Clamp(aValue, 0.5f, 2.0f) : Clamp(aValue, 0.0f, 1.0f);
    mEvent->applyMix();
    return FMOD_OK;
}

FMOD_RESULT EventParameter::getValue(float* aValue)
{
    if (aValue == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aValue = mValue;
    return FMOD_OK;
}

// Ends the looping without stopping the source, so the sound plays on to the end of its buffer.
// The next start() restores the loop.
FMOD_RESULT EventParameter::keyOff()
{
    FMOD_RECORD("EventParameter::keyOff", mDef.name);
    mEvent->mKeyedOff = true;
    if (mEvent->mSource != 0)
        alSourcei(mEvent->mSource, AL_LOOPING, AL_FALSE);
    return FMOD_OK;
}

// --- Event

Event::~Event()
{
    if (mSource != 0)
    {
        alSourceStop(mSource);
        alDeleteSources(1, &mSource);
    }
}

FMOD_RESULT Event::start()
{
    FMOD_RECORD("Event::start", mPath);
    // An instance made only for information can never play; setPaused() refuses it as well.
    if (mInfoOnly)
        return FMOD_ERR_INVALID_HANDLE;
    mPaused = false;
    // With no audio context or no loaded sound the start still succeeds, silently, and no source
    // is made.
    if (mSystem->mContext == nullptr || !mSound || mSound->buffer == 0)
        return FMOD_OK;
    // The source is made at the first start and kept through stop(), so later starts use it again.
    if (mSource == 0)
    {
        alGenSources(1, &mSource);
        if (alGetError() != AL_NO_ERROR)
        {
            // Zero means "no source" to the other methods, and lets the next start() try again.
            mSource = 0;
            return FMOD_ERR_EVENT_FAILED;
        }
        alSourcei(mSource, AL_BUFFER, static_cast<ALint>(mSound->buffer));
        alSourcei(mSource, AL_LOOPING, mLoop ? AL_TRUE : AL_FALSE);
        // A sound that is not 3D is placed relative to the listener. set3DAttributes() leaves it
        // alone, so it stays at the listener's own position.
        alSourcei(mSource, AL_SOURCE_RELATIVE, mIs3D ? AL_FALSE : AL_TRUE);
    }
    mKeyedOff = false;
    alSourcei(mSource, AL_LOOPING, mLoop ? AL_TRUE : AL_FALSE);
    // Mix and effects are set before playing, so the first samples already have them.
    applyMix();
    mSystem->applyEffects(*this);
    // Without the rewind a paused source would resume where it was instead of starting over.
    alSourceRewind(mSource);
    alSourcePlay(mSource);
    // The category may be paused, in which case the source just started is paused at once.
    applyPause();
    return FMOD_OK;
}

EventCategory* Event::category() const { return mSystem->categoryNamed(mCategory); }

void Event::applyMix()
{
    if (mSource == 0)
        return;
    // Everything multiplies: a category volume of 0.8 and a parameter of 0.5 give a gain of 0.4,
    // while pitch parameters multiply from 1.
    float gain = category()->mVolume, pitch = 1.0f;
    for (const auto& parameter : mParameters)
        (parameter->mDef.drives == ESoundParameterDrive::Pitch ? pitch : gain) *= parameter->mValue;
    alSourcef(mSource, AL_GAIN, gain);
    alSourcef(mSource, AL_PITCH, pitch);
}

void Event::applyPause()
{
    if (mSource == 0)
        return;
    // Either pause is enough to hold the sound, and lifting one leaves it held while the other
    // stands.
    const bool paused = mPaused || category()->mPaused;
    ALint state = AL_STOPPED;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    // Only a playing source is paused and only a paused one resumed, so lifting a pause never
    // starts a stopped event.
    if (paused && state == AL_PLAYING)
        alSourcePause(mSource);
    else if (!paused && state == AL_PAUSED)
        alSourcePlay(mSource);
}

FMOD_RESULT Event::getParameter(const char* aName, EventParameter** aParameter)
{
    FMOD_RECORD("Event::getParameter", mPath + " " + (aName == nullptr ? "-" : aName));
    if (aName == nullptr || aParameter == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // Both names go through Lower(), so the case of aName does not matter.
    for (const auto& parameter : mParameters)
        if (Lower(parameter->mDef.name) == Lower(aName))
        {
            *aParameter = parameter.get();
            return FMOD_OK;
        }
    return FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT Event::stop(bool aImmediate)
{
    // The stand-in has no fade-outs: every stop is immediate.
    FMOD_RECORD("Event::stop", mPath + (aImmediate ? " immediate" : ""));
    mPaused = false;
    if (mSource != 0)
        alSourceStop(mSource);
    return FMOD_OK;
}

FMOD_RESULT Event::getState(unsigned* aState)
{
    FMOD_RECORD("Event::getState", mPath);
    if (aState == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aState = FMOD_EVENT_STATE_READY;
    // An event that has no source yet is ready and nothing more.
    if (mSource == 0)
        return FMOD_OK;
    ALint state = AL_STOPPED;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    // A paused event still counts as playing: it resumes where it was.
    if (state == AL_PLAYING || state == AL_PAUSED)
        *aState |= FMOD_EVENT_STATE_PLAYING;
    if (state == AL_PAUSED)
        *aState |= FMOD_EVENT_STATE_PAUSED;
    return FMOD_OK;
}

FMOD_RESULT Event::setPaused(bool aPaused)
{
    FMOD_RECORD("Event::setPaused", mPath + (aPaused ? " 1" : " 0"));
    if (mInfoOnly)
        return FMOD_ERR_INVALID_HANDLE;
    // start() clears this flag, so a pause set beforehand does not carry over into it.
    mPaused = aPaused;
    applyPause();
    return FMOD_OK;
}

FMOD_RESULT Event::getPaused(bool* aPaused)
{
    FMOD_RECORD("Event::getPaused", mPath);
    if (aPaused == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aPaused = mPaused;
    return FMOD_OK;
}

FMOD_RESULT Event::set3DAttributes(const FMOD_VECTOR* aPosition, const FMOD_VECTOR* aVelocity,
                                   const FMOD_VECTOR* aOrientation)
{
    FMOD_RECORD("Event::set3DAttributes", mPath + " " + Text(aPosition) + " " + Text(aVelocity) + " " + Text(aOrientation));
    // Nothing is stored here: without a source the values are dropped, so a 3D event has to be
    // placed after its first start(). The orientation is only recorded.
    if (!mIs3D || mSource == 0)
        return FMOD_OK;
    ALfloat value[3];
    if (aPosition != nullptr)
    {
        ToOpenAL(*aPosition, value);
        alSourcefv(mSource, AL_POSITION, value);
    }
    if (aVelocity != nullptr)
    {
        ToOpenAL(*aVelocity, value);
        alSourcefv(mSource, AL_VELOCITY, value);
    }
    return FMOD_OK;
}

FMOD_RESULT Event::getInfo(int* aIndex, char** aName, FMOD_EVENT_INFO* aInfo)
{
    FMOD_RECORD("Event::getInfo", mPath);
    if (aIndex != nullptr)
        *aIndex = 0;
    // Points into the event's own string: the caller must not free it or use it after the event is
    // gone.
    if (aName != nullptr)
        *aName = mPath.data();
    if (aInfo != nullptr)
    {
        // A looping event has no length, which -1 reports; without a sound it is 0.
        aInfo->lengthms = mLoop ? -1 : (mSound ? mSound->lengthms : 0);
        int active = 0;
        if (auto found = mSystem->mInstances.find(Lower(mPath)); found != mSystem->mInstances.end())
            for (const auto& instance : found->second)
            {
                unsigned state = 0;
                instance->getState(&state);
                // Paused instances count too, as getState() gives them the playing bit: one
                // playing, one paused and one stopped make 2.
                active += (state & FMOD_EVENT_STATE_PLAYING) != 0 ? 1 : 0;
            }
        aInfo->instancesactive = active;
    }
    return FMOD_OK;
}

} // namespace FMOD
