// TeamData: the client's view of the player's groups (squads, teams and
// commands). The server owns them all and announces changes; TeamData turns
// the announcements into feedback lines in the chat, puts each invitation to
// the player as a question (Event_UI_GroupInvitation) and sends the answer
// the player gives, and keeps the little squad state the squad commands are
// checked against: whether the player is in a squad, who leads it and who is
// in it. Team and command membership only produce lines.
//
// The local player's feature set makes it (through the factory the gameplay
// start-up installs) and deletes it with the proxy. The constructor connects
// its handlers without a subject, the destructor disconnects them. Game
// thread only.
#pragma once

#include "events/CommandEvents.h"
#include "net/events/NetworkEvents.h"

#include <array>
#include <cstdint>

struct Event_Sys_FrameStart;
#include <string>
#include <vector>

class TeamData
{
public:
    // The three kinds of group, as Event_UI_GroupInvitation names them.
    enum class Group : std::int32_t
    {
        Squad = 0,
        Team = 1,
        Command = 2,
    };
    // Members a squad holds at the most.
    static constexpr std::size_t MaxSquadMembers = 6;
    // Seconds an invitation waits for the player's answer; then it is
    // declined for the player and its question withdrawn. A newer
    // invitation of the same kind declines the older one.
    static constexpr double InvitationSeconds = 60.0;
    // Seconds; the default is the process's steady clock.
    using Clock = double (*)();
    // The local player's entity id, 0 without one; the default asks the
    // local player proxy.
    using PlayerId = std::int32_t (*)();

    explicit TeamData(DRX::EventSignal& aHub, Clock aClock = nullptr, PlayerId aPlayerId = nullptr);
    ~TeamData();
    TeamData(const TeamData&) = delete;
    TeamData& operator=(const TeamData&) = delete;

    void leaveSquad();
    void promoteToSquadLeader(const std::wstring& aPlayerName);
    void kickFromSquad(const std::wstring& aPlayerName);
    void inviteToSquad(const std::wstring& aPlayerName);
    // Answers the squad invitation waiting for the player, if any.
    void acceptSquadInvite();
    // The player's answer to the invitation of aGroup waiting for one; false
    // when none waits.
    bool answerInvitation(Group aGroup, bool aAccept);
    bool isInvitationPending(Group aGroup) const { return mInvitations[Index(aGroup)].mPending; }

    bool isInSquad() const { return mInSquad; }
    std::int32_t getSquadLeaderId() const { return mSquadLeaderId; }
    const std::vector<std::int32_t>& getSquadMembers() const { return mSquadMembers; }

    void onMemberJoinedSquad(const Event_NetIn_onMemberJoinedSquad* aEvent, void* aSubject);
    void onMemberPromotedSquad(const Event_NetIn_onMemberPromotedSquad* aEvent, void* aSubject);
    void onMemberLeftSquad(const Event_NetIn_onMemberLeftSquad* aEvent, void* aSubject);
    void onMemberJoinedTeam(const Event_NetIn_onMemberJoinedTeam* aEvent, void* aSubject);
    void onMemberPromotedTeam(const Event_NetIn_onMemberPromotedTeam* aEvent, void* aSubject);
    void onMemberLeftTeam(const Event_NetIn_onMemberLeftTeam* aEvent, void* aSubject);
    void onMemberJoinedCommand(const Event_NetIn_onMemberJoinedCommand* aEvent, void* aSubject);
    void onMemberPromotedCommand(const Event_NetIn_onMemberPromotedCommand* aEvent, void* aSubject);
    void onMemberLeftCommand(const Event_NetIn_onMemberLeftCommand* aEvent, void* aSubject);
    void onTeamInvite(const Event_NetIn_onTeamInvite* aEvent, void* aSubject);
    void onTeamJoined(const Event_NetIn_onTeamJoined* aEvent, void* aSubject);
    void onTeamLeft(const Event_NetIn_onTeamLeft* aEvent, void* aSubject);
    void onSquadInvite(const Event_NetIn_onSquadInvite* aEvent, void* aSubject);
    void onSquadJoined(const Event_NetIn_onSquadJoined* aEvent, void* aSubject);
    void onSquadLeft(const Event_NetIn_onSquadLeft* aEvent, void* aSubject);
    void onCommandInvite(const Event_NetIn_onCommandInvite* aEvent, void* aSubject);
    void onCommandJoined(const Event_NetIn_onCommandJoined* aEvent, void* aSubject);
    void onCommandLeft(const Event_NetIn_onCommandLeft* aEvent, void* aSubject);

    // The squad slash commands.
    void onSquadInviteCommand(const Event_SlashCmd_SquadInvite* aEvent, void* aSubject);
    void onSquadKickCommand(const Event_SlashCmd_SquadKick* aEvent, void* aSubject);
    void onSquadPromoteCommand(const Event_SlashCmd_SquadPromote* aEvent, void* aSubject);
    void onSquadLeaveCommand(const Event_SlashCmd_SquadLeave* aEvent, void* aSubject);
    // Declines the invitations whose time is up.
    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);

private:
    struct Invitation
    {
        bool mPending = false;
        std::int32_t mRequestId = 0;
        std::wstring mInviter;
        double mExpiresAt = 0.0;
    };
    static std::size_t Index(Group aGroup) { return static_cast<std::size_t>(aGroup); }

    template <class Handler>
    void forEachHandler(Handler&& aHandler);
    void invited(Group aGroup, const DRX::GenericEvent& aEvent);
    void question(Group aGroup, const std::wstring& aInviter, bool aWithdrawn);
    // A line about the being of aEntityId; none when it is no entered being.
    void lineAbout(std::int32_t aEntityId, const std::wstring& aRest) const;
    // A team or command notice: the line about its "aMember".
    void memberLine(const DRX::GenericEvent& aEvent, const std::wstring& aRest) const;
    bool isLeading() const;
    template <class Out>
    void sendNamed(const std::wstring& aPlayerName);

    DRX::EventSignal& mHub;
    Clock mClock;
    PlayerId mPlayerId;
    bool mInSquad = false;
    std::int32_t mSquadLeaderId = 0;
    std::vector<std::int32_t> mSquadMembers;
    std::array<Invitation, 3> mInvitations{};
};
