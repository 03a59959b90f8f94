-- The ring keypad window: its external window shows the "RKP" window of the
-- game, which plays the keypad movie; the game opens it ("RKPVisibility")
-- with the player's known addresses written into the movie. This is the
-- movie's stage: it lists those addresses, and dialling or closing sends
-- the movie's own commands ("dialArcwayAddress", "closewindow").
local function W(name) return _G[name] end

RKPMovie:setExternalWindowID(getExternalWindowIDForName("RKP"))
RKPAddresses = {}

-- The glyphs and name of one "address<i>" value (an XML element whose
-- name attribute is escaped).
local function parseAddress(text)
    local glyphs = {}
    for i = 0, 5 do
        glyphs[i + 1] = tonumber(string.match(text, ' g' .. i .. '="(%-?%d+)"')) or 0
    end
    local name = string.match(text, ' name="([^"]*)"') or ""
    name = name:gsub("&quot;", '"'):gsub("&apos;", "'"):gsub("&lt;", "<"):gsub("&gt;", ">"):gsub("&amp;", "&")
    return glyphs, name
end

function RKP_Fill()
    local list = W("RKPWindow/List")
    list:resetList()
    RKPAddresses = {}
    local origin = getMovieVariable("RKP", "_root.pointOfOrigin.value")
    -- The glyph the movie adds after the six of the chosen address.
    W("RKPWindow/Origin"):setText("Pick where to go and press Dial. This ring's own glyph, " .. origin ..
        ", ends every address dialled from here (its point of origin).")
    local count = tonumber(getMovieVariable("RKP", "_root.knownGateCount.value")) or 0
    for i = 0, count - 1 do
        local glyphs, name = parseAddress(getMovieVariable("RKP", "address" .. i))
        RKPAddresses[#RKPAddresses + 1] = glyphs
        local item = CEGUI.createListboxTextItem(name .. "  " .. table.concat(glyphs, "-"), #RKPAddresses)
        item:setSelectionBrushImage("TaharezLook/MultiListSelectionBrush")
        list:addItem(item)
    end
end

function RKP_OnVisibility(window, visible)
    RKPWindow:setVisible(visible)
    setRKPActive(visible)
    if visible then
        RKP_Fill()
        RKPMovie:activate()
    end
end

function RKP_Dial()
    local item = W("RKPWindow/List"):getFirstSelectedItem()
    local glyphs = item ~= nil and RKPAddresses[item:getID()] or nil
    if glyphs == nil then
        return
    end
    local origin = getMovieVariable("RKP", "_root.pointOfOrigin.value")
    sendMovieCommand("RKP", "dialArcwayAddress", table.concat(glyphs, " ") .. " " .. origin)
    sendMovieCommand("RKP", "closewindow", "")
end

function RKP_Close()
    if not sendMovieCommand("RKP", "closewindow", "") then
        RKPWindow:hide()
        setRKPActive(false)
    end
end

-- The ring the player dialled stays open a while: the seconds left to walk
-- through it, counted down on the screen until it closes.
local RingWatching = false
function RKP_OnRingFrame(window)
    local left = getRingTimeRemaining()
    if left > 0 then
        RingCountdown:setText(string.format("The ring is open: %d s left to walk through it", math.ceil(left)))
        RingCountdown:show()
    else
        RingCountdown:hide()
        if RingWatching then RKPModule:unsubscribe("Updated") end
        RingWatching = false
    end
end

-- A passage starts and ends as an effect on the player.
function RKP_OnEffects(window)
    if not RingWatching and getRingTimeRemaining() > 0 then
        RKPModule:subscribe("Updated", "RKP_OnRingFrame")
        RingWatching = true
    end
    RKP_OnRingFrame(window)
end

-- Hidden by Escape as by the movie: the keypad is no longer in use.
function RKP_OnHidden(window)
    if isRKPActive() then setRKPActive(false) end
end

if Events.RKPVisibility ~= nil then
    RKPWindow:subscribe(Events.RKPVisibility, "RKP_OnVisibility")
end
if Events.UnitEffectsUpdate ~= nil then
    RKPModule:subscribe(Events.UnitEffectsUpdate, "RKP_OnEffects")
end
W("RKPWindow/Dial"):subscribe("Clicked", "RKP_Dial")
W("RKPWindow/Close"):subscribe("Clicked", "RKP_Close")
RKPWindow:subscribe("CloseClicked", "RKP_Close")
RKPWindow:subscribe("Hidden", "RKP_OnHidden")
