-- The minimap: the blips the map manager shows around the player, redrawn
-- whenever the minimap's content changed (the player or a blip moved, a
-- blip came or went). The player stays at the centre; blips are marks
-- coloured by their map category.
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

function Minimap_OnUpdated(window)
    local blips = getMinimapBlips()
    local shown = 0
    while shown < MinimapBlipCount and blips:moveNext() do
        local blip = blips:getCurrent()
        shown = shown + 1
        local mark = W("Minimap/Blip" .. shown)
        mark:setProperty("Area", string.format("{{%.4f,-8},{%.4f,-10},{%.4f,8},{%.4f,10}}",
            blip.x, blip.y, blip.x, blip.y))
        mark:setProperty("TextColours", colours(colourOf(blip.category)))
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
