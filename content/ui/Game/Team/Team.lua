-- A group invitation puts its question to the player: the answer, and only
-- the answer, goes back to the server (answerGroupInvitation). Each kind of
-- group has one question: a newer invitation of that kind takes its place,
-- one of another kind waits until the question shown is answered. A question
-- the game withdraws (it expired) goes, and so do all with the connection.
local function W(name) return _G[name] end

GroupNames = { [0] = "squad", [1] = "team", [2] = "command" }
-- The inviter of each group's waiting question, by group.
TeamInvitations = {}
TeamInvitationGroup = nil

local function showNext()
    TeamInvitationGroup = nil
    for group = 0, 2 do
        if TeamInvitations[group] ~= nil then
            TeamInvitationGroup = group
            break
        end
    end
    if TeamInvitationGroup == nil then
        TeamInvitation:hide()
        return
    end
    W("TeamInvitation/Text"):setText(TeamInvitations[TeamInvitationGroup] .. " invites you to a " ..
        (GroupNames[TeamInvitationGroup] or "group") .. ".")
    TeamInvitation:show()
    TeamInvitation:activate()
end

function Team_OnInvitation(window, group, inviter, withdrawn)
    if withdrawn then
        TeamInvitations[group] = nil
    else
        TeamInvitations[group] = inviter
    end
    if TeamInvitationGroup == nil or TeamInvitationGroup == group then
        showNext()
    end
end

function Team_OnDisconnect(window)
    TeamInvitations = {}
    showNext()
end

local function answer(accept)
    if TeamInvitationGroup ~= nil then
        answerGroupInvitation(TeamInvitationGroup, accept)
        TeamInvitations[TeamInvitationGroup] = nil
    end
    showNext()
end

function Team_Accept() answer(true) end
function Team_Decline() answer(false) end

if Events.GroupInvitation ~= nil then
    TeamInvitation:subscribe(Events.GroupInvitation, "Team_OnInvitation")
end
if Events.NetworkDisconnected ~= nil then
    TeamInvitation:subscribe(Events.NetworkDisconnected, "Team_OnDisconnect")
end
W("TeamInvitation/Accept"):subscribe("Clicked", "Team_Accept")
W("TeamInvitation/Decline"):subscribe("Clicked", "Team_Decline")
