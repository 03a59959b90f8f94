-- The minigame window: its external window shows the "Minigame" window of
-- the game, which plays the minigame movie; the movie opens and closes the
-- window ("MinigameVisibility"), and /minigame does so by hand. This is the
-- movie's stage: the game's name and what it plays. The player's close (End
-- game, Escape, /minigame) ends the game, and the server hears of it.
local function W(name) return _G[name] end

MinigameMovie:setExternalWindowID(getExternalWindowIDForName("Minigame"))

function Minigame_OnName(window, name)
    W("MinigameWindow/Title"):setText(name)
end

-- The movie or the server shows or hides the window: a hide is the game's
-- own end, which nothing sends back.
function Minigame_OnVisibility(window, visible)
    if visible then
        local game = getMovieVariable("Minigame", "_root.gamename.value")
        local readable = MinigameHelp_Readable ~= nil and MinigameHelp_Readable(game) or game
        W("MinigameWindow/Text"):setText(game ~= "" and ("You are playing the " .. readable
                                                         .. ". End game or Escape stops it.") or "")
        MinigameWindow:show()
        MinigameMovie:activate()
    else
        setMinigameActive(false)
        MinigameWindow:hide()
    end
end

-- The window goes, however it was closed; a game still on is ended.
function Minigame_OnHidden(window)
    if isMinigameActive() then
        setMinigameActive(false)
        endMinigame()
    end
end

function Minigame_End()
    MinigameWindow:hide()
end

function Minigame_Toggle(window)
    if MinigameWindow:isVisible() then
        Minigame_End()
    else
        Minigame_OnVisibility(window, true)
    end
end

if Events.MinigameVisibility ~= nil then
    MinigameWindow:subscribe(Events.MinigameVisibility, "Minigame_OnVisibility")
end
if Events.MinigameName ~= nil then
    MinigameWindow:subscribe(Events.MinigameName, "Minigame_OnName")
end
MinigameWindow:subscribe("Hidden", "Minigame_OnHidden")
W("MinigameWindow/End"):subscribe("Clicked", "Minigame_End")
-- Without the program's command handlers (a bare interface) the window
-- still opens through the movie.
if Commands.ToggleMinigame ~= nil then
    pcall(MinigameWindow.subscribe, MinigameWindow, Commands.ToggleMinigame, "Minigame_Toggle")
end
