-- Checks of the unit, cover and effect functions. Each function returns the
-- texts of its failed checks, joined; the empty string when all pass.
local check, count, run = TestPrelude.check, TestPrelude.count, TestPrelude.run
local checkArgumentErrors = TestPrelude.checkArgumentErrors
local function near(a, b) return type(a) == "number" and math.abs(a - b) < 1e-5 end
local function onlyError(t)
    return count(t) == 1 and t.Error == "Could not get effect for given unit and index"
end

function Unbound()
    return run(function()
        check(unitsEqual(Unit.Target, Unit.Pet) == true, "two unbound units are equal")
        check(unitExists(Unit.Target) == false, "exists")
        check(unitName(Unit.Target) == "", "name")
        check(unitLevel(Unit.Target) == -1, "level")
        check(unitArchetype(Unit.Target) == "Unknown" and unitArchetypeId(Unit.Target) == 0, "archetype")
        local position = unitPosition(Unit.Target)
        check(position.x == 0 and position.y == 0 and position.z == 0, "position")
        check(unitOrientation(Unit.Target) == 0 and unitHeight(Unit.Target) == 0, "orientation, height")
        check(getAngleOfApproach(Unit.Player, Unit.Target) == 0, "approach")
        check(count(getUnitStat(Unit.Target, Stat.Health)) == 0, "stat")
        check(getUnitProperty(Unit.Target, Property.AmmoType) == 0, "property")
        check(updateCover(Unit.Target) == false and getCoverCount(Unit.Target) == 0, "cover")
        check(count(getCoverNode(Unit.Target, 1)) == 0, "node")
        local first, second = getCoverAngles(Unit.Target, 1, 0.5, 0.25)
        check(first == 0.5 and second == 0.25, "angles give the inputs back: " .. tostring(first) .. " " .. tostring(second))
        first, second = getCoverAngles(Unit.Target, 1)
        check(first == 0 and second == 0, "angles default to 0")
        check(getUnitCoverHeight(Unit.Player, Unit.Target) == -1, "cover height")
        check(getEffectCount(Unit.Target) == 0, "effect count")
        check(onlyError(getEffectInfo(Unit.Target, 1)), "effect info")
        cancelEffect(1)
    end)
end

function BadArguments()
    return run(function()
        local cases = {
            {"unitName", function() unitName("x") end},
            {"unitName", function() unitName() end},
            {"unitsEqual", function() unitsEqual(1) end},
            {"unitExists", function() unitExists(1, 2) end},
            {"unitPosition", function() unitPosition({}) end},
            {"getAngleOfApproach", function() getAngleOfApproach(1, nil) end},
            {"getUnitStat", function() getUnitStat(1) end},
            {"getCoverNode", function() getCoverNode(1, {}) end},
            {"getCoverAngles", function() getCoverAngles(1) end},
            {"getCoverAngles", function() getCoverAngles(1, 1, "a") end},
            {"getUnitCoverHeight", function() getUnitCoverHeight(true, 1) end},
            {"getEffectInfo", function() getEffectInfo(1) end},
            {"cancelEffect", function() cancelEffect() end},
        }
        checkArgumentErrors(cases)
    end)
end

function Bound()
    return run(function()
        check(unitExists(Unit.Target) and unitExists(Unit.Player), "exist")
        check(not unitsEqual(Unit.Target, Unit.Player) and unitsEqual(Unit.Player, Unit.Player), "equal")
        check(not unitsEqual(Unit.Target, Unit.Pet), "a bound and an unbound unit")
        check(unitName(Unit.Target) == "Training Drone" and unitName(Unit.Player) == "Nova", "names")
        check(unitLevel(Unit.Target) == 3 and unitLevel(Unit.Player) == 12, "levels")
        check(unitArchetype(Unit.Player) == "Scientist" and unitArchetypeId(Unit.Player) == 3, "player archetype")
        check(unitArchetype(Unit.Target) == "Unknown" and unitArchetypeId(Unit.Target) == 0, "a mob has none")
        local health = getUnitStat(Unit.Target, Stat.Health)
        check(health.id == Stat.Health and health.current == 80 and health.max == 100 and health.min == 0
              and health.baseCurrent == 0 and health.baseMax == 0 and health.baseMin == 0, "health")
        check(count(health) == 7, "seven fields")
        check(count(getUnitStat(Unit.Target, Stat.Focus)) == 0, "a stat the being lacks is empty, not zeros")
        check(getUnitProperty(Unit.Target, Property.AmmoType) == 9, "property")
        check(getUnitProperty(Unit.Target, Property.PVPFlag) == 0, "property never set")
        check(near(unitOrientation(Unit.Player), 0.75), "a quarter turn negative: " .. unitOrientation(Unit.Player))
        check(unitOrientation(Unit.Target) == 0, "facing ahead")
        check(near(getAngleOfApproach(Unit.Player, Unit.Target), 0.25), "A due +Y of B")
        check(near(getAngleOfApproach(Unit.Target, Unit.Player), -0.25), "B due -Y")
        check(getAngleOfApproach(Unit.Target, Unit.Target) == 0, "same place")
        local position = unitPosition(Unit.Player)
        check(position.x == 0 and position.y == 100 and position.z == 0, "position")
        check(unitHeight(Unit.Target) == 44, "cylinder height " .. unitHeight(Unit.Target))
        check(unitHeight(Unit.Player) == 0, "no pawn")
    end)
end

function Cover()
    return run(function()
        check(updateCover(Unit.Player) == true, "first lookup")
        check(updateCover(Unit.Player) == false, "not moved since")
        local n = getCoverCount(Unit.Player)
        check(n == 0, "no cover-space tree, no nodes")
        check(count(getCoverNode(Unit.Player, 0)) == 0 and count(getCoverNode(Unit.Player, n + 1)) == 0, "out of range")
        local first, second = getCoverAngles(Unit.Player, 1, 0.5, 0.25)
        check(first == 0.5 and second == 0.25, "an index outside the list gives the inputs back")
        check(getUnitCoverHeight(Unit.Player, Unit.Target) == -1, "no node shields")
        check(getUnitCoverHeight(Unit.Player, Unit.Pet) == -1, "no attacker")
    end)
end

function Effects()
    return run(function()
        check(getEffectCount(Unit.Player) == 1 and getEffectCount(Unit.Target) == 0, "counts")
        check(onlyError(getEffectInfo(Unit.Player, 0)), "index 0")
        check(onlyError(getEffectInfo(Unit.Player, 2)), "past the end")
        local effect = getEffectInfo(Unit.Player, 1)
        check(effect.Error == nil, "no error")
        check(effect.Name == "" and effect.Description == "" and effect.IconLoc == "", "texts before the definition")
        check(effect.TargetCollectionMethod == 0 and effect.Flags == 4096, "flags before the definition")
        -- Regression: an entry without its element answered Hidden true although its Flags say 4096 only.
        check(effect.Hidden == false and effect.Beneficial == false and effect.Channeled == false, "not hidden, harmful")
        check(effect.TotalTime == 12.5 and effect.TimeRemaining == 4, "times")
        check(count(effect) == 10, "ten fields")
        cancelEffect(1)
        cancelEffect(0)
        check(getEffectCount(Unit.Player) == 1, "cancelling changes nothing")
    end)
end

function EffectDefined()
    return run(function()
        local effect = getEffectInfo(Unit.Player, 1)
        check(effect.Name == "Stunned" and effect.Description == "Cannot move." and effect.IconLoc == "Icons/Stunned",
              "texts")
        check(effect.TargetCollectionMethod == TargetCollectionMethod.AERadius, "collection method")
        check(effect.Flags == 1 and effect.Beneficial == true and effect.Hidden == false, "flags " .. tostring(effect.Flags))
        check(effect.Channeled == true, "channeled")
        check(effect.TotalTime == 12.5 and effect.TimeRemaining == 4, "times")
    end)
end
