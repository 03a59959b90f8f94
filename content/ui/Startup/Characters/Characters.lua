-- Character selection, deletion (after a confirmation) and creation. The
-- list is refilled whenever the server sends the account's characters; a
-- new list also ends a creation that the server accepted.
local function W(name) return _G[name] end

local AlignmentNames = { [1] = "Praxis", [2] = "ARU" }
-- Names by value from the script's CharCreate table.
local function namesOf(prefix, names)
    local byValue = {}
    for _, name in ipairs(names) do
        local value = CharCreate[prefix .. name]
        if value ~= nil then byValue[value] = name end
    end
    return byValue
end
local ArchetypeNames = namesOf("Archetype", { "Soldier", "Commando", "Scientist", "Archeologist", "Velun",
                                              "Serathi", "Dremmar", "Drovar" })
local GenderNames = namesOf("Gender", { "Male", "Female", "Other" })

-- The name of the character played last: selected again when the list
-- comes back (after a log-off the interface is built anew).
CharactersLastPlayed = CharactersLastPlayed or ""

-- The name of the character taken as the choice since this interface was
-- built: a refill that highlights it again asks for nothing more.
CharactersChosen = nil

-- Seconds the server has to answer a delete before the screen gives up.
CharactersDeleteSeconds = 10

local function nameOr(names, value) return names[value] or ("#" .. tostring(value)) end
local function trimmed(text) return (string.gsub(text, "^%s*(.-)%s*$", "%1")) end
local function setStatus(text) W("Characters/Status"):setText(text) end

-- The list.

local function selectedCharacter()
    local item = W("Characters/List"):getFirstSelectedItem()
    if item == nil then return nil end
    return item:getID()
end

-- Refilling highlights the line to play and takes it as the choice, as the
-- player's click does: its preview shows and Play plays it. (Once a play is
-- requested the account asks the server for no more looks.)
function Characters_Fill()
    local list = W("Characters/List")
    local keep = selectedCharacter()
    CharactersFilling = true
    list:resetList()
    local count = getCharacterCount()
    for character = 1, count do
        local info = getCharacterInfo(character)
        local text = info.name or "?"
        if info.extraName ~= nil and info.extraName ~= "" then text = text .. " " .. info.extraName end
        -- What the server leaves unknown (0) is left out.
        local parts = { "level " .. tostring(info.level or 0) }
        if ArchetypeNames[info.archetype] ~= nil then parts[#parts + 1] = ArchetypeNames[info.archetype] end
        if AlignmentNames[info.alignment] ~= nil then parts[#parts + 1] = AlignmentNames[info.alignment] end
        text = string.format("%s  (%s)", text, table.concat(parts, ", "))
        if info.playable == 0 then text = text .. "  [cannot be played]" end
        local item = CEGUI.createListboxTextItem(text, character)
        item:setSelectionBrushImage("TaharezLook/MultiListSelectionBrush")
        list:addItem(item)
        if CharactersCreated ~= nil then
            -- The character just made is the one to play.
            if info.name == CharactersCreated then list:setItemSelectState(item, true) end
        elseif character == keep or (keep == nil and info.name == CharactersLastPlayed) then
            list:setItemSelectState(item, true)
        end
    end
    if list:getFirstSelectedItem() == nil and list:getItemCount() > 0 then
        list:setItemSelectState(list:getListboxItemFromIndex(0), true)
    end
    CharactersFilling = false
    local chosen = selectedCharacter()
    if chosen ~= nil and getCharacterInfo(chosen).name ~= CharactersChosen then
        CharactersChosen = getCharacterInfo(chosen).name
        selectCharacter(chosen)
    end
    CharactersCreated = nil
    Characters_StopDeleteWait()
    setStatus(count == 0 and "No characters yet: press New to make one." or "")
end

function Characters_OnListUpdate()
    Characters_Fill()
    StartupShow("CharacterSelectWindow")
end

function Characters_OnSelectionChanged()
    if CharactersFilling then return end
    local character = selectedCharacter()
    if character ~= nil then
        -- What the line said was about the choice before.
        if CharactersDeleteWaited == nil then setStatus("") end
        CharactersChosen = getCharacterInfo(character).name
        selectCharacter(character)
    end
end

function Characters_Play()
    local character = selectedCharacter()
    if character == nil then setStatus("Choose a character first.") return end
    if getCharacterInfo(character).playable == 0 then setStatus("This character cannot be played.") return end
    setStatus("Entering the world...")
    CharactersLastPlayed = getCharacterInfo(character).name or ""
    playCharacter(character)
end

function Characters_AskDelete()
    local character = selectedCharacter()
    if character == nil then setStatus("Choose a character first.") return end
    CharactersDeleting = character
    W("CharacterDelete/Text"):setText("Delete " .. (getCharacterInfo(character).name or "?") ..
                                      "? This cannot be undone.")
    CharacterDeleteWindow:show()
    -- Nothing behind the question can be used until it is answered.
    CharacterDeleteWindow:setModalState(true)
    CharacterDeleteWindow:activate()
end

-- However the question goes (its buttons, Escape), it stops being modal.
function Characters_OnDeleteHidden()
    CharacterDeleteWindow:setModalState(false)
    CharactersDeleting = nil
end

-- The new list ends the wait; without one the screen says so after a bound.
function Characters_StopDeleteWait()
    if CharactersDeleteWaited ~= nil then
        CharactersDeleteWaited = nil
        W("Characters/Status"):unsubscribe("Updated")
    end
end

function Characters_DeleteTick(window, updated, seconds)
    if CharactersDeleteWaited == nil then return end
    CharactersDeleteWaited = CharactersDeleteWaited + seconds
    if CharactersDeleteWaited >= CharactersDeleteSeconds then
        Characters_StopDeleteWait()
        setStatus("The server did not answer: the character was not deleted. Try again later.")
    end
end

function Characters_ConfirmDelete()
    local character = CharactersDeleting
    CharacterDeleteWindow:hide()
    if character ~= nil then
        deleteCharacter(character)
        setStatus("Deleting...")
        Characters_StopDeleteWait()
        CharactersDeleteWaited = 0
        W("Characters/Status"):subscribe("Updated", "Characters_DeleteTick")
    end
end

function Characters_CancelDelete()
    CharacterDeleteWindow:hide()
end

function Characters_ShowOptions()
    if OptionsWindow ~= nil then OptionsWindow:show() OptionsWindow:activate() end
end

function Characters_ShowKeyBindings()
    if KeyBindingsWindow ~= nil then KeyBindingsWindow:show() KeyBindingsWindow:activate() end
end

W("Characters/Back"):setVisible(disconnect ~= nil)
if disconnect == nil then W("Characters/Play"):setProperty("Area", "{{0,10},{1,-120},{1,-10},{1,-90}}") end

-- After a log-off the interface is rebuilt while the account is still
-- signed in: its characters are shown at once.
function Characters_FirstUpdate()
    CharacterSelectWindow:unsubscribe("Updated")
    if getCharacterCount() > 0 then Characters_OnListUpdate() end
end

-- Creation.

Creation = { alignment = 0, archetype = 0, gender = 0, tint = 1 }

-- The choice buttons step through what the creation data offers for the
-- current body; a button with one value has nothing else to offer, and says so.
local Choices = {
    alignment = { button = "Creation/Alignment", label = "Alignment", names = AlignmentNames },
    archetype = { button = "Creation/Archetype", label = "Archetype", names = ArchetypeNames },
    gender = { button = "Creation/Gender", label = "Gender", names = GenderNames },
}

-- The error line says what is wrong until it no longer is: an error of a
-- kind ("name", "part", "failed") goes when what it is about changes.
local function setError(text, kind)
    W("Creation/Error"):setText(text)
    Creation.error = kind
end
local function clearError(...)
    for _, kind in ipairs({ ... }) do
        if Creation.error == kind then setError("", nil) end
    end
end

function Creation_Refresh()
    for kind, choice in pairs(Choices) do
        local only = getCreationChoiceCount(kind) <= 1
        local text = choice.label .. ": " .. nameOr(choice.names, Creation[kind])
        W(choice.button):setText(only and (text .. " (the only choice)") or text)
        W(choice.button):setEnabled(not only)
    end
    local tints = getSkinTintCount()
    W("Creation/Tint"):setEnabled(tints > 1)
    W("Creation/Tint"):setText(tints > 0 and string.format("Skin tint %d of %d", getSelectedSkinTint(), tints)
                               or "No skin tints")
    local list = W("Creation/Groups")
    local item = list:getFirstSelectedItem()
    local keep = item ~= nil and item:getID() or 1
    list:resetList()
    for group = 1, getVisualGroupCount() do
        local text = string.format("%s: %d of %d", getVisualGroupText(group), getVisualChoice(group),
                                   getVisualChoiceCount(group))
        local entry = CEGUI.createListboxTextItem(text, group)
        entry:setSelectionBrushImage("TaharezLook/MultiListSelectionBrush")
        list:addItem(entry)
        if group == keep then list:setItemSelectState(entry, true) end
    end
end

function Creation_Open()
    Creation = { alignment = 0, archetype = 0, gender = 0, tint = 1 }
    setError("", nil)
    W("Creation/Name"):setText("")
    startCharacterCreation()
    StartupShow("CharacterCreateWindow")
    W("Creation/Name"):activate()
    Creation_Refresh()
end

function Creation_OnBody(window, alignment, archetype, gender, tint)
    Creation.alignment, Creation.archetype, Creation.gender = alignment, archetype, gender
    Creation_Refresh()
end

function Creation_NextAlignment() selectNextCreationChoice("alignment") end
function Creation_NextArchetype() selectNextCreationChoice("archetype") end
function Creation_NextGender() selectNextCreationChoice("gender") end

function Creation_OnNameChanged() clearError("name", "failed") end
function Creation_OnGroupChosen() clearError("part") end

local function stepChoice(step)
    local item = W("Creation/Groups"):getFirstSelectedItem()
    if item == nil then setError("Choose a part of the look first.", "part") return end
    local group = item:getID()
    local count = getVisualChoiceCount(group)
    if count == 0 then return end
    selectVisualChoice(group, (getVisualChoice(group) - 1 + step) % count + 1)
    clearError("part")
    Creation_Refresh()
end
function Creation_PreviousChoice() stepChoice(-1) end
function Creation_NextChoice() stepChoice(1) end

function Creation_NextTint()
    if getSkinTintCount() < 1 then return end
    selectSkinTint(getSelectedSkinTint() % getSkinTintCount() + 1)
    Creation_Refresh()
end
function Creation_Random() randomizeCreation() Creation_Refresh() end
function Creation_TurnLeft() rotateCreation(-1) end
function Creation_TurnRight() rotateCreation(1) end
function Creation_Zoom() toggleZoomCreation() end

function Creation_Create()
    local name = trimmed(W("Creation/Name"):getText())
    if name == "" then setError("Type a name for the character.", "name") return end
    setError("Creating " .. name .. "...", "creating")
    CharactersCreated = name
    createCharacter(name, "")
end

function Creation_OnFailed(window, text)
    CharactersCreated = nil
    if text == nil or text == "" then text = "The character could not be created." end
    setError(text, "failed")
    StartupShow("CharacterCreateWindow")
end

function Creation_Cancel()
    StartupShow("CharacterSelectWindow")
end

W("Characters/List"):subscribe("SelectionChanged", "Characters_OnSelectionChanged")
W("Characters/List"):subscribe("MouseDoubleClick", "Characters_Play")
W("Characters/Play"):subscribe("Clicked", "Characters_Play")
W("Characters/Back"):subscribe("Clicked", "StartupSignOff")
W("Characters/Create"):subscribe("Clicked", "Creation_Open")
W("Characters/Delete"):subscribe("Clicked", "Characters_AskDelete")
W("Characters/Options"):subscribe("Clicked", "Characters_ShowOptions")
W("Characters/KeyBindings"):subscribe("Clicked", "Characters_ShowKeyBindings")
W("CharacterDelete/Confirm"):subscribe("Clicked", "Characters_ConfirmDelete")
W("CharacterDelete/Cancel"):subscribe("Clicked", "Characters_CancelDelete")
CharacterDeleteWindow:subscribe("Hidden", "Characters_OnDeleteHidden")
CharacterSelectWindow:subscribe("Updated", "Characters_FirstUpdate")
SubscribeIfKnown(CharacterSelectWindow, Events.CharacterListUpdate, "Characters_OnListUpdate")

W("Creation/Alignment"):subscribe("Clicked", "Creation_NextAlignment")
W("Creation/Archetype"):subscribe("Clicked", "Creation_NextArchetype")
W("Creation/Gender"):subscribe("Clicked", "Creation_NextGender")
W("Creation/Previous"):subscribe("Clicked", "Creation_PreviousChoice")
W("Creation/Next"):subscribe("Clicked", "Creation_NextChoice")
W("Creation/Tint"):subscribe("Clicked", "Creation_NextTint")
W("Creation/Random"):subscribe("Clicked", "Creation_Random")
W("Creation/TurnLeft"):subscribe("Clicked", "Creation_TurnLeft")
W("Creation/TurnRight"):subscribe("Clicked", "Creation_TurnRight")
W("Creation/Zoom"):subscribe("Clicked", "Creation_Zoom")
W("Creation/Create"):subscribe("Clicked", "Creation_Create")
W("Creation/Name"):subscribe("TextAccepted", "Creation_Create")
W("Creation/Name"):subscribe("TextChanged", "Creation_OnNameChanged")
W("Creation/Groups"):subscribe("SelectionChanged", "Creation_OnGroupChosen")
W("Creation/Cancel"):subscribe("Clicked", "Creation_Cancel")
SubscribeIfKnown(CharacterCreateWindow, Events.CreationBodyUpdate, "Creation_OnBody")
SubscribeIfKnown(CharacterCreateWindow, Events.CreationVisualsUpdate, "Creation_Refresh")
SubscribeIfKnown(CharacterCreateWindow, Events.CreationFailed, "Creation_OnFailed")
