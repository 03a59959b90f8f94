// The game's level-script actions that reach the sequence manager or the
// entities: the variable actions over the manager's variable store, and the
// ammunition-type branch, and the local player's aim at the ground. Main
// thread only.
#pragma once

#include "platform/engine/UnActor.h"
#include "platform/engine/UnSequence.h"

#include <cstdint>
#include <vector>

// The variable actions' common part: the name they store under and the
// scope key of their reference's variables, given by the reference.
class USeqAct_ScopedVariable : public USequenceAction
{
    DECLARE_CLASS(USeqAct_ScopedVariable, USequenceAction, CLASS_Intrinsic | CLASS_Transient | CLASS_Abstract, Engine)
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    // "VariableName": the name stored under; the scope key is the play's.
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    FString VariableName;
    std::uint32_t ScopeKey = 0;
};

// Stores the variables linked under "Object", "String", "Name", "Float",
// "Vector", "Int" and "Bool" under (scope key, name): of a type, the last
// linked one. Int and bool share one table, and the store keeps the first
// value written under a name for the scope's life.
class USeqAct_SetVariable : public USeqAct_ScopedVariable
{
    DECLARE_CLASS(USeqAct_SetVariable, USeqAct_ScopedVariable, CLASS_Intrinsic | CLASS_Transient, Engine)
    void Activated(std::int32_t aInputIndex) override;
};

// Writes each stored type to the variables linked under its text; output 0
// when any type was found, else output 1.
class USeqAct_GetVariable : public USeqAct_ScopedVariable
{
    DECLARE_CLASS(USeqAct_GetVariable, USeqAct_ScopedVariable, CLASS_Intrinsic | CLASS_Transient, Engine)
    void Activated(std::int32_t aInputIndex) override;
};

// For each "Target" game pawn with an entity: names its ammunition and
// fires output 0 and output 1 + type. Declared with six names and seven
// outputs; the map gives the names as six "AmmoNames" lines and the type
// used while the editor plays as "TestAmmoType".
class USeqAct_GetAmmoType : public USequenceAction
{
    DECLARE_CLASS(USeqAct_GetAmmoType, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)
    static constexpr std::size_t KIS_AMMO_MAX = 6;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;
    FString AmmoName;
    // Used while the editor plays a level.
    std::uint8_t TestAmmoType = 0;
    std::vector<FString> AmmoNames;
};

// The start-up level's way back to the log-on screen (its "gotoLogin"
// console event drives it): the interface shows the log-on screen with the
// text of the variable linked under "String" as the reason.
class USeqAct_ShowLogOnScreen : public USequenceAction
{
    DECLARE_CLASS(USeqAct_ShowLogOnScreen, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)
    void Activated(std::int32_t aInputIndex) override;
};

// Moves the local player's view to the camera (any actor) linked under
// "Cam Target" over BlendTime seconds; with none linked, the view goes back
// to the player's own camera. The character screens' level script drives
// it from its console events.
class USeqAct_SetCameraTarget : public USequenceAction
{
    DECLARE_CLASS(USeqAct_SetCameraTarget, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;

    // Seconds.
    float BlendTime = 0.0f;
};

// For each "Target" game pawn: the data its body components file under
// SlotName and DataName (names ignore case), in filed order. Data for any
// input (0) is written to the variables "Float", "Object", "String", "Name",
// "Recoil", "Vector" and "Name2" and the walk goes on; data for input n
// only when the impulse came on input n - 1, and then the walk ends there.
// Output 0 when any was written, else output 1. At most 32 inputs.
class USeqAct_ComponentSlotData : public USequenceAction
{
    DECLARE_CLASS(USeqAct_ComponentSlotData, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)
    static constexpr std::int32_t MaxInputs = 32;
    static constexpr std::uint32_t FlagFound = 0x1;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;

    FString SlotName;
    FString DataName;
    std::uint32_t Flags = 0;
};

// On input 0, for each "Target" game pawn with a skeletal mesh: in each of
// its body components' first visualization for its body set, the
// attached-mesh items named AttachmentName (ignoring case) write the
// component of their component name attached to the pawn's mesh (a
// skeletal mesh component first, else a static mesh one) to "Mesh", the
// particle items theirs to "Particle", and the material items every
// material of the pawn's mesh made from their material (one of its
// parents) to "Material". The last match stays.
class USeqAct_ComponentSlotAttachment : public USequenceAction
{
    DECLARE_CLASS(USeqAct_ComponentSlotAttachment, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;

    FString AttachmentName;
};

// The local player's controlled being aims at the proxy player's ground
// target for Duration seconds after an impulse on input 0; then it watches
// its target again, unless the player is placing a ground target itself.
class USeqAct_AimAtGround : public USeqAct_Latent
{
    DECLARE_CLASS(USeqAct_AimAtGround, USeqAct_Latent, CLASS_Intrinsic | CLASS_Transient, Engine)
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;
    bool UpdateOp(float aDeltaSeconds) override;

    // Seconds.
    float Duration = 0.0f;
    float RemainingTime = 0.0f;
};
