-- The minigame window: its external window shows the "Minigame" window of
-- the game, which plays the minigame movie; the movie opens and closes the
-- window ("MinigameVisibility"), and /minigame does so by hand.

MinigameMovie:setExternalWindowID(getExternalWindowIDForName("Minigame"))

function Minigame_OnVisibility(window, visible)
    MinigameWindow:setVisible(visible)
    if visible then
        MinigameMovie:activate()
    end
end

function Minigame_Toggle(window)
    Minigame_OnVisibility(window, not MinigameWindow:isVisible())
end

if Events.MinigameVisibility ~= nil then
    MinigameWindow:subscribe(Events.MinigameVisibility, "Minigame_OnVisibility")
end
-- Without the program's command handlers (a bare interface) the window
-- still opens through the movie.
if Commands.ToggleMinigame ~= nil then
    pcall(MinigameWindow.subscribe, MinigameWindow, Commands.ToggleMinigame, "Minigame_Toggle")
end
