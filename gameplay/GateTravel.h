// GateTravel: the local player's ring travel.
//
// Keeps the address book (the rings of the current world, the addresses the
// player knows and the hidden ones that can be dialled but are never
// listed), loads each ring's cooked record (category 13), fills the keypad
// movie ("RKP") with the known addresses, turns a dialled glyph sequence into
// the server's dial request and drives each ring's look in the level by
// activating the level-script events of its prefab: dialling lights, one
// every quarter second, opening, closing and crossing.
//
// Ring states: -1 set up (record not in), 0 closed, 1 to 7 dialling steps
// done, 8 open. The gate event codes (6100 make gate ... 6113 cross gate)
// are written to the log, never to the player's chat: they are debugging
// lines of the level scripts. The chat hears when a ring the player may
// cross opens (a feedback line naming where it leads).
//
// The world side (clock, the player's position and effects, prefabs,
// movement, the keypad movie) comes through a host; the program's host is
// installed at start-up. Made by the local player's feature set; the proxy
// connects the two effect handlers under the player's entity id. Game thread
// only.
#pragma once

#include "gameplay/ServerListBound.h"

#include "common/DRXCountedBase.h"
#include "common/DRXPropertyTreeTypes.h"
#include "entities/localplayer/PlayerFeatures.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DBGateInfo;
class EffectInstance;
class EffectSet;
class GFxMovieView;
class Event_NetIn_setupArcwayInfo;
class Event_NetIn_updateArcwayAddress;
class Event_NetIn_onDisplayRKP;
class Event_NetIn_onArcwayPassage;
class Event_NetIn_ArcwayTriggerFailed;
class Event_NetIn_ArcwayRotationOverride;
struct Event_Sys_FrameStart;
struct Event_World_DialArcwayAddress;
struct Event_World_ArcwayEvent;
template <class K, class T>
struct Event_Cache_ElementReady;

// What ring travel needs of the world.
class GateTravelHost
{
public:
    virtual ~GateTravelHost() = default;
    virtual float getServerTime() const = 0;
    // The player pawn's position in server coordinates; none without a pawn.
    virtual std::optional<DRX::Vector3> getPlayerPosition() const = 0;
    // The user data (source, target) of each of the player's effects that
    // carry user data; a missing value is empty.
    struct TravelData
    {
        const void* mEffect = nullptr; // which effect carries it
        std::string mSource; // "SourceAddressId"
        std::string mTarget; // "TargetAddressId"
        float mCompletion = 0.0f; // server seconds at which the effect ends
    };
    virtual std::vector<TravelData> getPlayerTravelData() const = 0;
    // Whether the level holds the ring prefab's sequence.
    virtual bool hasPrefab(const std::wstring& aSequence) const = 0;
    // Sets the gate event code on the prefab's ring events and activates them.
    virtual void activatePrefab(const std::wstring& aSequence, std::int32_t aCode) = 0;
    virtual void stopPlayerMovement() = 0;
    virtual void reapplyPlayerMovement() = 0;
    // The keypad window's movie, freshly opened; null when it does not open.
    virtual GFxMovieView* openKeypadMovie() = 0;

    static GateTravelHost& Program();
};

class GateTravel final : public GateTravelBase
{
public:
    static constexpr std::int32_t StateNotSetUp = -1;
    static constexpr std::int32_t StateClosed = 0;
    static constexpr std::int32_t StateOpen = 8;
    static constexpr float DialStepSeconds = 0.25f;
    // Squared horizontal distance (server metres) within which an open,
    // crossable ring takes the player across.
    static constexpr float CrossingDistanceSquared = 25.0f;

    static constexpr std::int32_t EventMakeGate = 6100;
    static constexpr std::int32_t EventMakeGateFull = 6101;
    static constexpr std::int32_t EventMakeGateNow = 6102;
    static constexpr std::int32_t EventDestroyGate = 6103;
    static constexpr std::int32_t EventDestroyGateNow = 6104;
    static constexpr std::int32_t EventDialFailure = 6105;
    static constexpr std::int32_t EventGlyph1 = 6106;
    static constexpr std::int32_t EventGlyph7 = 6112;
    static constexpr std::int32_t EventCrossGate = 6113;

    struct Address
    {
        std::int32_t mAwaitedId = 0;
        DRX::RefCountedObj<DBGateInfo> mRecord;
        std::int32_t mKnown = 0;
        std::int32_t mState = StateNotSetUp;
        bool mCrossable = false;
        bool mPassagePending = false;
        std::int32_t mDialledAddress = 0;
        float mDialStart = 0.0f;

        std::int32_t getAddressId() const;
        bool hasRecord() const { return mRecord.get() != nullptr; }
    };
    using AddressList = std::vector<std::unique_ptr<Address>>;

    explicit GateTravel(GateTravelHost& aHost = GateTravelHost::Program());
    ~GateTravel() override;

    // The code a glyph lights on the keypad: 6106 + ((glyph - 1) signed
    // remainder 7), so 8 lights glyph 1, 7 glyph 7 and 0 the dial failure.
    static std::int32_t GlyphEventCode(std::int32_t aGlyph);
    // The travel ids an effect carries as user data.
    static GateTravelHost::TravelData TravelDataOf(const EffectInstance& aEffect);
    // The travel ids of each of a set's effects that carry user data.
    static std::vector<GateTravelHost::TravelData> TravelDataOf(const EffectSet& aEffects);
    // The log line of a gate event code.
    static std::string GateEventText(std::int32_t aCode);

    void clear();
    Address* findAddress(std::int32_t aAddressId) const;
    Address* findNearestWorldRing() const;
    void triggerGateEvent(const Address& aRing, std::int32_t aCode);
    void openGate(Address& aRing, bool aCrossable, std::int32_t aOtherAddress);
    void closeGate(Address& aRing);
    void dialStep(Address& aRing, std::int32_t aStep);
    void checkCrossing();
    // The keypad variable "address<aIndex>" for one address.
    void writeAddressToMovie(const Address& aAddress, GFxMovieView& aMovie, std::int32_t aIndex) const;

    const AddressList& getWorldRings() const { return mWorldRings; }
    const AddressList& getKnownAddresses() const { return mKnown; }
    const AddressList& getHiddenAddresses() const { return mHidden; }
    std::size_t getAwaitingCount() const { return mAwaiting.size(); }
    std::uint8_t getPointOfOrigin() const { return mPointOfOrigin; }
    bool hasRotationOverride() const { return mOverrideSet; }
    std::int32_t getOverrideYaw() const { return mOverrideYaw; }
    // The map order after the crossing takes it as the player's facing.
    bool takeRotationOverride(std::int32_t& aPitch, std::int32_t& aYaw, std::int32_t& aRoll) override;
    float getPassageTimeRemaining() const override;

    void onSetupArcwayInfo(Event_NetIn_setupArcwayInfo* aEvent, void* aSubject);
    void onUpdateArcwayAddress(Event_NetIn_updateArcwayAddress* aEvent, void* aSubject);
    void onDisplayRKP(Event_NetIn_onDisplayRKP* aEvent, void* aSubject);
    void onArcwayPassage(Event_NetIn_onArcwayPassage* aEvent, void* aSubject);
    void onArcwayTriggerFailed(Event_NetIn_ArcwayTriggerFailed* aEvent, void* aSubject);
    void onArcwayRotationOverride(Event_NetIn_ArcwayRotationOverride* aEvent, void* aSubject);
    void onElementReady(const Event_Cache_ElementReady<std::int32_t, DBGateInfo>* aEvent, void* aSubject);
    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);
    void onDialArcwayAddress(const Event_World_DialArcwayAddress* aEvent, void* aSubject);
    void onArcwayEvent(const Event_World_ArcwayEvent* aEvent, void* aSubject);

    void onEffectWithUserDataApplied(const Event_Effect_EffectWithUserDataApplied* aEvent,
                                     GameEntitySubject aSubject) override;
    void onEffectWithUserDataRemoved(const Event_Effect_EffectWithUserDataRemoved* aEvent,
                                     GameEntitySubject aSubject) override;
    // The two effect steps on the effect's user data.
    void travelEffectApplied(const std::string& aSource, const std::string& aTarget);
    void travelEffectRemoved(const std::string& aSource, const std::string& aTarget, const void* aRemoved);

private:
    // Appends to aList and asks for the record; nothing (logged) past the bound.
    void addAddress(AddressList& aList, std::int32_t aId, std::int32_t aKnown);
    void eraseAwaiting(const Address* aAddress);
    bool isWorldRing(const Address* aAddress) const;
    void queueDial(std::int32_t aTarget, std::int32_t aSource) const;
    // A glyph step that raises the state (6106 to 6112 and the failure).
    void raiseState(Address& aRing) const;
    // aRing opens with the gate event aCode; a crossable one tells the
    // player, naming the ring aOtherAddress it leads to (0: unknown).
    void ringOpened(Address& aRing, std::int32_t aCode, std::int32_t aOtherAddress);

    GateTravelHost& mHost;
    std::uint8_t mPointOfOrigin = 0;
    AddressList mWorldRings;
    AddressList mKnown;
    AddressList mHidden;
    // Each list: a world has a few rings, a player knows a few dozen.
    ServerListBound mAddressBound{"Ring addresses of one list", 256};
    std::vector<Address*> mAwaiting;
    std::int32_t mOverridePitch = 0;
    std::int32_t mOverrideYaw = 0;
    std::int32_t mOverrideRoll = 0;
    bool mOverrideSet = false;
};
