/*
 * Runs the travel rings of the current world for the local player. Server messages fill three
 * address lists, and each address waits in mAwaiting until onElementReady attaches its record. A
 * world ring also carries a state, which moves from closed through seven glyphs to open. Travel
 * effects on the player open and close rings, the frame handler dials them step by step, and
 * scripted events can raise or reset them by hand. Sound and motion come from event codes sent to
 * the ring's prefab through the host.
 */
#include "gameplay/GateTravel.h"

#include "common/DRXPropertyTree.h"
#include "gameplay/NetProperties.h"
#include "common/DRXString.h"
#include "cooked/DBGateInfo.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/EntityEventHelpers.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/EffectEvents.h"
#include "events/SystemEvents.h"
#include "events/UITravelEvents.h"
#include "events/WorldEvents.h"
#include "gameplay/Communicator.h"
#include "gameplay/EffectSet.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnLog.h"
#include "platform/flash/GFxPlayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace
{
    // Radians to engine rotation units (65536 a turn).
    constexpr double RadiansToUnits = 10430.378;

    // A decimal text of user data; none when absent or not a number.
    std::optional<std::int32_t> DecimalId(const std::string& aText)
    {
        // The whole text has to be the number: "12" gives 12 and "-1" gives -1, while "12a", " 12"
        // and "99999999999" (out of range) give none.
        std::int32_t value = 0;
        const char* end = aText.data() + aText.size();
        const auto [ptr, error] = std::from_chars(aText.data(), end, value);
        if (aText.empty() || error != std::errc() || ptr != end)
            return std::nullopt;
        return value;
    }

    bool NamesRing(const GateTravelHost::TravelData& aData, std::int32_t aId)
    {
        // An empty optional equals no integer, so a missing or malformed text never matches, not
        // even an id of 0.
        return DecimalId(aData.mSource) == aId || DecimalId(aData.mTarget) == aId;
    }

    std::vector<std::int32_t> ReadIds(const DRX::UntypedPropertyTree& aEvent, std::string_view aName)
    {
        std::vector<std::int32_t> ids;
        DRX::TypedPropertyList list;
        if (!aEvent.getProperty(aName, list))
            return ids;
        for (const auto& element : list)
        {
            std::int32_t id = 0;
            // An element that can't be read as an integer is skipped, so the result may be shorter
            // than the list sent.
            if (element.getProperty(id))
                ids.push_back(id);
        }
        return ids;
    }

    std::int32_t ReadByte(const DRX::UntypedPropertyTree& aEvent, std::string_view aName)
    {
        return ReadByteProperty(aEvent, aName);
    }

    // aText as an XML attribute value between double quotes.
    std::string EscapedAttribute(std::string_view aText)
    {
        std::string escaped;
        for (const char c : aText)
        {
            // Each source character is replaced once, so the ampersand that begins a replacement
            // isn't escaped again.
            switch (c)
            {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&apos;"; break;
            default: escaped += c; break;
            }
        }
        return escaped;
    }
}

GateTravelHost::TravelData GateTravel::TravelDataOf(const EffectInstance& aEffect)
{
    GateTravelHost::TravelData data;
    // The pointer identifies the effect, which travelEffectRemoved relies on. It doesn't keep the
    // effect alive, so the data should not be stored.
    data.mEffect = &aEffect;
    data.mCompletion = aEffect.getCompletion();
    aEffect.getUserData("SourceAddressId", data.mSource);
    aEffect.getUserData("TargetAddressId", data.mTarget);
    return data;
}

std::vector<GateTravelHost::TravelData> GateTravel::TravelDataOf(const EffectSet& aEffects)
{
    std::vector<GateTravelHost::TravelData> data;
    for (std::size_t index = 0; index < aEffects.getEffectCount(); ++index)
    {
        const EffectInstance* effect = aEffects.getInstance(static_cast<std::int32_t>(index));
        // Effects with unrelated user data pass this test too. Their two address texts stay empty,
        // and DecimalId later turns those into none.
        if (effect != nullptr && effect->hasUserData())
            data.push_back(TravelDataOf(*effect));
    }
    return data;
}

std::int32_t GateTravel::Address::getAddressId() const
{
    // The id can be asked for before and after the record arrives, so lookups by id also find
    // addresses that are still waiting.
    return hasRecord() ? static_cast<std::int32_t>(mRecord->mId) : mAwaitedId;
}

GateTravel::GateTravel(GateTravelHost& aHost) : mHost(aHost)
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    // The two handlers for effects with user data are not connected here, so they run only when
    // something else calls or connects them. The destructor mirrors this list, and a handler added
    // here needs its line there.
    hub.Connect(this, &GateTravel::onSetupArcwayInfo);
    hub.Connect(this, &GateTravel::onUpdateArcwayAddress);
    hub.Connect(this, &GateTravel::onDisplayRKP);
    hub.Connect(this, &GateTravel::onArcwayPassage);
    hub.Connect(this, &GateTravel::onArcwayTriggerFailed);
    hub.Connect(this, &GateTravel::onArcwayRotationOverride);
    hub.Connect(this, &GateTravel::onElementReady);
    hub.Connect(this, &GateTravel::onFrameStart);
    hub.Connect(this, &GateTravel::onDialArcwayAddress);
    hub.Connect(this, &GateTravel::onArcwayEvent);
}

GateTravel::~GateTravel()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &GateTravel::onSetupArcwayInfo);
    hub.Disconnect(this, &GateTravel::onUpdateArcwayAddress);
    hub.Disconnect(this, &GateTravel::onDisplayRKP);
    hub.Disconnect(this, &GateTravel::onArcwayPassage);
    hub.Disconnect(this, &GateTravel::onArcwayTriggerFailed);
    hub.Disconnect(this, &GateTravel::onArcwayRotationOverride);
    hub.Disconnect(this, &GateTravel::onElementReady);
    hub.Disconnect(this, &GateTravel::onFrameStart);
    hub.Disconnect(this, &GateTravel::onDialArcwayAddress);
    hub.Disconnect(this, &GateTravel::onArcwayEvent);
}

std::int32_t GateTravel::GlyphEventCode(std::int32_t aGlyph)
{
    // Glyphs count from 1 and share seven events in rotation: glyphs 1 and 8 both give
    // EventGlyph1, and glyph 10 gives EventGlyph1 + 2.
    return EventGlyph1 + (aGlyph - 1) % 7;
}

std::string GateTravel::GateEventText(std::int32_t aCode)
{
    // The names follow the order of the event codes from EventMakeGate upwards, because the code's
    // offset is the index: EventMakeGate + 5 reads "DialFailure". A code outside the table is
    // written as a number.
    static constexpr const char* names[] = {"MakeGate",       "MakeGateFull", "MakeGateNow", "DestroyGate",
                                            "DestroyGateNow", "DialFailure",  "RKP1",        "RKP2",
                                            "RKP3",           "RKP4",         "RKP5",        "RKP6",
                                            "RKP7",           "CrossGate"};
    const std::int32_t index = aCode - EventMakeGate;
    if (index >= 0 && index < static_cast<std::int32_t>(std::size(names)))
        return std::string("Debug: TriggerGateEvent: ") + names[index];
    return "Debug: TriggerGateEvent: " + std::to_string(aCode);
}

void GateTravel::clear()
{
    for (AddressList* list : {&mWorldRings, &mKnown, &mHidden})
    {
        // mAwaiting holds raw pointers, so each address leaves it before the list destroys the
        // address. Otherwise a record arriving later would be written into freed memory.
        for (const auto& address : *list)
            eraseAwaiting(address.get());
        list->clear();
    }
}

void GateTravel::eraseAwaiting(const Address* aAddress)
{
    std::erase(mAwaiting, aAddress);
}

void GateTravel::addAddress(AddressList& aList, std::int32_t aId, std::int32_t aKnown)
{
    // A full list drops the address without a request. There is no check for an id already
    // present, so a list can hold the same id twice.
    if (!mAddressBound.room(aList.size()))
        return;
    auto address = std::make_unique<Address>();
    address->mAwaitedId = aId;
    address->mKnown = aKnown;
    // The reference is to the heap object, not to the list's slot, so it survives growth of the
    // vector and a later move to another list.
    Address& added = *aList.emplace_back(std::move(address));
    mAwaiting.push_back(&added);
    LibCategoryRegistry::requestElement<DBGateInfo>(aId);
}

GateTravel::Address* GateTravel::findAddress(std::int32_t aAddressId) const
{
    // The same id can be in more than one list, and the search order makes the world ring win over
    // a known or hidden address.
    for (const AddressList* list : {&mWorldRings, &mKnown, &mHidden})
        for (const auto& address : *list)
            if (address->getAddressId() == aAddressId)
                return address.get();
    return nullptr;
}

bool GateTravel::isWorldRing(const Address* aAddress) const
{
    return std::any_of(mWorldRings.begin(), mWorldRings.end(),
                       [aAddress](const auto& aRing) { return aRing.get() == aAddress; });
}

GateTravel::Address* GateTravel::findNearestWorldRing() const
{
    if (mWorldRings.empty())
        return nullptr;
    const std::optional<DRX::Vector3> player = mHost.getPlayerPosition();
    Address* nearest = mWorldRings.front().get();
    // Without a player position there is nothing to measure, so the first ring in the list stands
    // in for the nearest.
    if (!player)
        return nearest;
    const auto distance = [&player](const Address& aRing) {
        const float dx = player->x - GetGateX(aRing.mRecord);
        const float dz = player->z - GetGateZ(aRing.mRecord);
        // The y difference is left out, so height doesn't matter. Squared distances order the same
        // way as real ones, which saves the root.
        return dx * dx + dz * dz;
    };
    float best = distance(*nearest);
    for (const auto& ring : mWorldRings)
    {
        const float d = distance(*ring);
        // A tie keeps the ring that comes earlier in the list.
        if (d < best)
        {
            best = d;
            nearest = ring.get();
        }
    }
    return nearest;
}

void GateTravel::triggerGateEvent(const Address& aRing, std::int32_t aCode)
{
    // The level scripts' debugging line: the log, not the player's chat.
    debugf("Log", "%s", GateEventText(aCode).c_str());
    mHost.activatePrefab(GetGatePrefabSequence(aRing.mRecord), aCode);
}

void GateTravel::ringOpened(Address& aRing, std::int32_t aCode, std::int32_t aOtherAddress)
{
    triggerGateEvent(aRing, aCode);
    aRing.mState = StateOpen;
    // Only a ring the player may cross is announced. One opened as the far end of a passage opens
    // silently.
    if (!aRing.mCrossable)
        return;
    // The player's own passage is open: said in the chat, with where it
    // leads once that ring's record is in.
    const Address* other = aOtherAddress != 0 ? findAddress(aOtherAddress) : nullptr;
    const std::wstring name = other != nullptr && other->hasRecord() ? GetGateName(other->mRecord) : std::wstring();
    Communicator::GetInstance().writeLocalFeedback(name.empty() ? L"The ring is open: walk through it to travel."
                                                                : L"The ring to " + name +
                                                                      L" is open: walk through it to travel.");
}

void GateTravel::openGate(Address& aRing, bool aCrossable, std::int32_t aOtherAddress)
{
    // The flag is set here but not cleared when aCrossable is false, so a second effect can't take
    // away a passage already granted. closeGate is what clears it.
    if (aCrossable)
        aRing.mCrossable = true;
    if (mHost.hasPrefab(GetGatePrefabSequence(aRing.mRecord)))
    {
        // A ring not set up yet opens at once, without the dialling sequence, since the passage
        // was already under way when the ring's record came in.
        if (aRing.mState == StateNotSetUp)
            ringOpened(aRing, EventMakeGateNow, aOtherAddress);
        else if (aRing.mState == 7)
            ringOpened(aRing, EventMakeGate, aOtherAddress);
        else
        {
            // Reset at once: the ring stands closed, so the frame steps dial
            // it from the first glyph (an open ring kept state 8 and stalled
            // after it).
            triggerGateEvent(aRing, EventDestroyGateNow);
            aRing.mState = StateClosed;
            // onFrameStart dials only rings with a non-zero address here. With aOtherAddress 0 the
            // ring is therefore reset and no dialling starts.
            aRing.mDialledAddress = aOtherAddress;
            aRing.mDialStart = 0.0f;
        }
    }
}

void GateTravel::closeGate(Address& aRing)
{
    // A ring that is being dialled keeps its state. For one not set up, this is the step that
    // makes it closed and so ready for dialling.
    if (mHost.hasPrefab(GetGatePrefabSequence(aRing.mRecord)) &&
        (aRing.mState == StateNotSetUp || aRing.mState == StateOpen))
    {
        triggerGateEvent(aRing, aRing.mState == StateNotSetUp ? EventDestroyGateNow : EventDestroyGate);
        aRing.mState = StateClosed;
        aRing.mDialledAddress = 0;
        aRing.mDialStart = 0.0f;
    }
    // This stands outside the condition, so the player loses the right to cross even if the ring
    // has no prefab or is in the middle of dialling.
    aRing.mCrossable = false;
}

void GateTravel::raiseState(Address& aRing) const
{
    // The first raise from the unset state clears the dial fields, so that onFrameStart doesn't
    // carry on from old values.
    if (aRing.mState == StateNotSetUp)
    {
        aRing.mDialStart = 0.0f;
        aRing.mDialledAddress = 0;
    }
    ++aRing.mState;
}

void GateTravel::dialStep(Address& aRing, std::int32_t aStep)
{
    if (!mHost.hasPrefab(GetGatePrefabSequence(aRing.mRecord)))
        return;
    if (aStep >= 0 && aStep <= 5)
    {
        // Steps 0 to 5 play the target's address. If its symbol for a step is 10, the code is
        // EventGlyph1 + 2; if the target is in none of the lists, step 3 simply plays EventGlyph1
        // + 3.
        const Address* target = findAddress(aRing.mDialledAddress);
        const std::int32_t code =
            target != nullptr
                ? GlyphEventCode(GetGateAddressSymbol(target->mRecord, static_cast<std::size_t>(aStep)))
                : EventGlyph1 + aStep;
        triggerGateEvent(aRing, code);
        raiseState(aRing);
    }
    else if (aStep == 6)
    {
        // The seventh glyph is this ring's own origin symbol and not part of the target's address.
        // It leaves the ring in state 7, which step 7 waits for.
        triggerGateEvent(aRing, GlyphEventCode(GetGateOriginSymbol(aRing.mRecord)));
        raiseState(aRing);
    }
    else if (aStep == 7)
    {
        ringOpened(aRing, EventMakeGate, aRing.mDialledAddress);
        aRing.mDialStart = 0.0f;
        // Cleared after ringOpened has used the address to name the destination. A zero address
        // also takes the ring out of onFrameStart's dialling.
        aRing.mDialledAddress = 0;
    }
}

void GateTravel::checkCrossing()
{
    const std::optional<DRX::Vector3> player = mHost.getPlayerPosition();
    if (!player)
        return;
    for (const auto& ring : mWorldRings)
    {
        // An open ring is not enough: mCrossable marks those that a passage of the player's own
        // starts from.
        if (ring->mState != StateOpen || !ring->mCrossable)
            continue;
        const float dx = player->x - GetGateX(ring->mRecord);
        const float dz = player->z - GetGateZ(ring->mRecord);
        if (dx * dx + dz * dz < CrossingDistanceSquared)
        {
            // The player is held here while the crossing plays. onArcwayTriggerFailed gives the
            // movement back if the server reports that the trigger failed.
            mHost.stopPlayerMovement();
            triggerGateEvent(*ring, EventCrossGate);
        }
    }
}

void GateTravel::writeAddressToMovie(const Address& aAddress, GFxMovieView& aMovie, std::int32_t aIndex) const
{
    // The text is an XML element: the ring's name (a record's, from the
    // server) is escaped as an attribute value, whole however long it is.
    std::string value = "<address";
    for (std::int32_t glyph = 0; glyph < 6; ++glyph)
        value += " g" + std::to_string(glyph) + "=\"" + std::to_string(GetGateAddressSymbol(aAddress.mRecord, glyph)) + "\"";
    value += " name=\"" + EscapedAttribute(DRX::narrow(GetGateName(aAddress.mRecord))) + "\"/>";
    // The index becomes part of the variable's name, so the third address written is "address2".
    // onDisplayRKP numbers them without gaps.
    aMovie.SetVariable("address" + std::to_string(aIndex), value.c_str(), GFxMovieView::SV_Sticky);
}

void GateTravel::onSetupArcwayInfo(Event_NetIn_setupArcwayInfo* aEvent, void*)
{
    // The message replaces the lists completely, so ring states, dialling in progress and pending
    // passages are dropped with the old addresses.
    clear();
    for (const std::int32_t id : ReadIds(*aEvent, "worldArcwayList"))
        addAddress(mWorldRings, id, 0);
    for (const std::int32_t id : ReadIds(*aEvent, "knownArcwayList"))
        addAddress(mKnown, id, 1);
    for (const std::int32_t id : ReadIds(*aEvent, "hiddenArcwayList"))
        addAddress(mHidden, id, 0);
}

void GateTravel::onUpdateArcwayAddress(Event_NetIn_updateArcwayAddress* aEvent, void*)
{
    std::int32_t id = 0;
    aEvent->getProperty("addressId", id);
    // Removes every entry with this id and returns the last one, or null if there was none.
    // Earlier duplicates leave mAwaiting before they are destroyed, while the returned one stays
    // there, so a record still on its way reaches it after the move.
    const auto takeOut = [this, id](AddressList& aList) {
        std::unique_ptr<Address> last;
        for (auto it = aList.begin(); it != aList.end();)
        {
            if ((*it)->getAddressId() != id)
            {
                ++it;
                continue;
            }
            if (last != nullptr)
                eraseAwaiting(last.get());
            last = std::move(*it);
            it = aList.erase(it);
        }
        return last;
    };
    if (ReadByte(*aEvent, "hasAddress") == 0)
    {
        // A lost address is taken from the known and hidden lists. World rings are left alone,
        // because the ring still stands in the level whether or not its address is known.
        for (AddressList* list : {&mKnown, &mHidden})
        {
            std::erase_if(*list, [this, id](const std::unique_ptr<Address>& aAddress) {
                if (aAddress->getAddressId() != id)
                    return false;
                eraseAwaiting(aAddress.get());
                return true;
            });
        }
        return;
    }
    const bool hidden = ReadByte(*aEvent, "hidden") == 1;
    AddressList& from = hidden ? mKnown : mHidden;
    AddressList& to = hidden ? mHidden : mKnown;
    // The address object is moved with its record, which avoids a second request. For example, id
    // 25 with hidden set goes from mKnown to mHidden; if mKnown doesn't hold it, a new entry is
    // made in mHidden.
    if (std::unique_ptr<Address> moved = takeOut(from))
    {
        if (mAddressBound.room(to.size()))
            to.push_back(std::move(moved));
        else
            eraseAwaiting(moved.get());
    }
    else
        addAddress(to, id, hidden ? 0 : 1);
}

void GateTravel::onElementReady(const Event_Cache_ElementReady<std::int32_t, DBGateInfo>* aEvent, void*)
{
    if (aEvent->mCategory != DBGateInfo::CategoryId || aEvent->mElement.get() == nullptr)
        return;
    // The loop runs over a copy because eraseAwaiting changes mAwaiting on the way. Addresses in
    // different lists may wait for the same key, and each gets the record.
    const std::vector<Address*> awaiting = mAwaiting;
    for (Address* address : awaiting)
    {
        if (address->mAwaitedId != aEvent->mKey)
            continue;
        address->mRecord = aEvent->mElement;
        address->mAwaitedId = 0;
        if (address->mPassagePending)
        {
            // A passage reported before the ring had its record is made up for here. The event is
            // queued, so the ring is opened or closed below before the crossing plays;
            // onArcwayEvent then plays it on the nearest ring.
            auto cross = std::make_unique<Event_World_ArcwayEvent>();
            cross->mEventCode = EventCrossGate;
            QueueOwned(std::move(cross));
            address->mPassagePending = false;
        }
        eraseAwaiting(address);
        // Known and hidden addresses have no ring in this world to open or close, so they are
        // finished once they have their record.
        if (!isWorldRing(address))
            continue;
        const std::int32_t ringId = address->getAddressId();
        bool opened = false;
        // The effect handlers skip rings without a record, so an effect that came first is picked
        // up here by going through the player's current travel data.
        for (const GateTravelHost::TravelData& data : mHost.getPlayerTravelData())
        {
            const bool source = DecimalId(data.mSource) == ringId;
            if (source || DecimalId(data.mTarget) == ringId)
            {
                // Being the source end makes the ring crossable. The other address is passed as 0,
                // so the chat line names no destination.
                openGate(*address, source, 0);
                opened = true;
                break;
            }
        }
        // With no passage naming it, a new ring goes from not set up to closed, the state that
        // dialling starts from.
        if (!opened)
            closeGate(*address);
    }
}

void GateTravel::onEffectWithUserDataApplied(const Event_Effect_EffectWithUserDataApplied* aEvent, GameEntitySubject)
{
    if (aEvent == nullptr || aEvent->mEffect == nullptr)
        return;
    const GateTravelHost::TravelData data = TravelDataOf(*aEvent->mEffect);
    travelEffectApplied(data.mSource, data.mTarget);
}

void GateTravel::onEffectWithUserDataRemoved(const Event_Effect_EffectWithUserDataRemoved* aEvent, GameEntitySubject)
{
    if (aEvent == nullptr || aEvent->mEffect == nullptr)
        return;
    const GateTravelHost::TravelData data = TravelDataOf(*aEvent->mEffect);
    travelEffectRemoved(data.mSource, data.mTarget, aEvent->mEffect);
}

void GateTravel::travelEffectApplied(const std::string& aSource, const std::string& aTarget)
{
    const std::optional<std::int32_t> source = DecimalId(aSource);
    const std::optional<std::int32_t> target = DecimalId(aTarget);
    if (source)
    {
        // A ring still waiting for its record is passed over, and onElementReady opens it later
        // from the same effect.
        for (const auto& ring : mWorldRings)
            if (ring->hasRecord() && ring->getAddressId() == *source)
            {
                // A target text that isn't a number becomes 0, which openGate and onFrameStart
                // take as no destination.
                openGate(*ring, true, target.value_or(0));
                return;
            }
    }
    else if (target)
    {
        for (const auto& ring : mWorldRings)
            if (ring->hasRecord() && ring->getAddressId() == *target && ring->mState != StateOpen)
            {
                openGate(*ring, false, 0);
                return;
            }
    }
}

void GateTravel::travelEffectRemoved(const std::string& aSource, const std::string& aTarget, const void* aRemoved)
{
    const std::optional<std::int32_t> source = DecimalId(aSource);
    const std::optional<std::int32_t> target = DecimalId(aTarget);
    if (!source || !target)
        return;
    std::vector<GateTravelHost::TravelData> remaining = mHost.getPlayerTravelData();
    // The host may still list the effect being removed. It is filtered out by its address, so that
    // it can't count as a reason to keep the ring open.
    std::erase_if(remaining, [aRemoved](const auto& aData) { return aData.mEffect == aRemoved; });
    for (const auto& ring : mWorldRings)
    {
        if (!ring->hasRecord())
            continue;
        const std::int32_t id = ring->getAddressId();
        // Picks the opposite end of the passage as seen from this ring. With source 12 and target
        // 30, ring 12 gets 30 and ring 30 gets 12; if both ends are the same ring, there is no
        // other.
        const std::optional<std::int32_t> other = id != *target ? target : id != *source ? source : std::nullopt;
        if (other && std::any_of(remaining.begin(), remaining.end(),
                                 [&other](const auto& aData) { return NamesRing(aData, *other); }))
            return;
        closeGate(*ring);
    }
}

void GateTravel::queueDial(std::int32_t aTarget, std::int32_t aSource) const
{
    auto dial = std::make_unique<Event_NetOut_onDialGate>();
    // A target of -1, sent by onArcwayEvent, goes with the closing of a gate instead of the
    // dialling of one.
    dial->setProperty("TargetAddressId", aTarget);
    dial->setProperty("SourceAddressId", aSource);
    QueueEvent(std::move(dial));
}

void GateTravel::onDialArcwayAddress(const Event_World_DialArcwayAddress* aEvent, void*)
{
    const Address* ring = findNearestWorldRing();
    // The seventh glyph has to be the origin symbol of the ring the player stands nearest to. If
    // not, the dialled address is ignored and no request goes out.
    if (ring == nullptr || GetGateOriginSymbol(ring->mRecord) != aEvent->mGlyphs[6])
        return;
    const auto matches = [aEvent](const std::unique_ptr<Address>& aAddress) {
        for (std::size_t glyph = 0; glyph < DBGateInfo::AddressLength; ++glyph)
            if (GetGateAddressSymbol(aAddress->mRecord, glyph) != aEvent->mGlyphs[glyph])
                return false;
        return true;
    };
    // The first six places were typed by the player, so they are compared with known addresses
    // first and hidden ones second. An address in neither list can't be dialled.
    auto target = std::find_if(mKnown.begin(), mKnown.end(), matches);
    if (target == mKnown.end())
    {
        target = std::find_if(mHidden.begin(), mHidden.end(), matches);
        if (target == mHidden.end())
            return;
    }
    // This only asks the server. The ring's state changes later, when a travel effect arrives.
    queueDial((*target)->getAddressId(), ring->getAddressId());
}

void GateTravel::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    const float now = mHost.getServerTime();
    for (const auto& ring : mWorldRings)
    {
        if (ring->mDialledAddress == 0)
            continue;
        // A start time of 0 means that dialling is due but hasn't begun. The first glyph is played
        // directly, because the loop below compares 0 with an elapsed time of 0 on this frame and
        // wouldn't play it.
        if (ring->mDialStart == 0.0f)
        {
            ring->mDialStart = now;
            dialStep(*ring, 0);
        }
        for (std::int32_t step = 0; step <= 7; ++step)
        {
            // A step runs when its time has passed and the ring is in the state of the same
            // number, so none is skipped or repeated. Each step raises the state, which lets a
            // slow frame catch up: in state 1 after 2.5 intervals, steps 1 and 2 both run and step
            // 3 waits.
            if (static_cast<float>(step) * DialStepSeconds < now - ring->mDialStart && ring->mState == step)
                dialStep(*ring, step);
        }
    }
}

void GateTravel::onArcwayEvent(const Event_World_ArcwayEvent* aEvent, void*)
{
    Address* ring = findNearestWorldRing();
    if (ring == nullptr)
        return;
    const std::int32_t code = aEvent->mEventCode;
    if (code == EventDestroyGate || code == EventDestroyGateNow)
    {
        // Destroying a gate is also reported to the server, and the ring is reset at once without
        // waiting for an answer.
        queueDial(-1, ring->getAddressId());
        ring->mState = StateClosed;
        ring->mDialStart = 0.0f;
        ring->mDialledAddress = 0;
    }
    else if (code >= EventGlyph1 && code <= EventGlyph7)
        raiseState(*ring);
    triggerGateEvent(*ring, code);
}

void GateTravel::onArcwayPassage(Event_NetIn_onArcwayPassage* aEvent, void*)
{
    std::int32_t id = 0;
    aEvent->getProperty("addressId", id);
    for (const auto& ring : mWorldRings)
    {
        if (ring->getAddressId() != id)
            continue;
        // An open ring plays the crossing now. One not set up remembers it until onElementReady,
        // and a ring in any other state ignores the message.
        if (ring->mState == StateOpen)
            triggerGateEvent(*ring, EventCrossGate);
        else if (ring->mState == StateNotSetUp)
            ring->mPassagePending = true;
    }
}

void GateTravel::onArcwayTriggerFailed(Event_NetIn_ArcwayTriggerFailed*, void*)
{
    // The counterpart of the stop in checkCrossing: the player was held for a crossing that didn't
    // happen.
    mHost.reapplyPlayerMovement();
}

void GateTravel::onArcwayRotationOverride(Event_NetIn_ArcwayRotationOverride* aEvent, void*)
{
    float yaw = 0.0f;
    aEvent->getProperty("yaw", yaw);
    // A yaw of 1.5708 radians gives 16384 units, a quarter turn, after the fraction is cut off.
    const double units = std::trunc(static_cast<double>(yaw) * RadiansToUnits);
    mOverridePitch = 0;
    // The clamp comes before the cast because converting a double outside the integer's range is
    // undefined.
    mOverrideYaw = static_cast<std::int32_t>(std::clamp(units, -2147483648.0, 2147483647.0));
    mOverrideRoll = 0;
    mOverrideSet = true;
}

float GateTravel::getPassageTimeRemaining() const
{
    // The player's own passage names a ring of this world as its source;
    // the far ring's effect (no source here) is not the player's to time.
    float remaining = 0.0f;
    const float now = mHost.getServerTime();
    for (const GateTravelHost::TravelData& data : mHost.getPlayerTravelData())
    {
        const std::optional<std::int32_t> source = DecimalId(data.mSource);
        // An effect needs both ends to count as a passage, so unrelated user data is passed over
        // here.
        if (!source || !DecimalId(data.mTarget))
            continue;
        if (std::any_of(mWorldRings.begin(), mWorldRings.end(),
                        [&source](const auto& aRing) { return aRing->hasRecord() && aRing->getAddressId() == *source; }))
            remaining = std::max(remaining, data.mCompletion - now);
    }
    return remaining;
}

bool GateTravel::takeRotationOverride(std::int32_t& aPitch, std::int32_t& aYaw, std::int32_t& aRoll)
{
    // The flag is read and cleared in one go, so an override is handed out once. With none
    // waiting, the three outputs are left untouched.
    if (!std::exchange(mOverrideSet, false))
        return false;
    aPitch = mOverridePitch;
    aYaw = mOverrideYaw;
    aRoll = mOverrideRoll;
    return true;
}

void GateTravel::onDisplayRKP(Event_NetIn_onDisplayRKP*, void*)
{
    const Address* nearest = findNearestWorldRing();
    // With no ring in this world the keypad falls back to origin symbol 1.
    mPointOfOrigin = nearest != nullptr ? GetGateOriginSymbol(nearest->mRecord) : 1;
    GFxMovieView* movie = mHost.openKeypadMovie();
    if (movie == nullptr)
    {
        Communicator::GetInstance().writeLocalFeedback(L"Failed to open movie for RKP");
        return;
    }
    movie->SetVariable("_root.pointOfOrigin.value", std::to_string(mPointOfOrigin), GFxMovieView::SV_Sticky);
    std::int32_t written = 0;
    for (const auto& address : mKnown)
    {
        const std::int32_t id = address->getAddressId();
        // A ring of this world is not offered as a destination, even if its address is known.
        if (std::any_of(mWorldRings.begin(), mWorldRings.end(),
                        [id](const auto& aRing) { return aRing->getAddressId() == id; }))
            continue;
        // The index moves on only when an address is written. With known ids 5, 6 and 7 and ring 6
        // in this world, the movie gets address0 and address1 and a count of 2.
        writeAddressToMovie(*address, *movie, written++);
    }
    movie->SetVariable("_root.knownGateCount.value", std::to_string(written), GFxMovieView::SV_Sticky);
    // Playback starts after the variables are set, so the movie's first frame can already read
    // them. The advance by zero then processes the jump without letting time pass.
    movie->Invoke("gotoAndPlay", "Start");
    movie->Advance(0.0f);
    auto visible = std::make_unique<Event_UI_RKPVisibility>();
    visible->mVisible = true;
    QueueOwned(std::move(visible));
}
