// The level-script sound actions: pausing and resuming event categories,
// a chain of DSP effects inserted into a category's output (the effect
// nodes and the action that applies and removes the chain), and the
// play-sound action, which plays sound events through the player
// controllers' script events for as long as the event lasts.
//
// Categories are found by name through the audio device; a name that is
// not found is skipped. DSP units belong to the device's event system.
// Main thread only.
#pragma once

#include "platform/audio/FMODEventSystem.h"
#include "platform/engine/UnSequence.h"

#include <array>
#include <cstdint>
#include <vector>

// Inputs: 0 pause, 1 resume, 2 toggle. A state asked for twice changes the
// categories once. Destroyed, it leaves its categories unpaused.
class UARVSeqAct_PauseSound : public USequenceAction
{
    DECLARE_CLASS(UARVSeqAct_PauseSound, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)

    UARVSeqAct_PauseSound() { InputLinkCount = 3; }
    ~UARVSeqAct_PauseSound() override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    // "Categories": up to four lines, filling the entries in order.
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;

    // Empty entries are skipped.
    std::array<FString, 4> Categories;
    bool bPaused = false;

private:
    std::size_t mCategoriesRead = 0;
};

// One effect of a chain; never activated itself. Its first output link
// leads to the next effects; its first variable link, when it holds a
// variable, gives the bypass switch (an integer, 1 = bypassed).
class UARVSeqAct_DSPEffect : public USequenceAction
{
    DECLARE_CLASS(UARVSeqAct_DSPEffect, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)

    ~UARVSeqAct_DSPEffect() override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    // "Kind", "DefaultVolume", "DefaultFrequency", "DefaultPan",
    // "DefaultPriority" and a "Parameters=(Index=i,Value=v)" line per value.
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t) override {}

    // Makes this node's unit (once), sets it up, feeds it into aParent and
    // builds the nodes after it; the units of the last nodes go to aLeaves.
    void buildChain(std::vector<FMOD::DSP*>& aLeaves, FMOD::DSP* aParent);

    static constexpr std::size_t ParameterCount = 15;
    std::uint8_t Kind = 0; // ARVAudioDevice::dspTypeOfKind
    float DefaultVolume = 1.0f;
    float DefaultFrequency = 44100.0f;
    float DefaultPan = 0.0f;
    std::int32_t DefaultPriority = 0;
    std::array<float, ParameterCount> Parameters{};
    FMOD::DSP* Dsp = nullptr;
};

// Inputs: 0 apply, 1 remove. Variable link 0 names the category (one
// string variable); the chain is the one effect node held by the action's
// object variables. Applied, the category's sound flows from its events
// through the chain's leaves and nodes into its head; removed (or
// destroyed), the head takes its events directly again.
class UARVSeqAct_ApplyDSP : public USequenceAction
{
    DECLARE_CLASS(UARVSeqAct_ApplyDSP, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)

    UARVSeqAct_ApplyDSP() { InputLinkCount = 2; }
    ~UARVSeqAct_ApplyDSP() override;
    void Activated(std::int32_t aInputIndex) override;

    FMOD::DSP* Head = nullptr;
    FMOD::DSP* Input = nullptr;

private:
    // The values of every object variable of the action.
    std::vector<UObject*> objectValues() const;
    void apply();
    void restore();
};

// Inputs: 0 play, 1 stop, 2 to 5 key off KeyOffNames[i - 2], 6 to 9 set
// UpdateNames[j - 6] to UpdateValues[j - 6]. Variable links "AudioComponent"
// (object variables that receive and give components) and "Target"
// (actors). Latent: it runs for the event's length in game time, or until
// a stop.
class USeqAct_PlaySound : public USeqAct_Latent
{
    DECLARE_CLASS(USeqAct_PlaySound, USeqAct_Latent, CLASS_Intrinsic | CLASS_Transient, Engine)

    static constexpr std::int32_t InputPlay = 0;
    static constexpr std::int32_t InputStop = 1;
    static constexpr std::int32_t FirstKeyOff = 2;
    static constexpr std::int32_t FirstUpdate = 6;
    static constexpr std::size_t MaxNames = 4;

    USeqAct_PlaySound() { InputLinkCount = 10; }
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    // "SoundEventName", up to four "KeyOffNames" lines and up to four
    // "UpdateParameters=(Name="...",Value=v)" lines.
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;
    bool UpdateOp(float aDeltaSeconds) override;

    FString SoundEventName;
    std::vector<FString> KeyOffNames;
    std::vector<FString> UpdateNames;
    std::vector<float> UpdateValues;
    float RemainingTime = 0.0f;
    bool bStopped = false;

private:
    void activate();
    std::vector<USequenceVariable*> components() const;
    std::vector<AActor*> targets() const;
    void callControllers(const FName& aEvent, const FString& aName = {}, float aValue = 0.0f);
    bool hasImpulse(std::int32_t aInput) const;
    std::array<bool, 10> mImpulses{};
};
