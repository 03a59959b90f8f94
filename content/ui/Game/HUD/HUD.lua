-- The heads-up display. The player's and the target's frames are redrawn
-- from the unit functions whenever a unit event says something changed;
-- the target frame is hidden while there is no target.

-- The action bar shows its first page until the character picks another.
HUDActionBarPage = HUDActionBarPage or 1

local frames = {
    [Unit.Player] = {frame = PlayerFrame, name = PlayerName, level = PlayerLevel,
                     health = PlayerHealth, healthText = PlayerHealthText, hideWhenUnbound = false},
    [Unit.Target] = {frame = TargetFrame, name = TargetName, level = TargetLevel,
                     health = TargetHealth, healthText = TargetHealthText, hideWhenUnbound = true},
}

-- "Health 80 / 100" and the bar's share; dashes until the server has sent
-- the stat.
local function healthOf(unit)
    local health = getUnitStat(unit, Stat.Health)
    if health.current == nil then
        return "Health - / -", 0
    end
    local share = 0
    if health.max > 0 then
        share = math.max(0, math.min(1, health.current / health.max))
    end
    return string.format("Health %d / %d", health.current, health.max), share
end

function HUD_ShowUnit(unit)
    local parts = frames[unit]
    if parts == nil then
        return
    end
    local bound = unitExists(unit)
    parts.frame:setVisible(bound or not parts.hideWhenUnbound)
    local level = unitLevel(unit)
    parts.name:setText(unitName(unit))
    parts.level:setText(level >= 0 and tostring(level) or "")
    local text, share = "", 0
    if bound then
        text, share = healthOf(unit)
    end
    parts.healthText:setText(text)
    parts.health:setProgress(share)
    HUD_ShowPortrait(unit, bound)
end

-- A live face portrait beside each frame while its unit is bound and has a body to film.
local portraits = {
    [Unit.Player] = {image = PlayerPortraitImage, imageset = "PlayerPortrait"},
    [Unit.Target] = {image = TargetPortraitImage, imageset = "TargetPortrait"},
}
local portraitFace, portraitLive, portraitSize = 1, 1, 64

function HUD_ShowPortrait(unit, bound)
    local portrait = portraits[unit]
    if portrait == nil or portrait.image == nil then
        return
    end
    -- A unit with nothing to film (a console, a keypad) shows no portrait.
    local drawn = false
    if bound then
        drawn = createCharacterPortrait(portrait.imageset, "Face", unit, portraitFace, portraitLive, portraitSize,
                                        portraitSize)
    else
        releaseCharacterPortrait(portrait.imageset, "Face")
    end
    portrait.image:setVisible(bound and drawn)
end

-- The cover the target has against the player: the height of the cover
-- that shields it, looked up again once it has moved.
local coverNames = {[0] = "Low cover", [1] = "Mid cover", [2] = "High cover", [3] = "Full cover"}

function HUD_ShowCover()
    if not unitExists(Unit.Target) then
        TargetCover:setText("")
        return
    end
    updateCover(Unit.Target)
    TargetCover:setText(coverNames[getUnitCoverHeight(Unit.Target, Unit.Player)] or "No cover")
end

-- Units move between unit events: the cover is read again a few times a
-- second while the target frame shows.
local coverInterval = 0.3
local coverWait = 0
function HUD_CoverTick(window, updated, seconds)
    coverWait = coverWait - (seconds or 0)
    if coverWait > 0 then
        return
    end
    coverWait = coverInterval
    HUD_ShowCover()
end
TargetFrame:subscribe("Updated", "HUD_CoverTick")

-- Both frames are redrawn on every unit event: a name that arrived after its
-- unit was bound has no event of its own.
local function showAll()
    HUD_ShowUnit(Unit.Player)
    HUD_ShowUnit(Unit.Target)
    HUD_ShowCover()
end

function HUD_OnUnitEvent(window) showAll() end

-- Stat and level events come once for each unit bound to their entity.
local events = {"ModuleLoaded", "PlayerCreated", "TargetChanged", "StatUpdated", "LevelChanged"}

-- An event the interface does not publish (a host without game events) is
-- left out, so the frames still show what they can.
for _, name in ipairs(events) do
    if Events[name] ~= nil then
        HUD:subscribe(Events[name], "HUD_OnUnitEvent")
    end
end
showAll()
