-- The key-bindings window: lists every bindable action with the keys it
-- will have once accepted; Change takes the next key pressed (the bindings
-- are suspended meanwhile, so that key does nothing else), and a key that
-- another action had is taken from it; Defaults proposes every default key;
-- Accept applies and saves, and refuses while two actions share a key.
-- Hiding the window drops proposals that were not accepted. The title says
-- whose bindings they are.
local function W(name) return _G[name] end

KeyBindingsRows = {}
KeyBindingsCapturing = nil

local function setStatus(text) W("KeyBindings/Status"):setText(text) end

local function keyText(name, slot)
    local bind = getProposedBindingKey(name, slot)
    if bind.key == nil or bind.key == 0 then return "" end
    return bind.displayText
end

local function selectedRow()
    local item = W("KeyBindings/List"):getFirstSelectedItem()
    return item ~= nil and KeyBindingsRows[item:getID()] or nil
end

-- The action's name as the list shows it.
local function displayName(name)
    for _, row in pairs(KeyBindingsRows) do
        if row.name == name then return row.text or name end
    end
    return name
end

local function showConflict()
    local conflict = getBindingConflict()
    if conflict.vkey ~= nil then
        setStatus(string.format("%s is bound to both %s and %s: change one of them.", conflict.displayKey,
                                displayName(conflict.bindingName1), displayName(conflict.bindingName2)))
        return true
    end
    return false
end

local function bindingRow(group, action)
    local info = getBindingInfo(group, action)
    local keys = keyText(info.name, 1)
    local second = keyText(info.name, 2)
    if second ~= "" then keys = (keys ~= "" and (keys .. ", ") or "") .. second end
    return { name = info.name, text = info.text }, info, keys ~= "" and keys or "-"
end

function KeyBindings_Fill()
    KeyBindingsRows = {}
    FillGroupedList(W("KeyBindings/List"), KeyBindingsRows, {
        groupCount = getBindingGroupCount, groupInfo = getBindingGroupInfo, entryCount = getBindingCount,
        entry = bindingRow })
end

local function stopCapture()
    if KeyBindingsCapturing ~= nil then
        KeyBindingsCapturing = nil
        resumeAllBindings()
    end
end

function KeyBindings_Change()
    local row = selectedRow()
    if row == nil then setStatus("Choose an action first.") return end
    if KeyBindingsCapturing == nil then suspendAllBindings() end
    KeyBindingsCapturing = row
    setStatus("Press the new key for " .. (row.text or row.name) .. ".")
end

-- The other action that has the same chord proposed loses it.
local function takeFromOthers(name, key, control, alt, shift)
    local conflict = getBindingConflict()
    if conflict.vkey == nil then return nil end
    local other = conflict.bindingName1 == name and conflict.bindingName2 or conflict.bindingName1
    for slot = 1, 2 do
        local bind = getProposedBindingKey(other, slot)
        if bind.key == key and bind.control == control and bind.alt == alt and bind.shift == shift then
            clearBindingKey(other, slot)
        end
    end
    return other
end

function KeyBindings_OnKey(window, text, key, control, alt, shift)
    local row = KeyBindingsCapturing
    if row == nil then return end
    stopCapture()
    proposeBindingKey(row.name, 1, key, control, alt, shift)
    local other = takeFromOthers(row.name, key, control, alt, shift)
    KeyBindings_Fill()
    if showConflict() then return end
    local keyName = getProposedBindingKey(row.name, 1).displayText or text
    local taken = other ~= nil and (", taken from " .. displayName(other)) or ""
    setStatus((row.text or row.name) .. ": " .. keyName .. taken .. " (Accept keeps it).")
end

function KeyBindings_Clear()
    local row = selectedRow()
    if row == nil then setStatus("Choose an action first.") return end
    stopCapture()
    clearBindingKey(row.name, 1)
    KeyBindings_Fill()
    setStatus((row.text or row.name) .. ": first key removed (Accept keeps it).")
end

function KeyBindings_Accept()
    stopCapture()
    if showConflict() then return end
    acceptAllChanges()
    KeyBindings_Fill()
    setStatus("Accepted.")
end

function KeyBindings_Defaults()
    stopCapture()
    proposeAllDefaults()
    KeyBindings_Fill()
    if not showConflict() then setStatus("Every action has its default keys (Accept keeps them).") end
end

function KeyBindings_Revert()
    stopCapture()
    revertAllChanges()
    KeyBindings_Fill()
    setStatus("Reverted.")
end

function KeyBindings_Close() KeyBindingsWindow:hide() end
-- The bindings are saved for the character played, and before a character
-- for every character that has none of its own: the title says whose.
local function showOwner()
    local owner = "Key bindings for every character without its own"
    if unitExists(Unit.Player) then
        local name = unitName(Unit.Player)
        if name ~= nil and name ~= "" then owner = "Key bindings of " .. name end
    end
    KeyBindingsWindow:setText(owner)
end

function KeyBindings_OnShown()
    setStatus("")
    showOwner()
    KeyBindings_Fill()
end
function KeyBindings_OnHidden()
    stopCapture()
    if getPendingBindingsCount() > 0 then revertAllChanges() end
end

W("KeyBindings/Change"):subscribe("Clicked", "KeyBindings_Change")
W("KeyBindings/List"):subscribe("MouseDoubleClick", "KeyBindings_Change")
W("KeyBindings/Clear"):subscribe("Clicked", "KeyBindings_Clear")
W("KeyBindings/Accept"):subscribe("Clicked", "KeyBindings_Accept")
W("KeyBindings/Revert"):subscribe("Clicked", "KeyBindings_Revert")
W("KeyBindings/Defaults"):subscribe("Clicked", "KeyBindings_Defaults")
W("KeyBindings/Close"):subscribe("Clicked", "KeyBindings_Close")
KeyBindingsWindow:subscribe("Shown", "KeyBindings_OnShown")
KeyBindingsWindow:subscribe("Hidden", "KeyBindings_OnHidden")
KeyBindingsWindow:subscribe("CloseClicked", "KeyBindings_Close")
SubscribeIfKnown(KeyBindingsWindow, Events.VirtualKeyPress, "KeyBindings_OnKey")
if KeyBindingsWindow:isVisible() then KeyBindings_Fill() end
