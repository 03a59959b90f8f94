-- A group invitation puts its question to the player: the answer, and only
-- the answer, goes back to the server (answerGroupInvitation). A newer
-- invitation replaces the one shown.
local function W(name) return _G[name] end

GroupNames = { [0] = "squad", [1] = "team", [2] = "command" }
TeamInvitationGroup = nil

function Team_OnInvitation(window, group, inviter)
    TeamInvitationGroup = group
    W("TeamInvitation/Text"):setText(inviter .. " invites you to a " .. (GroupNames[group] or "group") .. ".")
    TeamInvitation:show()
    TeamInvitation:activate()
end

local function answer(accept)
    if TeamInvitationGroup ~= nil then
        answerGroupInvitation(TeamInvitationGroup, accept)
    end
    TeamInvitationGroup = nil
    TeamInvitation:hide()
end

function Team_Accept() answer(true) end
function Team_Decline() answer(false) end

if Events.GroupInvitation ~= nil then
    TeamInvitation:subscribe(Events.GroupInvitation, "Team_OnInvitation")
end
W("TeamInvitation/Accept"):subscribe("Clicked", "Team_Accept")
W("TeamInvitation/Decline"):subscribe("Clicked", "Team_Decline")
