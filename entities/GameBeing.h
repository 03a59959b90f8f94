// GameBeing: the client class of every living entity (server type
// "ARVBeing") and the base of players and mobs.
//
// On top of GameEntity it keeps the being's stats by id, its target, names,
// level, faction, alignment and state bits and its melee range; it composes
// its appearance from a body set, a component list and the tint; it drives
// its pawn's speeds from the world constants and its stats; it decides when
// the floating information above its head exists and feeds it; and it keeps
// its target's pawn (and a second watched being's) in slots of its own pawn
// (BeingPawn), against which the melee-range test measures.
//
// Eleven server events bound to the being and three game-wide events feed
// it (the show-names option's change adds or takes away the plate at once);
// stat, state, level, stealth and auto-cycle changes are queued on the hub
// for the next broadcast. A server event that lacks a property its handler
// reads is dropped whole after its check is recorded. Game thread only.
#pragma once

#include "entities/BeingPawn.h"
#include "entities/GameEntity.h"

#include <cstdint>
#include <map>
#include <string>

class CookedTextType;
class Event_NetIn_BeingAppearance;
class Event_NetIn_onAlignmentUpdate;
class Event_NetIn_onBeingNameIDUpdate;
class Event_NetIn_onBeingNameUpdate;
class Event_NetIn_onFactionUpdate;
class Event_NetIn_onLevelUpdate;
class Event_NetIn_onMeleeRangeUpdate;
class Event_NetIn_onStatBaseUpdate;
class Event_NetIn_onStateFieldUpdate;
class Event_NetIn_onStatUpdate;
class Event_NetIn_onTargetUpdate;
class Event_Property_ShowNames;
struct Event_Entity_Destroyed;
struct Event_Entity_PawnGiven;
struct Event_Sys_FrameStart;
struct Event_World_ConstantsChanged;
template <class K, class T>
struct Event_Cache_ElementError;
template <class K, class T>
struct Event_Cache_ElementReady;

class GameBeing : public GameEntity
{
public:
    struct Stat
    {
        std::int32_t current = 0;
        std::int32_t max = 0;
        std::int32_t min = 0;
        std::int32_t baseCurrent = 0;
        std::int32_t baseMax = 0;
        std::int32_t baseMin = 0;
    };

    // Bits of the state field with a client meaning.
    static constexpr std::uint32_t StateNotHostile = 0x1;
    static constexpr std::uint32_t StateAutoCycle = 0x2;
    static constexpr std::uint32_t StateCrouching = 0x4;
    static constexpr std::uint32_t StateAnimSetSelector = 0x8;
    static constexpr std::uint32_t StatePlayingMinigame = 0x10;
    static constexpr std::uint32_t StateStealth = 0x20;
    static constexpr std::uint32_t StateImmobile = 0x40;
    static constexpr std::uint32_t StateWalking = 0x80;
    // Stat ids with a client meaning.
    static constexpr std::int32_t StatSpeed = 6;     // percent of the gait's speed
    static constexpr std::int32_t StatHealth = 7;
    static constexpr std::int32_t StatFocus = 8;
    static constexpr std::int32_t StatTurnRate = 81; // percent of the default turn rate
    // Factions the hostility test's relation table knows: 0 to FactionCount - 1.
    // Any other faction the server sends is kept and counts as neutral there.
    static constexpr std::int32_t FactionCount = 44;
    // The cooked-text category of being names.
    static constexpr std::int32_t TextCategory = 10;

    GameBeing();
    ~GameBeing() override;

    // Ready with an appearance and either a static mesh, or a body set whose
    // tint has arrived.
    bool isReadyForAppearance() const override;
    // A composed body set with its components and the tint; else the
    // entity's static-mesh or placeholder job.
    DRX::RefCountedObj<BaseAppearanceJob> createAppearanceJob(AppearanceBackend& aBackend) override;
    void connectEvents() override;
    // Also stops both watches and any pending cooked name.
    void disconnectEvents() override;
    // Speeds, the target slot and the floating information of the new pawn.
    void onPawnAttached() override;
    void clearAppearance() override;
    bool hasAppearance() const override;
    // The local player's hostility test.
    bool isHostile() const override;
    virtual bool wantsFloatingInfo() const;
    virtual bool isTargetable() const;

    // The entity of aEntityId when it is a being, else null.
    static GameBeing* find(std::int32_t aEntityId);

    // Null for a stat id that never arrived.
    const Stat* getStat(std::int32_t aStatId) const;
    // At 0 health of a health that has a maximum: the being has fallen
    // (its pawn lies down, BeingPawn::showFallen).
    bool isFallen() const;
    std::int32_t getTargetId() const { return mTargetId; }
    std::int32_t getScriptTargetId() const { return mScriptTargetId; }
    std::int32_t getLevel() const { return mLevel; }
    std::int32_t getBeingNameId() const { return mBeingNameId; }
    const std::wstring& getBeingName() const { return mBeingName; }
    const ComponentSet& getComponentList() const { return mComponentList; }
    std::int8_t getFaction() const { return mFaction; }
    // Whether the faction is one of the relation table's.
    bool hasTableFaction() const { return mFaction >= 0 && mFaction < FactionCount; }
    std::int8_t getAlignment() const { return mAlignment; }
    bool isMovingBackwards() const { return mMovingBackwards; }
    float getMeleeRange() const { return mMeleeRange; }
    std::uint32_t getStateField() const { return mStateField; }
    bool isNotHostileState() const { return (mStateField & StateNotHostile) != 0; }
    bool isCrouching() const { return (mStateField & StateCrouching) != 0; }
    bool isAnimSetSelectorSet() const { return (mStateField & StateAnimSetSelector) != 0; }
    bool isStealthed() const { return (mStateField & StateStealth) != 0; }
    bool isImmobile() const { return (mStateField & StateImmobile) != 0; }
    bool isWalking() const { return (mStateField & StateWalking) != 0; }

    // One appearance request for both: the body set and the components the
    // server gave with it.
    void setAppearance(const std::wstring& aBodySetName, const ComponentSet& aComponentList);
    void setBeingName(const std::wstring& aName);
    // The player controller's forward input turned negative or back.
    void setMovingBackwards(bool aMovingBackwards);
    // The player's walk key: flips the walk bit (0x80) locally, ahead of the
    // server's state update, and applies the new speed to the pawn.
    void toggleWalking();
    // Follows the being of aEntityId (0: none) in the pawn's target slot.
    void setTargetWatch(std::int32_t aEntityId);
    void setScriptTargetWatch(std::int32_t aEntityId);
    // Aims at aAimPoint; null goes back to the target's pawn.
    void setAimPoint(AActor* aAimPoint);
    // The squared 3-D distance to the script target's pawn (else the
    // target's) is within the melee range; false while aiming at a point.
    bool isInMeleeRange() const;
    // Crouching and state bit 0x8, set locally: play-in-editor worlds only
    // (check "GIsPlayInEditorWorld").
    void setCrouchingForEditor(bool aCrouching);
    void setStateBit8ForEditor(bool aSet);

    // Drives the pawn's speeds, turn rate, jump and gravity from the world
    // constants, the gait bits and the stats; nothing without a pawn.
    void updatePawnMovement();
    // Makes the floating information when the being wants one and its pawn
    // has none yet.
    void createFloatingInfo();
    // Brings the pawn's name plate in line with wantsFloatingInfo at once:
    // made and given the name and meters, or taken away.
    void updateFloatingInfo();

    void onBeingAppearance(Event_NetIn_BeingAppearance* aEvent, GameEntitySubject aSubject);
    void onLevelUpdate(Event_NetIn_onLevelUpdate* aEvent, GameEntitySubject aSubject);
    void onTargetUpdate(Event_NetIn_onTargetUpdate* aEvent, GameEntitySubject aSubject);
    void onBeingNameUpdate(Event_NetIn_onBeingNameUpdate* aEvent, GameEntitySubject aSubject);
    void onBeingNameIDUpdate(Event_NetIn_onBeingNameIDUpdate* aEvent, GameEntitySubject aSubject);
    void onMeleeRangeUpdate(Event_NetIn_onMeleeRangeUpdate* aEvent, GameEntitySubject aSubject);
    void onStateFieldUpdate(Event_NetIn_onStateFieldUpdate* aEvent, GameEntitySubject aSubject);
    void onStatUpdate(Event_NetIn_onStatUpdate* aEvent, GameEntitySubject aSubject);
    void onStatBaseUpdate(Event_NetIn_onStatBaseUpdate* aEvent, GameEntitySubject aSubject);
    void onAlignmentUpdate(Event_NetIn_onAlignmentUpdate* aEvent, GameEntitySubject aSubject);
    void onFactionUpdate(Event_NetIn_onFactionUpdate* aEvent, GameEntitySubject aSubject);
    void onWorldConstantsChanged(const Event_World_ConstantsChanged* aEvent, void* aSubject);
    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);
    void onShowNamesChanged(const Event_Property_ShowNames* aEvent, void* aSubject);
    void onNameTextReady(const Event_Cache_ElementReady<std::int32_t, CookedTextType>* aEvent, void* aSubject);
    void onNameTextError(const Event_Cache_ElementError<std::int32_t, CookedTextType>* aEvent, void* aSubject);
    void onTargetPawnGiven(const Event_Entity_PawnGiven* aEvent, GameEntitySubject aSubject);
    void onTargetDestroyed(const Event_Entity_Destroyed* aEvent, GameEntitySubject aSubject);
    void onScriptTargetPawnGiven(const Event_Entity_PawnGiven* aEvent, GameEntitySubject aSubject);
    void onScriptTargetDestroyed(const Event_Entity_Destroyed* aEvent, GameEntitySubject aSubject);

protected:
    std::int32_t mTargetId = 0;
    std::int32_t mScriptTargetId = 0;
    std::int32_t mLevel = -1;
    std::int32_t mBeingNameId = 0;
    std::wstring mBeingName;
    ComponentSet mComponentList;
    std::int8_t mFaction = 0;
    std::int8_t mAlignment = 0;
    bool mMovingBackwards = false;
    float mMeleeRange = 200.0f; // engine units
    bool mInMeleeRange = false;
    std::uint32_t mStateField = 0;
    std::map<std::int32_t, Stat> mStats;

private:
    // The pawn's being slots, or null without a pawn or on a pawn that has
    // none.
    BeingPawn* beingPawn() const;
    bool isLocalPlayerBeing() const;
    // Follows aNewId in aSlot instead of aOldId; the watched being's pawn.
    APawn* watchEntity(BeingPawn::WatchSlot aSlot, std::int32_t aNewId, std::int32_t aOldId);
    void setWatchedPawn(BeingPawn::WatchSlot aSlot, APawn* aPawn);
    void applyStateChange(std::uint32_t aNewStates);
    // Gives aSlots' plate the name and the health and focus meters known.
    void feedFloatingInfo(BeingPawn& aSlots) const;
    void connectNameText();
    void disconnectNameText();

    bool mNameTextConnected = false;
};
