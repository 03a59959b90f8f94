-- Checks of the start-up screens' script functions. Each function returns
-- the texts of its failed checks, joined; the empty string when all pass.
local check, contains, count, run = TestPrelude.check, TestPrelude.contains, TestPrelude.count, TestPrelude.run
local checkArgumentErrors = TestPrelude.checkArgumentErrors

function WithoutAccount()
    return run(function()
        check(getCharacterCount() == 0, "count")
        check(count(getCharacterInfo(1)) == 0, "info")
        check(getWorldCount() == 0, "worlds")
        check(count(getWorldInfo(1)) == 0, "world info")
        selectCharacter(1) deleteCharacter(1) playCharacter(1)
    end)
end

function BadArguments()
    return run(function()
        local cases = {
            {"accountLogin", function() accountLogin("a", "b") end},
            {"accountLogin", function() accountLogin("a", "b", "c", "d") end},
            {"selectServer", function() selectServer({}) end},
            {"getWorldInfo", function() getWorldInfo("x") end},
            {"getCharacterInfo", function() getCharacterInfo() end},
            {"deleteCharacter", function() deleteCharacter(1, 2) end},
            {"playCharacter", function() playCharacter(true) end},
            {"getCharacterCount", function() getCharacterCount(1) end},
        }
        checkArgumentErrors(cases)
    end)
end

function WorldList()
    return run(function()
        check(getWorldCount() == 2, "count " .. getWorldCount())
        local first = getWorldInfo(1)
        check(first.name == "Alpha" and first.fullness == 3 and first.busy == 1, "first")
        local second = getWorldInfo(2)
        check(second.name == "Beta" and second.fullness == 7 and second.busy == 0, "second lacks Busy")
        check(count(getWorldInfo(0)) == 0 and count(getWorldInfo(3)) == 0, "outside the list")
    end)
end

function CharacterList()
    return run(function()
        check(getCharacterCount() == 2, "count")
        local ann = getCharacterInfo(1)
        check(ann.name == "Ann" and ann.extraName == "the Bold" and ann.level == 12 and ann.alignment == 1, "fields")
        check(ann.playable == 1 and getCharacterInfo(2).playable == 0, "playable")
        check(type(ann.tintSkin) == "number" and ann.tintSkin < 0, "tint has full alpha")
        check(count(getCharacterInfo(0)) == 0 and count(getCharacterInfo(3)) == 0, "outside the list")
    end)
end

function Options()
    return run(function()
        check(getOptionGroupCount() == 1 and getOptionCount(1) == 3, "counts")
        check(getOptionCount(0) == 0 and getOptionCount(2) == 0, "count outside")
        local group = getOptionGroupInfo(1)
        check(group.name == "video" and group.text == "Video" and group.tooltip == "How it looks", "group")
        check(count(getOptionGroupInfo(2)) == 0, "group outside")

        local bloom = getOptionInfo(1, 1)
        check(bloom.name == "bloom" and bloom.type == OptionType.Boolean and bloom.value == false
              and bloom.changePending == false, "bloom")
        local range = getOptionInfo("video", "range")
        check(range.type == OptionType.Float and range.min == 1 and range.max == 10 and range.value == 5, "range")
        local quality = getOptionInfo(1, 3)
        check(quality.type == OptionType.Enum and #quality.possibleValues == 2
              and quality.possibleValues[2].text == "High" and quality.possibleValues[2].value == 3, "quality")
        check(count(getOptionInfo(1, 4)) == 0 and count(getOptionInfo("video", "none")) == 0, "option outside")

        proposeOptionBool(1, 1, true)
        proposeOptionFloat("video", "range", 50)
        proposeOptionEnum(1, 3, 2) -- not a possible value
        proposeOptionBool("video", "range", true) -- another type: ignored
        check(getOptionInfo(1, 1).proposedValue == true, "bool proposed")
        check(getOptionInfo(1, 2).proposedValue == 10, "float clamped")
        check(getOptionInfo(1, 3).proposedValue == 3, "enum refused")
        check(getPendingOptionsCount() == 2, "pending " .. getPendingOptionsCount())

        proposeOptionEnum("video", "quality", 1)
        check(getOptionInfo(1, 3).value == 3, "waits for apply shows the applied value")
        acceptChange("video", "quality")
        check(getOptionInfo(1, 3).value == 1 and getPendingOptionsCount() == 2, "accepted one")

        revertAllChanges()
        check(getPendingOptionsCount() == 0 and getOptionInfo(1, 1).proposedValue == false, "reverted")
        proposeOptionBool(1, 1, true)
        acceptAllChanges()
        check(getPendingOptionsCount() == 0 and getOptionInfo(1, 1).value == true, "all accepted")
        proposeAllDefaults()
        check(getOptionInfo(1, 1).proposedValue == false and getPendingOptionsCount() == 2, "defaults proposed")

        checkArgumentErrors({
            {"proposeOptionBool", function() proposeOptionBool(1, 1) end},
            {"proposeOptionEnum", function() proposeOptionEnum("video", {}, 1) end},
            {"getOptionInfo", function() getOptionInfo(1) end},
            {"acceptChange", function() acceptChange(1, {}) end},
        })
    end)
end

function Bindings()
    return run(function()
        -- A fixed action (not rebindable) is neither listed nor found by name.
        check(getBindingGroupCount() == 1 and getBindingCount(1) == 2, "counts " .. getBindingCount(1))
        check(getBindingCount(0) == 0 and count(getBindingGroupInfo(0)) == 0, "group outside")
        local group = getBindingGroupInfo(1)
        check(group.name == "move" and group.text == "Moving", "group")
        local forward = getBindingInfo(1, 1)
        check(forward.name == "Forward" and forward.tooltip == "Walk" and forward.repeatable == true
              and forward.enabled == true and forward.repeatRate == 0.5 and forward.repeatDelay == 0.25
              and forward.changePending == false, "action info")
        check(count(getBindingInfo(1, 3)) == 0 and count(getBindingKey("Zoom", 1)) == 0, "action outside")

        local w = getBindingKey("Forward", 1)
        check(w.vkeyText == "W" and w.key ~= 0 and w.control == false, "current bind " .. tostring(w.vkeyText))
        check(count(getBindingKey("Forward", 3)) == 0 and count(getBindingKey("None", 1)) == 0, "no such bind")

        clearBindingKey("Forward", 1)
        check(getProposedBindingKey("Forward", 1).key == 0 and getBindingKey("Forward", 1).key == w.key, "cleared")
        check(getBindingInfo(1, 1).changePending == true and getPendingBindingsCount() == 1, "pending")

        proposeBindingKey("Jump", 1, w.key, true, false, true)
        local jump = getProposedBindingKey("Jump", 1)
        check(jump.control == true and jump.alt == false and jump.shift == true, "modifiers")
        check(contains(jump.vkeyText, "CTRL + SHIFT + W"), "text " .. tostring(jump.vkeyText))
        check(count(getBindingConflict()) == 0, "no conflict yet")

        proposeBindingKey("Forward", 2, w.key, true, false, true)
        local conflict = getBindingConflict()
        check(conflict.bindingName1 == "Jump" and conflict.bindingName2 == "Forward"
              and conflict.vkey == jump.vkeyText, "conflict " .. tostring(conflict.bindingName1))

        revertAllChanges()
        check(getPendingBindingsCount() == 0 and getPendingOptionsCount() == 0, "reverted")
        clearAllBindingKey("Jump")
        check(getProposedBindingKey("Jump", 1).key == 0 and getBindingKey("Jump", 1).vkeyText == "SPACE", "clear all")
        proposeBindingKey("Jump", 2, w.key, false, true, false)
        acceptAllChanges()
        check(getBindingKey("Jump", 1).key == 0 and getBindingKey("Jump", 2).alt == true
              and getPendingBindingsCount() == 0, "accepted")

        suspendAllBindings()
        resumeAllBindings()
        checkArgumentErrors({
            {"proposeBindingKey", function() proposeBindingKey("Jump", 1, 1, true, false) end},
            {"getBindingKey", function() getBindingKey("Jump") end},
            {"clearAllBindingKey", function() clearAllBindingKey({}) end},
        })
    end)
end

function ActionBar()
    return run(function()
        check(getNumberOfActions() == 200 and getUnusedAction() == 1, "empty bar")
        setActionToAbility(5, 77)
        local info = getActionInfo(5)
        check(info.id == 5 and info.subId == 77 and info.type == ActionType.Ability and info.quantity == -1,
              "ability action")
        check(count(getActionInfo(0)) == 0 and count(getActionInfo(201)) == 0 and count(getActionInfo(6)) == 0,
              "outside or empty")
        setActionToAction(4, 5)
        check(getActionInfo(4).subId == 77 and getActionInfo(5).subId == 77, "copied")
        clearAction(4)
        check(count(getActionInfo(4)) == 0, "cleared")
        setActionToMacro(4, 1)
        check(count(getActionInfo(4)) == 0, "no macros")
        setActionToAbility(6, 999)
        check(count(getActionInfo(6)) == 0, "an ability the player does not know stays off the bar")
        setActionToAbility(0, 1) setActionToAbility(201, 1)
        for slot = 1, 200 do setActionToAbility(slot, slot) end
        check(getUnusedAction() == -1, "full bar " .. getUnusedAction())
        clearAction(1)
        check(getUnusedAction() == 1, "only slot 1 empty")
        useAction(2, true) useAction(0, false)
        checkArgumentErrors({
            {"getActionInfo", function() getActionInfo() end},
            {"useAction", function() useAction("x", true) end},
            {"setActionToAction", function() setActionToAction(1) end},
        })
    end)
end

function NoAbilities()
    return run(function()
        check(count(getAbilityList()) == 0 and count(getAbilityInfoByName("A1")) == 0, "no abilities")
        check(count(getAbilityCooldown(3)) == 0 and getTrainingTreeCount() == 0, "no cooldowns, no trees")
        check(count(getTrainableList(1)) == 0 and count(getTrainableInfo(7)) == 0, "no offer")
        useAbility(3, Unit.Player) buyTrainable(7) dragAbility(3)
    end)
end

function Abilities()
    return run(function()
        local list = getAbilityList()
        check(#list == 200 and list[1] == 1 and list[200] == 200, "the known ids in order")
        local info = getAbilityInfoByName("A3")
        check(info.id == 3 and info.name == "A3" and info.coolDownSec == 4 and info.hostile == true
              and info.isWeaponAbility == false, "the record by name")
        check(count(getAbilityInfoByName("a3")) == 0, "names are exact")
        check(count(getAbilityInfo(77777)) == 0, "not cached: empty")
        local cooldown = getAbilityCooldown(3)
        check(cooldown.remainingCooldown == 1.5 and cooldown.totalCooldown == 4, "cooldown")
        check(getAbilityCooldown(4).remainingCooldown == 0, "none running")
        check(count(getAbilityCooldown(999)) == 0, "not known: empty")
        useAbility(3, Unit.Player) useAbilityByName("A4", Unit.Player)
        check(getTrainingTreeCount() == 1 and count(getTrainingTreeInfo(1)) == 0, "one tree, no details")
        local tree = getTrainableList(1)
        check(#tree == 2 and tree[1] == 7 and tree[2] == 300, "the tree")
        check(count(getTrainableList(0)) == 0 and count(getTrainableList(2)) == 0, "outside")
        local known = getTrainableInfo(7)
        check(known.haveIt == true and known.trainable == false, "known: not trainable")
        local offer = getTrainableInfo(300)
        check(offer.name == "Lunge" and offer.trainingCost == 12 and offer.haveIt == false and offer.trainable == true,
              "offered")
        check(count(getTrainableInfo(8)) == 0, "not offered")
        buyTrainable(300) buyTrainable(5.9)
        checkArgumentErrors({
            {"getAbilityInfo", function() getAbilityInfo("x") end},
            {"useAbility", function() useAbility(3) end},
        })
    end)
end
