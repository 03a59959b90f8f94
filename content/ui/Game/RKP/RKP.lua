-- The ring keypad window: its external window shows the "RKP" window of the
-- game, which plays the keypad movie filled with the player's known
-- addresses; the game opens it ("RKPVisibility") and the movie closes it.

RKPMovie:setExternalWindowID(getExternalWindowIDForName("RKP"))

function RKP_OnVisibility(window, visible)
    RKPWindow:setVisible(visible)
    if visible then
        RKPMovie:activate()
    end
end

if Events.RKPVisibility ~= nil then
    RKPWindow:subscribe(Events.RKPVisibility, "RKP_OnVisibility")
end
