-- The minigame's start dialog and call-in help. The server offers the game
-- (StartMinigameDialog) and lists who helps (AddOrUpdateMinigameHelper);
-- the player plays, or picks a helper and offers a tip; a call that comes
-- in is answered here. What the player asks goes to the minigame functions;
-- the call's answer shows under the helpers (its reason also in the chat).
local function W(name) return _G[name] end

MinigameHelpers = {}
MinigameHelperNames = {}
MinigameCalled = nil

-- What the start window says of a call's result, by its code.
local CallAnswers = {
    [MinigameCallResult.Accepted] = "%s accepted: the game starts with help.",
    [MinigameCallResult.Declined] = "%s declined the call.",
    [MinigameCallResult.NoCash] = "You don't have that much quorite to offer.",
    [MinigameCallResult.ZeroCash] = "Offer at least 1 quorite.",
    [MinigameCallResult.TimedOut] = "%s did not answer in time.",
    [MinigameCallResult.NotAvailable] = "%s is not available.",
    [MinigameCallResult.WrongAlignment] = "%s is on the opposing side.",
    [MinigameCallResult.TimeLimit] = "%s declined the call; ask again later.",
    [MinigameCallResult.HelpSelf] = "Nobody can help you with this.",
    [MinigameCallResult.NoInstance] = "You aren't considering a minigame.",
}

-- "CrystalGame" as a player reads it: "Crystal Game".
function MinigameHelp_Readable(name)
    return (string.gsub(name, "(%l)(%u)", "%1 %2"))
end

-- "So" as a player reads it: the archetype's whole name.
local function archetypeName(short)
    for code = 1, 16 do
        if getShortArchetypeById(code) == short then return getArchetypeById(code) end
    end
    return short
end

function MinigameHelp_OnDialog(window, name, difficulty, level, verb)
    W("MinigameStart/Text"):setText(string.format("%s the %s: %s, level %s", verb, MinigameHelp_Readable(name),
                                                  string.lower(difficulty), tostring(level)))
    W("MinigameStart/Helpers"):resetList()
    MinigameHelpers = {}
    MinigameHelperNames = {}
    MinigameCalled = nil
    W("MinigameStart/Status"):setText("")
    W("MinigameStart/Progress"):setProgress(0)
    MinigameStart:show()
    MinigameStart:activate()
end

function MinigameHelp_OnDialogClose(window)
    MinigameStart:hide()
end

function MinigameHelp_OnHelper(window, existed, playerId, name, level, archetype, note)
    local text = string.format("%s, level %s %s: %s", name, tostring(level), archetypeName(archetype), note)
    MinigameHelperNames[playerId] = name
    local item = MinigameHelpers[playerId]
    if item ~= nil then
        item:setText(text)
    else
        item = CEGUI.createListboxTextItem(text, playerId)
        item:setSelectionBrushImage("TaharezLook/MultiListSelectionBrush")
        MinigameHelpers[playerId] = item
        W("MinigameStart/Helpers"):addItem(item)
    end
end

function MinigameHelp_OnHelperRemoved(window, playerId)
    local item = MinigameHelpers[playerId]
    if item ~= nil then
        W("MinigameStart/Helpers"):removeItem(item)
        MinigameHelpers[playerId] = nil
        MinigameHelperNames[playerId] = nil
    end
end

function MinigameHelp_Call()
    local item = W("MinigameStart/Helpers"):getFirstSelectedItem()
    if item == nil then
        W("MinigameStart/Status"):setText("Choose a helper to call.")
        return
    end
    MinigameCalled = MinigameHelperNames[item:getID()] or "The helper"
    W("MinigameStart/Status"):setText("Calling " .. MinigameCalled .. " in for help...")
    minigameCallPlayerById(item:getID())
    minigameCallPlayerAmount(tonumber(W("MinigameStart/Tip"):getText()) or 0)
end

function MinigameHelp_Play()
    playMinigame()
    MinigameStart:hide()
end

function MinigameHelp_Cancel()
    minigameStartCancel()
    MinigameStart:hide()
end

function MinigameHelp_OnProgress(window, fraction)
    W("MinigameStart/Progress"):setProgress(fraction)
end

function MinigameHelp_OnCallResult(window, code)
    local answer = CallAnswers[code] or "The call for help failed."
    W("MinigameStart/Status"):setText(string.format(answer, MinigameCalled or "The helper"))
end

function MinigameHelp_OnCallDisplay(window, caller, archetype, level, tip, game, difficulty, verb)
    W("MinigameCall/Text"):setText(string.format("%s offers %s quorite for help to %s the %s (%s).", caller, tostring(tip),
                                                 string.lower(verb), MinigameHelp_Readable(game), string.lower(difficulty)))
    MinigameCall:show()
end

function MinigameHelp_OnCallHide(window)
    MinigameCall:hide()
end

function MinigameHelp_Accept()
    minigameAcceptCall()
    MinigameCall:hide()
end

function MinigameHelp_Decline()
    minigameDeclineCall()
    MinigameCall:hide()
end

local function listen(window, event, handler)
    if Events[event] ~= nil then
        window:subscribe(Events[event], handler)
    end
end
listen(W("MinigameStart"), "StartMinigameDialog", "MinigameHelp_OnDialog")
listen(W("MinigameStart"), "StartMinigameDialogClose", "MinigameHelp_OnDialogClose")
listen(W("MinigameStart"), "AddOrUpdateMinigameHelper", "MinigameHelp_OnHelper")
listen(W("MinigameStart"), "RemoveMinigameHelper", "MinigameHelp_OnHelperRemoved")
listen(W("MinigameStart"), "MinigameProgressBar", "MinigameHelp_OnProgress")
listen(W("MinigameStart"), "MinigameCallResult", "MinigameHelp_OnCallResult")
listen(W("MinigameCall"), "MinigameCallDisplay", "MinigameHelp_OnCallDisplay")
listen(W("MinigameCall"), "MinigameCallHide", "MinigameHelp_OnCallHide")
W("MinigameStart/Call"):subscribe("Clicked", "MinigameHelp_Call")
W("MinigameStart/Play"):subscribe("Clicked", "MinigameHelp_Play")
W("MinigameStart/Cancel"):subscribe("Clicked", "MinigameHelp_Cancel")
W("MinigameCall/Accept"):subscribe("Clicked", "MinigameHelp_Accept")
W("MinigameCall/Decline"):subscribe("Clicked", "MinigameHelp_Decline")
