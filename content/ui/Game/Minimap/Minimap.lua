-- The minimap: the blips the map manager shows around the player, redrawn
-- whenever the minimap's content changed (the player or a blip moved, a
-- blip came or went). The player stays at the centre; blips are marks
-- coloured by their map category, the tracked missions' places diamonds.
local function W(name) return _G[name] end

MinimapBlipCount = 16

-- Colours by MapCategory: missions yellow, pings white, services green,
-- everything else red.
local function colourOf(category)
    if category == MapCategory.Mission then return "FFFFD700" end
    if category == MapCategory.Ping then return "FFFFFFFF" end
    if category == MapCategory.Service then return "FF40E040" end
    return "FFE04040"
end

local function colours(argb)
    return "tl:" .. argb .. " tr:" .. argb .. " bl:" .. argb .. " br:" .. argb
end

-- The ids of the missions the player tracks: their waypoints are the
-- places to go, marked apart from the other marks.
local function trackedMissions()
    local tracked = {}
    for index = 1, getMissionCount() do
        local mission = getMissionInfo(index)
        if mission.tracked and mission.id ~= nil then tracked[mission.id] = true end
    end
    return tracked
end

-- A diamond (UTF-8), larger than a mark, in orange.
local TrackedPlace, TrackedColour = "\226\151\134", "FFFF8C00"

function Minimap_OnUpdated(window)
    local blips = getMinimapBlips()
    local tracked = trackedMissions()
    local shown = 0
    while shown < MinimapBlipCount and blips:moveNext() do
        local blip = blips:getCurrent()
        shown = shown + 1
        local mark = W("Minimap/Blip" .. shown)
        local place = blip.category == MapCategory.Mission and blip.systemId ~= 0 and tracked[blip.systemId]
        local half = place and 12 or 8
        mark:setProperty("Area", string.format("{{%.4f,-%d},{%.4f,-%d},{%.4f,%d},{%.4f,%d}}",
            blip.x, half, blip.y, half + 2, blip.x, half, blip.y, half + 2))
        mark:setText(place and TrackedPlace or "o")
        mark:setProperty("TextColours", colours(place and TrackedColour or colourOf(blip.category)))
        mark:show()
    end
    for i = shown + 1, MinimapBlipCount do
        W("Minimap/Blip" .. i):hide()
    end
end

-- The player's arrow points where the player faces, north up, in eighths
-- of a turn (arrows of the default font, UTF-8): north, north-east, east, ...
local HeadingArrows = { "\226\172\134", "\226\172\136", "\226\158\161", "\226\172\138",
                        "\226\172\135", "\226\172\139", "\226\172\133", "\226\172\137" }
local shownHeading = nil

function Minimap_OnFrame(window)
    local heading = math.floor(unitOrientation(Unit.Player) * 8 + 0.5) % 8 + 1
    if heading ~= shownHeading then
        shownHeading = heading
        W("Minimap/Player"):setText(HeadingArrows[heading])
    end
end

-- The map window's material shows the minimap's terrain around the player.
registerMinimapMaterial("Minimap")

Minimap:subscribe("Updated", "Minimap_OnFrame")
if Events.MinimapUpdated ~= nil then
    Minimap:subscribe(Events.MinimapUpdated, "Minimap_OnUpdated")
end
