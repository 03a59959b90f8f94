// The sound animation notify: when playback of a sequence that has a share
// of the pose passes it, it plays a sound event at the skeletal mesh (at one of its bones, or
// following the mesh's owner), the component destroying itself when its
// event ends. Footsteps are such notifies on the walk and run sequences.
// Main thread only.
#pragma once

#include "platform/engine/UnAnimNode.h"

#include <vector>

class UAnimSet;

class UAnimNotify_ARVSound : public UAnimNotify
{
    DECLARE_CLASS(UAnimNotify_ARVSound, UAnimNotify, CLASS_Intrinsic | CLASS_Transient, Engine)

    void Notify(UAnimNodeSequence* aNode) override;
    // A property edit: backslashes become "/"; false with the validation's
    // message for the editor's user.
    bool PostEditChange(FString& aMessage);

    FString SoundEventName;
    // Without a bone: the sound follows the mesh's owner.
    bool bFollowOwner = false;
    FName BoneName;
};

// Puts a notify playing aPath at each of aFractions of the length of the
// sequences named aSequences in aSet (a sequence that has it already keeps
// it). Nothing for a null set.
void AttachSoundNotifies(UAnimSet* aSet, const std::vector<FName>& aSequences, const FString& aPath,
                         const std::vector<float>& aFractions);

// The sample body's footsteps: "Game/Footsteps/Step" at each footfall of its
// walk and run, following the pawn.
void AttachSampleFootsteps();
