-- The minigame's start dialog and call-in help. The server offers the game
-- (StartMinigameDialog) and lists who helps (AddOrUpdateMinigameHelper);
-- the player plays, or picks a helper and offers a tip; a call that comes
-- in is answered here. What the player asks goes to the minigame functions.
local function W(name) return _G[name] end

MinigameHelpers = {}

function MinigameHelp_OnDialog(window, name, difficulty, level, verb)
    W("MinigameStart/Text"):setText(verb .. " (" .. name .. ", " .. difficulty .. ", level " .. level .. ")")
    W("MinigameStart/Helpers"):resetList()
    MinigameHelpers = {}
    W("MinigameStart/Progress"):setProgress(0)
    MinigameStart:show()
    MinigameStart:activate()
end

function MinigameHelp_OnDialogClose(window)
    MinigameStart:hide()
end

function MinigameHelp_OnHelper(window, existed, playerId, name, level, archetype, note)
    local text = name .. " (" .. archetype .. " " .. level .. "): " .. note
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
    end
end

function MinigameHelp_Call()
    local item = W("MinigameStart/Helpers"):getFirstSelectedItem()
    if item == nil then
        return
    end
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

function MinigameHelp_OnCallDisplay(window, caller, archetype, level, tip, game, difficulty, verb)
    W("MinigameCall/Text"):setText(caller .. " offers " .. tip .. " quorite for help: " .. verb .. " (" .. game .. ", "
                                   .. difficulty .. ")")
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
listen(W("MinigameCall"), "MinigameCallDisplay", "MinigameHelp_OnCallDisplay")
listen(W("MinigameCall"), "MinigameCallHide", "MinigameHelp_OnCallHide")
W("MinigameStart/Call"):subscribe("Clicked", "MinigameHelp_Call")
W("MinigameStart/Play"):subscribe("Clicked", "MinigameHelp_Play")
W("MinigameStart/Cancel"):subscribe("Clicked", "MinigameHelp_Cancel")
W("MinigameCall/Accept"):subscribe("Clicked", "MinigameHelp_Accept")
W("MinigameCall/Decline"):subscribe("Clicked", "MinigameHelp_Decline")
