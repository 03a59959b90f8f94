// Level scripts (Kismet): sequences of ops joined by links, events that start
// them, actions that run, and variables that hold their values.
//
// A sequence owns nothing: its objects are engine objects inside it (their
// outer), kept alive for the collector through the sequence's object list.
// Each level has at most one game sequence, "Main_Sequence", rooted while it
// is the level's, and every script the game attaches sits in it. An enabled
// sequence is updated once a frame by the sequence ticker: impulses that
// events and ops fire are queued on the sequence and run in the next update;
// a latent action stays active until its UpdateOp says it is done.
//
// Two game additions live here because the engine's update has to know them:
// the fired kind of every sequence object, and the timed flag of a sequence
// (a timed sequence that runs past GSequenceHooks.TimeoutSeconds ends). The
// end of a nested script goes to GSequenceHooks.Finished, which the game
// installs. Main thread only.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/UnObject.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class AActor;
class ULevel;
class USequence;
class USequenceOp;
class USequenceVariable;

class USequenceObject : public UObject
{
    DECLARE_CLASS(USequenceObject, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Copies the content of aOther (same class) into this copy; object
    // pointers into aOther's sequence go through aMap to their copies.
    using FCopyMap = std::map<const UObject*, UObject*>;
    virtual void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap);
    // Called when the owning script ends: stops what the object started.
    virtual void CleanUp() {}

    // The object's properties in a map file ("Key=Value", formats of
    // MapValue). aLevel is the level the map fills: object values name its
    // actors or the objects of their own sequence, and nothing else. False with aError for a key the class does
    // not know or a bad value. Links name objects of the same sequence,
    // which exist (without their properties) before the first import.
    using FProperties = std::vector<std::pair<FString, FString>>;
    virtual bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError);
    // What ImportProperty reads back to the same object.
    virtual void ExportProperties(FProperties& aOut) const;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    USequence* ParentSequence = nullptr;
    // The event kind last fired into the object (game addition).
    std::int32_t FiredKind = 0;
};

// Property values of level-script objects, shared by every class's
// ImportProperty: each reads aValue for aKey, or refuses it with aError
// naming the key, the value and what it should be.
namespace SequenceValue
{
    bool Refuse(const FString& aKey, const FString& aValue, FString& aError, const wchar_t* aExpected = nullptr);
    // A text in double quotes.
    bool Text(const FString& aKey, const FString& aValue, FString& aOut, FString& aError);
    bool Float(const FString& aKey, const FString& aValue, float& aOut, FString& aError);
    // A whole number from aMin to aMax.
    bool Int(const FString& aKey, const FString& aValue, std::int32_t aMin, std::int32_t aMax, std::int32_t& aOut,
             FString& aError);
    // One more text of a list of at most aMost (a key given once per entry).
    bool AppendText(const FString& aKey, const FString& aValue, std::vector<FString>& aList, std::size_t aMost,
                    FString& aError);
    FString Number(float aValue);
}

class USequenceVariable : public USequenceObject
{
    DECLARE_CLASS(USequenceVariable, USequenceObject, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    // The name by which scripts and the game address the variable.
    FString VarName;
};

class USeqVar_Object : public USequenceVariable
{
    DECLARE_CLASS(USeqVar_Object, USequenceVariable, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
    UObject* ObjValue = nullptr;
};

class USeqVar_ObjectList : public USequenceVariable
{
    DECLARE_CLASS(USeqVar_ObjectList, USequenceVariable, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
    std::vector<UObject*> ObjList;
};

class USeqVar_Float : public USequenceVariable
{
    DECLARE_CLASS(USeqVar_Float, USequenceVariable, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    float FloatValue = 0.0f;
};

class USeqVar_Int : public USequenceVariable
{
    DECLARE_CLASS(USeqVar_Int, USequenceVariable, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    std::int32_t IntValue = 0;
};

class USeqVar_Bool : public USequenceVariable
{
    DECLARE_CLASS(USeqVar_Bool, USequenceVariable, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    std::int32_t bValue = 0;
};

class USeqVar_String : public USequenceVariable
{
    DECLARE_CLASS(USeqVar_String, USequenceVariable, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    FString StrValue;
};

class USeqVar_Name : public USequenceVariable
{
    DECLARE_CLASS(USeqVar_Name, USequenceVariable, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    FName NameValue;
};

class USeqVar_Vector : public USequenceVariable
{
    DECLARE_CLASS(USeqVar_Vector, USequenceVariable, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    FVector VectValue;
};

// A variable link of an op: its description and the variables joined to it.
struct FSeqVarLink
{
    FString LinkDesc;
    std::vector<USequenceVariable*> LinkedVariables;
};

// One target of an output: the op and the input it drives.
struct FSeqOpOutputInputLink
{
    USequenceOp* LinkedOp = nullptr;
    std::int32_t InputLinkIdx = 0;
};

struct FSeqOpOutputLink
{
    FString LinkDesc;
    std::vector<FSeqOpOutputInputLink> Links;
    bool bDisabled = false;
};

class USequenceOp : public USequenceObject
{
    DECLARE_CLASS(USequenceOp, USequenceObject, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    // The variables of class aClass (derived too) joined to the links
    // described aDesc, compared ignoring case, in link order.
    std::vector<USequenceVariable*> GetLinkedVariables(const UClass* aClass, const FString& aDesc) const;
    // The same for the variable class TVar, as TVar.
    template <class TVar>
    std::vector<TVar*> GetLinkedVariables(const FString& aDesc) const
    {
        std::vector<TVar*> typed;
        for (USequenceVariable* variable : GetLinkedVariables(TVar::StaticClass(), aDesc))
            typed.push_back(static_cast<TVar*>(variable));
        return typed;
    }
    // The objects of class T (derived too) that the object variables joined
    // to the links described aDesc hold, in link order; an empty variable
    // and an object of another class are passed over.
    template <class T>
    std::vector<T*> GetLinkedObjects(const FString& aDesc) const
    {
        std::vector<T*> objects;
        for (const USeqVar_Object* variable : GetLinkedVariables<USeqVar_Object>(aDesc))
            if (variable->ObjValue != nullptr && variable->ObjValue->IsA(T::StaticClass()))
                objects.push_back(static_cast<T*>(variable->ObjValue));
        return objects;
    }
    // Queues an impulse along output aIndex to every op it joins; false for
    // an index out of range or a disabled output.
    bool ActivateOutputLink(std::int32_t aIndex);

    // The op received an impulse on input aInputIndex (the sequence update
    // calls it). The default finishes at once and fires output 0.
    virtual void Activated(std::int32_t aInputIndex);
    // Called each update while the op is active; true when it is done (its
    // outputs are then fired by the op itself). The default is done at once.
    virtual bool UpdateOp(float aDeltaSeconds);

    std::int32_t InputLinkCount = 1;
    std::vector<FSeqOpOutputLink> OutputLinks;
    std::vector<FSeqVarLink> VariableLinks;
    bool bActive = false;
};

class USequenceAction : public USequenceOp
{
    DECLARE_CLASS(USequenceAction, USequenceOp, CLASS_Intrinsic | CLASS_Transient, Engine)
};

// An action that runs over several frames: active until UpdateOp is done.
class USeqAct_Latent : public USequenceAction
{
    DECLARE_CLASS(USeqAct_Latent, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)
    void Activated(std::int32_t aInputIndex) override;
};

class USequenceEvent : public USequenceOp
{
    DECLARE_CLASS(USequenceEvent, USequenceOp, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    // The engine's check: play has begun (the event sits in a level's game
    // sequence), the parent sequence is enabled, an originator is given, a
    // player-only event has a player instigator, the trigger count is below
    // a non-zero maximum and the re-trigger delay has passed. When it passes
    // and aTest is false an enabled event fires aActivateIndices (every output when
    // null) and counts the trigger. aPushTop is the engine's and changes
    // nothing here.
    virtual bool CheckActivate(AActor* aOriginator, AActor* aInstigator, bool bTest = false,
                               const std::vector<std::int32_t>* aActivateIndices = nullptr, bool aPushTop = false);

    bool bEnabled = true;
    bool bPlayerOnly = false;
    // 0: no limit.
    std::int32_t MaxTriggerCount = 1;
    std::int32_t TriggerCount = 0;
    // Seconds of world time between two activations.
    float ReTriggerDelay = 0.0f;
    double ActivationTime = -1.0e30;
    AActor* Originator = nullptr;
    AActor* Instigator = nullptr;
};

// Fired by name from the console and from game code.
class USeqEvent_Console : public USequenceEvent
{
    DECLARE_CLASS(USeqEvent_Console, USequenceEvent, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    FName ConsoleEventName;
};

// Fires once play begins on its level: when the map's script is made.
class USeqEvent_LevelLoaded : public USequenceEvent
{
    DECLARE_CLASS(USeqEvent_LevelLoaded, USequenceEvent, CLASS_Intrinsic | CLASS_Transient, Engine)
};

class USequence : public USequenceOp
{
    DECLARE_CLASS(USequence, USequenceOp, CLASS_Intrinsic | CLASS_Transient, Engine)
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    // Makes aObject one of this sequence's objects (its parent becomes this).
    void AddSequenceObject(USequenceObject* aObject);
    // Takes aObject out of the objects and the nested sequences.
    void RemoveObject(USequenceObject* aObject);
    // Every object of aClass (derived too), this sequence's first, then,
    // when aRecursive, those of each nested sequence object in order.
    void FindSeqObjectsByClass(const UClass* aClass, bool aRecursive, std::vector<USequenceObject*>& aOut) const;
    template <class T>
    std::vector<T*> FindSeqObjects(bool aRecursive = true) const
    {
        std::vector<USequenceObject*> found;
        FindSeqObjectsByClass(T::StaticClass(), aRecursive, found);
        std::vector<T*> typed;
        typed.reserve(found.size());
        for (USequenceObject* object : found)
            typed.push_back(static_cast<T*>(object));
        return typed;
    }

    // A copy in the transient package: every object copied, links pointing
    // at the copies. Unnamed; the name text stays.
    USequence* Duplicate() const;

    // Begin of play: resets trigger counts of the events.
    void InitializeSequence();
    // Runs the queued impulses and the active latent ops, then updates the
    // nested sequences (see GSequenceHooks for timed ones).
    void UpdateSequence(float aDeltaSeconds);
    // Passes CleanUp to every object, nested sequences included.
    void CleanUp() override;
    // True while an impulse is queued or an op is active.
    bool HasActiveOps() const;

    // Queues an impulse for aOp's input (the event and output machinery).
    void QueueImpulse(USequenceOp* aOp, std::int32_t aInputIndex);

    std::vector<USequenceObject*> SequenceObjects;
    // The nested sequences this one updates each frame.
    std::vector<USequence*> NestedSequences;
    // The name text of the sequence, distinct from its object name.
    FString ObjName;
    bool bEnabled = true;
    // Game addition: the script ends when it runs past the timeout.
    bool bTimed = false;
    // Seconds the sequence has been updated since the last reset.
    float RunningTime = 0.0f;

private:
    struct FImpulse
    {
        USequenceOp* Op;
        std::int32_t InputIndex;
    };
    std::vector<FImpulse> mImpulses;
    std::vector<USequenceOp*> mActiveOps;
};

// The game's end of the engine's sequence update.
struct FSequenceHooks
{
    // Seconds a timed script may run; the default gives 5.
    float (*TimeoutSeconds)() = nullptr;
    // A nested script of a game sequence ended (timed out, or its last
    // active op finished).
    void (*Finished)(USequence* aSequence) = nullptr;
};
extern FSequenceHooks GSequenceHooks;

// Writes the active ops of ended scripts to the log ("DevKismet").
extern bool GSequenceDebugging;

// aLevel's game sequence, null when it has none.
USequence* GetGameSequence(const ULevel* aLevel);
// Makes "Main_Sequence" inside aLevel and makes it the level's game sequence
// (rooted); the one that exists when there is one already.
USequence* CreateGameSequence(ULevel* aLevel);

// aLevel's game sequence stops being the level's (renamed, no longer
// rooted, its map scripts' names given up too), so that the collector frees
// it once nothing plays it; the next CreateGameSequence makes a new one.
void ReleaseGameSequence(ULevel* aLevel);

// World time in seconds: the sum of the sequence ticker's frame times.
double appWorldTimeSeconds();

// Advances world time and updates the current level's game sequence. The
// engine ticks it once a frame (made by InstallSequenceTicker); tests call it.
void TickLevelSequences(float aDeltaSeconds);
// Makes the one ticker that runs TickLevelSequences each engine frame.
void InstallSequenceTicker();
