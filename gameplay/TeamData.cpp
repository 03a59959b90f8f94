/*
 * Handlers connected to the event hub turn server announcements into chat lines and squad state,
 * and slash commands into requests to the server. A request does not change the squad state
 * itself: that follows when the server's announcement arrives. Invitations take their own path:
 * invited() fills the slot of the group's kind and asks the player, and answerInvitation() sends
 * the reply and frees the slot, whether the player answers, the time runs out in onFrameStart() or
 * a newer invitation arrives.
 */
#include "gameplay/TeamData.h"

#include "common/DRXString.h"
#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "events/UIChatEvents.h"
#include "gameplay/Communicator.h"
#include "events/SystemEvents.h"
#include "platform/engine/Core.h"
#include "platform/os/OSTime.h"

#include <algorithm>
#include <memory>

namespace
{
    void Feedback(const std::wstring& aText) { Communicator::GetInstance().writeLocalFeedback(aText); }

    // A required entity id of a server message: a failed check when missing.
    bool ReadId(const DRX::GenericEvent& aEvent, const char* aName, std::int32_t& aId, const char* aExpression)
    {
        // The result is returned as well as checked, so that a handler can stop before it changes
        // squad state with an id that never came.
        const bool found = aEvent.getProperty(aName, aId);
        checkMsg(found, aExpression);
        return found;
    }

    // Both texts are halves of a line: the inviter's name goes before mInvited but after mExpired,
    // which is followed by " expired.". For Ann these give "Ann has invited you to a squad" and
    // "The squad invitation from Ann expired."
    struct GroupTexts
    {
        const wchar_t* mInvited;
        const wchar_t* mExpired;
    };
    // Indexed by the value of Group, so the rows must stay in the order Squad 0, Team 1, Command
    // 2.
    constexpr GroupTexts Texts[] = {
        {L" has invited you to a squad", L"The squad invitation from "},
        {L" has invited you to a Team", L"The team invitation from "},
        {L" has invited you to a Command", L"The command invitation from "},
    };
}

namespace
{
    // 0 means that there is no player entity; isLeading() and inviteToSquad() test for it.
    std::int32_t LocalPlayerId()
    {
        const GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr && proxy->getEntity() != nullptr ? proxy->getEntity()->getEntityId() : 0;
    }
}

// A null function pointer selects the default. The hub is held by reference and must outlive this
// object, as the destructor still uses it.
TeamData::TeamData(DRX::EventSignal& aHub, Clock aClock, PlayerId aPlayerId)
    : mHub(aHub), mClock(aClock != nullptr ? aClock : &OS::Seconds),
      mPlayerId(aPlayerId != nullptr ? aPlayerId : &LocalPlayerId)
{
    forEachHandler([this](auto aHandler) { mHub.Connect(this, aHandler); });
}

TeamData::~TeamData()
{
    forEachHandler([this](auto aHandler) { mHub.Disconnect(this, aHandler); });
}

// The one list of handlers for both connecting and disconnecting, so the two cannot drift apart. A
// new handler gets no events until it is added here. The callable must be generic, because each
// member pointer has its own event type.
template <class Handler>
void TeamData::forEachHandler(Handler&& aHandler)
{
    aHandler(&TeamData::onMemberJoinedSquad);
    aHandler(&TeamData::onMemberPromotedSquad);
    aHandler(&TeamData::onMemberLeftSquad);
    aHandler(&TeamData::onMemberJoinedTeam);
    aHandler(&TeamData::onMemberPromotedTeam);
    aHandler(&TeamData::onMemberLeftTeam);
    aHandler(&TeamData::onMemberJoinedCommand);
    aHandler(&TeamData::onMemberPromotedCommand);
    aHandler(&TeamData::onMemberLeftCommand);
    aHandler(&TeamData::onTeamInvite);
    aHandler(&TeamData::onTeamJoined);
    aHandler(&TeamData::onTeamLeft);
    aHandler(&TeamData::onSquadInvite);
    aHandler(&TeamData::onSquadJoined);
    aHandler(&TeamData::onSquadLeft);
    aHandler(&TeamData::onCommandInvite);
    aHandler(&TeamData::onCommandJoined);
    aHandler(&TeamData::onCommandLeft);
    aHandler(&TeamData::onSquadInviteCommand);
    aHandler(&TeamData::onSquadKickCommand);
    aHandler(&TeamData::onSquadPromoteCommand);
    aHandler(&TeamData::onSquadLeaveCommand);
    aHandler(&TeamData::onFrameStart);
}

// Writes nothing when the id finds no entity or one that is not a GameBeing, as there is no name
// to show.
void TeamData::lineAbout(std::int32_t aEntityId, const std::wstring& aRest) const
{
    const auto* being = dynamic_cast<const GameBeing*>(EntityManager::FindEntity(aEntityId, false));
    if (being != nullptr)
        Feedback(being->getBeingName() + aRest);
}

void TeamData::memberLine(const DRX::GenericEvent& aEvent, const std::wstring& aRest) const
{
    std::int32_t member = 0;
    if (ReadId(aEvent, "aMember", member, "aEvent->getProperty( \"aMember\", member )"))
        lineAbout(member, aRest);
}

bool TeamData::isLeading() const
{
    const std::int32_t player = mPlayerId();
    // Without the test for 0, a missing player (id 0) would match the initial leader id 0 and pass
    // as leader.
    return player != 0 && player == mSquadLeaderId;
}

void TeamData::onMemberJoinedSquad(const Event_NetIn_onMemberJoinedSquad* aEvent, void*)
{
    std::int32_t member = 0;
    if (!ReadId(*aEvent, "aMember", member, "aEvent->getProperty( \"aMember\", member )"))
        return;
    // The list is updated before the line is written, so a member whose being is not known here
    // still counts towards a full squad.
    mSquadMembers.push_back(member);
    lineAbout(member, L" has joined the squad");
}

void TeamData::onMemberPromotedSquad(const Event_NetIn_onMemberPromotedSquad* aEvent, void*)
{
    std::int32_t leader = 0;
    if (!ReadId(*aEvent, "aLeader", leader, "aEvent->getProperty( \"aLeader\", leader )"))
        return;
    // Decides what isLeading() answers for later squad commands, even when no line can be written
    // about the leader.
    mSquadLeaderId = leader;
    lineAbout(leader, L" has been promoted to squad leader");
}

void TeamData::onMemberLeftSquad(const Event_NetIn_onMemberLeftSquad* aEvent, void*)
{
    std::int32_t member = 0;
    if (!ReadId(*aEvent, "aMember", member, "aEvent->getProperty( \"aMember\", member )"))
        return;
    // A member who left no longer counts towards a full squad.
    if (const auto it = std::find(mSquadMembers.begin(), mSquadMembers.end(), member); it != mSquadMembers.end())
        mSquadMembers.erase(it);
    lineAbout(member, L" has left your squad");
}

void TeamData::onMemberJoinedTeam(const Event_NetIn_onMemberJoinedTeam* aEvent, void*)
{
    memberLine(*aEvent, L" has joined the Team");
}

void TeamData::onMemberPromotedTeam(const Event_NetIn_onMemberPromotedTeam*, void*) {}

void TeamData::onMemberLeftTeam(const Event_NetIn_onMemberLeftTeam* aEvent, void*)
{
    memberLine(*aEvent, L" left the team");
}

void TeamData::onMemberJoinedCommand(const Event_NetIn_onMemberJoinedCommand* aEvent, void*)
{
    memberLine(*aEvent, L" has joined the Command");
}

void TeamData::onMemberPromotedCommand(const Event_NetIn_onMemberPromotedCommand*, void*) {}

void TeamData::onMemberLeftCommand(const Event_NetIn_onMemberLeftCommand* aEvent, void*)
{
    memberLine(*aEvent, L" left the command");
}

void TeamData::invited(Group aGroup, const DRX::GenericEvent& aEvent)
{
    std::string inviter;
    std::int32_t requestId = 0;
    const bool hasInviter = aEvent.getProperty("aInviterName", inviter);
    checkMsg(hasInviter, "aEvent->getProperty( \"aInviterName\", inviterName )");
    const bool hasRequest = aEvent.getProperty("aRequestID", requestId);
    checkMsg(hasRequest, "aEvent->getProperty( \"aRequestID\", requestId )");
    // Nothing has changed up to here, so an incomplete message leaves an invitation that is
    // already waiting untouched.
    if (!hasInviter || !hasRequest)
        return;
    // The player decides: the invitation waits for the answer. A newer one
    // of the same kind is its question now: the older one is declined, so
    // that each request the server made gets its one answer.
    answerInvitation(aGroup, false);
    // The slot may be refilled only after the older request is answered, because the answer reads
    // its id from here. With request 7 waiting and 8 arriving, 7 is declined first and then the
    // slot holds 8.
    Invitation& invitation = mInvitations[Index(aGroup)];
    invitation.mPending = true;
    invitation.mRequestId = requestId;
    invitation.mInviter = DRX::widen(inviter);
    // An invitation that arrives at clock 100 expires in the first frame at 160 or later.
    invitation.mExpiresAt = mClock() + InvitationSeconds;
    Feedback(invitation.mInviter + Texts[Index(aGroup)].mInvited);
    question(aGroup, invitation.mInviter, false);
}

void TeamData::question(Group aGroup, const std::wstring& aInviter, bool aWithdrawn)
{
    auto question = std::make_unique<Event_UI_GroupInvitation>();
    question->mGroup = static_cast<std::int32_t>(aGroup);
    question->mInviterName = aInviter;
    question->mWithdrawn = aWithdrawn;
    mHub.Emit(question.get());
    question.release(); // the hub owns it now
}

void TeamData::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    const double now = mClock();
    for (const Group group : {Group::Squad, Group::Team, Group::Command})
    {
        const Invitation& invitation = mInvitations[Index(group)];
        if (!invitation.mPending || now < invitation.mExpiresAt)
            continue;
        // A copy, because the slot could be refilled while the answer is being emitted, and the
        // two steps after it need the name of the expired invitation.
        const std::wstring inviter = invitation.mInviter;
        // Also clears mPending, so the next frame skips this slot and the expiry is reported once.
        answerInvitation(group, false);
        Feedback(Texts[Index(group)].mExpired + inviter + L" expired.");
        // Sends the same group and name as the first question, now marked as withdrawn.
        question(group, inviter, true);
    }
}

bool TeamData::answerInvitation(Group aGroup, bool aAccept)
{
    Invitation& invitation = mInvitations[Index(aGroup)];
    if (!invitation.mPending)
        return false;
    // Cleared before the answer goes out, so that a second call, even one made during the emit,
    // returns false and the request gets no second answer.
    invitation.mPending = false;
    std::unique_ptr<DRX::GenericEvent> answer;
    // Each kind has its own response event, with the same two fields. A new Group value needs a
    // case here, or the pointer stays null, and also a row in Texts and a slot in mInvitations.
    switch (aGroup)
    {
    case Group::Squad: answer = std::make_unique<Event_NetOut_SquadInviteResponse>(); break;
    case Group::Team: answer = std::make_unique<Event_NetOut_TeamInviteResponse>(); break;
    case Group::Command: answer = std::make_unique<Event_NetOut_CommandInviteResponse>(); break;
    }
    answer->setProperty("aRequestID", invitation.mRequestId);
    // The servers declare the answer INT8, which the bindings carry as char.
    answer->setProperty("aResponse", static_cast<char>(aAccept ? 1 : 0));
    // release() gives up ownership, so the event must not be touched after this.
    answer.release()->emit(mHub, true);
    return true;
}

void TeamData::acceptSquadInvite()
{
    // Sends nothing when no squad invitation waits. Accepting does not set mInSquad; onSquadJoined
    // does.
    answerInvitation(Group::Squad, true);
}

void TeamData::onTeamInvite(const Event_NetIn_onTeamInvite* aEvent, void*)
{
    invited(Group::Team, *aEvent);
}

void TeamData::onTeamJoined(const Event_NetIn_onTeamJoined*, void*) {}
void TeamData::onTeamLeft(const Event_NetIn_onTeamLeft*, void*) {}

void TeamData::onSquadInvite(const Event_NetIn_onSquadInvite* aEvent, void*)
{
    invited(Group::Squad, *aEvent);
}

void TeamData::onSquadJoined(const Event_NetIn_onSquadJoined* aEvent, void*)
{
    std::int32_t leader = 0;
    if (!ReadId(*aEvent, "aLeader", leader, "aEvent->getProperty( \"aLeader\", leader )"))
        return;
    mInSquad = true;
    mSquadLeaderId = leader;
    // The list starts afresh and is filled by onMemberJoinedSquad, so only members announced after
    // this message are kept.
    mSquadMembers.clear();
    const auto* being = dynamic_cast<const GameBeing*>(EntityManager::FindEntity(leader, false));
    if (being != nullptr)
        Feedback(L"You have joined " + being->getBeingName() + L"'s squad");
}

void TeamData::onSquadLeft(const Event_NetIn_onSquadLeft* aEvent, void*)
{
    std::uint8_t reason = 0;
    const bool hasReason = aEvent->getProperty("aReason", reason);
    checkMsg(hasReason, "aEvent->getProperty( \"aReason\", reason )");
    if (!hasReason)
        return;
    // mSquadLeaderId keeps its last value, so it has meaning only while mInSquad is true; the
    // squad commands test that flag as well.
    mInSquad = false;
    mSquadMembers.clear();
    static constexpr const wchar_t* Lines[] = {L"You leave the squad", L"You have been kicked from the squad",
                                               L"Your squad has been disbanded"};
    // The reason is the index of the line: 1 gives the kicked text, while 3 or more writes
    // nothing, though the squad state is cleared all the same.
    if (reason < std::size(Lines))
        Feedback(Lines[reason]);
}

void TeamData::onCommandInvite(const Event_NetIn_onCommandInvite* aEvent, void*)
{
    invited(Group::Command, *aEvent);
}

void TeamData::onCommandJoined(const Event_NetIn_onCommandJoined*, void*) {}
void TeamData::onCommandLeft(const Event_NetIn_onCommandLeft*, void*) {}

void TeamData::leaveSquad()
{
    // The flag is only read here; it stays true until the server's onSquadLeft arrives.
    if (!mInSquad)
    {
        Feedback(L"You are not in a squad.");
        return;
    }
    (new Event_NetOut_SquadLeave)->emit(mHub, true);
}

// Out selects the request; each type used with it carries the player by name in the same field,
// narrowed from the wide string.
template <class Out>
void TeamData::sendNamed(const std::wstring& aPlayerName)
{
    auto event = std::make_unique<Out>();
    event->setProperty("aPlayerName", DRX::narrow(aPlayerName));
    event.release()->emit(mHub, true);
}

void TeamData::promoteToSquadLeader(const std::wstring& aPlayerName)
{
    if (!mInSquad)
        return Feedback(L"Can't promote; not in a squad");
    if (!isLeading())
        return Feedback(L"Can't promote; you are not squad leader");
    // Reports the request, not its success: the leader changes when onMemberPromotedSquad arrives.
    Feedback(L"Promoting player " + aPlayerName + L" to squad leader");
    sendNamed<Event_NetOut_SquadPromote>(aPlayerName);
}

void TeamData::kickFromSquad(const std::wstring& aPlayerName)
{
    if (!mInSquad)
        return Feedback(L"Can't kick; not in a squad");
    if (!isLeading())
        return Feedback(L"Can't kick; you are not squad leader.");
    Feedback(L"Kicking player " + aPlayerName);
    // The kicked player stays in mSquadMembers until the server announces the departure.
    sendNamed<Event_NetOut_SquadKick>(aPlayerName);
}

void TeamData::inviteToSquad(const std::wstring& aPlayerName)
{
    if (mPlayerId() == 0)
        return;
    // A player outside any squad may invite; the leader and size checks apply only inside one.
    if (mInSquad && !isLeading())
        return Feedback(L"Can't invite; you are not the squad leader");
    // With five members listed the invitation still goes out; with six it is refused.
    if (mInSquad && mSquadMembers.size() >= MaxSquadMembers)
        return Feedback(L"Can't invite; your squad is full");
    Feedback(L"Inviting player " + aPlayerName);
    sendNamed<Event_NetOut_SquadInvite>(aPlayerName);
}

namespace
{
    // Gives an empty string when the command carries no name.
    std::wstring PlayerNameOf(const DRX::GenericEvent& aCommand)
    {
        std::wstring name;
        aCommand.getProperty("PlayerName", name, std::wstring());
        return name;
    }
}

void TeamData::onSquadInviteCommand(const Event_SlashCmd_SquadInvite* aEvent, void*)
{
    // Slash commands go through the public methods, so they meet the same checks as other callers.
    inviteToSquad(PlayerNameOf(*aEvent));
}

void TeamData::onSquadKickCommand(const Event_SlashCmd_SquadKick* aEvent, void*)
{
    kickFromSquad(PlayerNameOf(*aEvent));
}

void TeamData::onSquadPromoteCommand(const Event_SlashCmd_SquadPromote* aEvent, void*)
{
    promoteToSquadLeader(PlayerNameOf(*aEvent));
}

void TeamData::onSquadLeaveCommand(const Event_SlashCmd_SquadLeave*, void*)
{
    leaveSquad();
}
