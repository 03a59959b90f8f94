-- Checks of the character-creation script functions. Each function returns
-- the texts of its failed checks, joined; the empty string when all pass.
local check, run, checkArgumentErrors = TestPrelude.check, TestPrelude.run, TestPrelude.checkArgumentErrors
local function isWhite(c) return c:getRed() == 1 and c:getGreen() == 1 and c:getBlue() == 1 and c:getAlpha() == 1 end

function WithoutAccount()
    return run(function()
        startCharacterCreation() selectGender(1) selectAlignment(1) selectArchetype(1)
        selectVisualChoice(1, 1) selectSkinTint(1) randomizeCreation() rotateCreation(2) toggleZoomCreation()
        createCharacter("Nova", "")
        check(getVisualGroupCount() == 0, "group count")
        check(getVisualChoiceCount(1) == 0, "choice count")
        check(getVisualChoice(99) == 0, "choice without an account is 0")
        check(getVisualGroupText(1) == "", "group text")
        check(getSkinTintCount() == 1, "tint count is 1, not 0")
        check(isWhite(getSkinTint(1)), "tint 1 is white")
        check(getSelectedSkinTint() == 1, "selected tint")
    end)
end

function BadArguments()
    return run(function()
        local cases = {
            {"startCharacterCreation", function() startCharacterCreation(1) end},
            {"selectGender", function() selectGender("male") end},
            {"selectAlignment", function() selectAlignment() end},
            {"selectArchetype", function() selectArchetype({}) end},
            {"getVisualGroupCount", function() getVisualGroupCount(1) end},
            {"getVisualChoiceCount", function() getVisualChoiceCount() end},
            {"getVisualChoice", function() getVisualChoice(true) end},
            {"getVisualGroupText", function() getVisualGroupText("1x") end},
            {"selectVisualChoice", function() selectVisualChoice(1) end},
            {"getSkinTintCount", function() getSkinTintCount(1) end},
            {"getSkinTint", function() getSkinTint() end},
            {"selectSkinTint", function() selectSkinTint(1, 2) end},
            {"getSelectedSkinTint", function() getSelectedSkinTint(nil, 1) end},
            {"createCharacter", function() createCharacter("Nova") end},
            {"createCharacter", function() createCharacter({}, "") end},
            {"randomizeCreation", function() randomizeCreation(1) end},
            {"rotateCreation", function() rotateCreation("left") end},
            {"toggleZoomCreation", function() toggleZoomCreation(true) end},
        }
        checkArgumentErrors(cases)
    end)
end

function Choices()
    return run(function()
        startCharacterCreation()
        selectAlignment(CharCreate.AlignmentPraxis) selectArchetype(CharCreate.ArchetypeSoldier)
        selectGender(CharCreate.GenderMale)
        check(getVisualGroupCount() == 2, "groups " .. getVisualGroupCount())
        check(getVisualGroupText(1) == "Hair" and getVisualGroupText(2) == "Face", "group texts")
        check(getVisualGroupText(0) == "" and getVisualGroupText(3) == "", "group text outside")
        check(getVisualChoiceCount(1) == 3 and getVisualChoiceCount(2) == 2, "choice counts")
        check(getVisualChoiceCount(0) == 0 and getVisualChoiceCount(3) == 0, "choice count outside")
        check(getVisualChoice(1) == 1, "first choice right after start")
        check(getVisualChoice(99) == 1, "group 99 answers 1 with an account")
        selectVisualChoice(1, 3)
        check(getVisualChoice(1) == 3, "choice 3 taken")
        selectVisualChoice(1, 4) selectVisualChoice(1, 0) selectVisualChoice(9, 1)
        check(getVisualChoice(1) == 3, "choices outside ignored")

        check(getSkinTintCount() == 2, "tints")
        check(getSelectedSkinTint() == 1, "tint 1 after start")
        check(isWhite(getSkinTint(1)), "tint 1 from 255,255,255")
        local second = getSkinTint(2)
        check(second:getRed() < 1 and second:getRed() > second:getGreen() and second:getGreen() > second:getBlue() and second:getAlpha() == 1, "tint 2")
        check(isWhite(getSkinTint(0)) and isWhite(getSkinTint(3)), "tints outside are white")
        selectSkinTint(2)
        check(getSelectedSkinTint() == 2, "tint 2 taken")
        selectSkinTint(0) selectSkinTint(getSkinTintCount() + 1)
        check(getSelectedSkinTint() == 2, "tints outside change nothing")

        -- Another gender: its own groups; a combination not offered falls back.
        selectGender(CharCreate.GenderFemale)
        check(getVisualGroupCount() == 1 and getVisualChoiceCount(1) == 4, "female groups")
        selectGender(CharCreate.GenderOther)
        check(getVisualGroupCount() == 2, "an unoffered gender falls back to the first offered")
        randomizeCreation()
        check(getVisualChoice(1) >= 1 and getVisualChoice(1) <= 3, "random choice in range")
        rotateCreation(-3) toggleZoomCreation() toggleZoomCreation()
        startCharacterCreation()
        check(getSelectedSkinTint() == 1, "restart clears the tint")
    end)
end
