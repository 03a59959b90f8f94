-- The options window: lists every option with the value it will have once
-- accepted, proposes new values, and accepts, reverts or proposes defaults.
-- Hiding the window drops proposals that were not accepted.
local function W(name) return _G[name] end

-- Binds a game event or an action where the program offers it: a host
-- without game events or action handlers (a tool, a test) still gets working
-- windows. What could not be bound is kept in SubscribeFailures.
SubscribeFailures = {}
function SubscribeIfKnown(window, handle, handler)
    if handle == nil then
        SubscribeFailures[#SubscribeFailures + 1] = handler .. ": no such event"
        return
    end
    local ok, message = pcall(window.subscribe, window, handle, handler)
    if not ok then SubscribeFailures[#SubscribeFailures + 1] = handler .. ": " .. tostring(message) end
end

-- Refills a list box with a row "Group / Entry: value" for each entry of each
-- group ("  *" behind a change not accepted yet), keeping the selected row
-- selected; the modules that depend on this one use it too. rows, an empty
-- table, receives each row's record at the row's index (its item's id).
-- source holds groupCount(), groupInfo(group), entryCount(group) and
-- entry(group, index, groupInfo), which answers the row's record, the entry's
-- info and its value text, and may hold hidden(groupInfo), true for a group
-- players do not see. The selected row stays in view. Answers the id that was
-- selected, nil when none was.
function FillGroupedList(list, rows, source)
    local keep = list:getFirstSelectedItem()
    keep = keep ~= nil and keep:getID() or nil
    list:resetList()
    local kept = nil
    for group = 1, source.groupCount() do
        local groupInfo = source.groupInfo(group)
        local count = (source.hidden ~= nil and source.hidden(groupInfo)) and 0 or source.entryCount(group)
        for index = 1, count do
            local record, info, value = source.entry(group, index, groupInfo)
            local row = #rows + 1
            rows[row] = record
            local text = string.format("%s / %s: %s", groupInfo.text or groupInfo.name, info.text or info.name, value)
            if info.changePending then text = text .. "  *" end
            local item = CEGUI.createListboxTextItem(text, row)
            item:setSelectionBrushImage("TaharezLook/MultiListSelectionBrush")
            if info.disabled then item:setDisabled(true) end
            list:addItem(item)
            if row == keep then
                list:setItemSelectState(item, true)
                kept = item
            end
        end
    end
    if kept ~= nil then list:ensureItemIsVisible(kept) end
    return keep
end

OptionsRows = {}

-- Groups of the game's own settings, not the player's.
local HiddenGroups = { internal = true }

local function textOf(info, value)
    if info.type == OptionType.Boolean then return value and "on" or "off" end
    if info.type == OptionType.Float then return string.format("%g", value) end
    for _, possible in ipairs(info.possibleValues or {}) do
        if possible.value == value then return possible.text end
    end
    return tostring(value)
end

local function selectedRow()
    local item = W("Options/List"):getFirstSelectedItem()
    return item ~= nil and OptionsRows[item:getID()] or nil
end

local function setStatus(text) W("Options/Status"):setText(text) end

local function describe(row)
    local info = getOptionInfo(row.group, row.option)
    if info.type == OptionType.Float then
        setStatus(string.format("A number from %g to %g.", info.min, info.max))
    elseif info.type == OptionType.Enum then
        local texts = {}
        for _, possible in ipairs(info.possibleValues or {}) do texts[#texts + 1] = possible.text end
        setStatus("One of: " .. table.concat(texts, ", ") .. ".")
    else
        setStatus("On or off.")
    end
    W("Options/Value"):setText(textOf(info, info.proposedValue))
end

local function optionRow(group, option, groupInfo)
    local info = getOptionInfo(group, option)
    return { group = group, option = option, groupName = groupInfo.name, name = info.name }, info,
           textOf(info, info.proposedValue)
end

function Options_Fill()
    OptionsRows = {}
    local keep = FillGroupedList(W("Options/List"), OptionsRows, {
        groupCount = getOptionGroupCount, groupInfo = getOptionGroupInfo, entryCount = getOptionCount,
        entry = optionRow, hidden = function(info) return HiddenGroups[info.name] == true end })
    local pending = getPendingOptionsCount()
    if keep == nil then
        setStatus(pending > 0 and (pending .. " change(s) not accepted yet.") or "")
    end
end

function Options_OnSelectionChanged()
    local row = selectedRow()
    if row ~= nil then describe(row) end
end

local function parse(info, text)
    local lower = string.lower(text)
    if info.type == OptionType.Boolean then
        if lower == "on" or lower == "true" or lower == "yes" or lower == "1" then return true end
        if lower == "off" or lower == "false" or lower == "no" or lower == "0" then return false end
        return nil, "Type on or off."
    elseif info.type == OptionType.Float then
        local number = tonumber(text)
        if number == nil then return nil, "Type a number." end
        return number
    end
    for _, possible in ipairs(info.possibleValues or {}) do
        if string.lower(possible.text) == lower or tostring(possible.value) == text then return possible.value end
    end
    return nil, "Type one of the listed values."
end

local function propose(row, info, value)
    if info.type == OptionType.Boolean then proposeOptionBool(row.group, row.option, value)
    elseif info.type == OptionType.Float then proposeOptionFloat(row.group, row.option, value)
    else proposeOptionEnum(row.group, row.option, value) end
end

function Options_Set()
    local row = selectedRow()
    if row == nil then setStatus("Choose an option first.") return end
    local info = getOptionInfo(row.group, row.option)
    local value, problem = parse(info, W("Options/Value"):getText())
    if value == nil then setStatus(problem) return end
    propose(row, info, value)
    Options_Fill()
    describe(row)
end

function Options_Toggle()
    local row = selectedRow()
    if row == nil then setStatus("Choose an option first.") return end
    local info = getOptionInfo(row.group, row.option)
    if info.type == OptionType.Boolean then
        propose(row, info, not info.proposedValue)
    elseif info.type == OptionType.Enum and #(info.possibleValues or {}) > 0 then
        local possible = info.possibleValues
        local nextValue = possible[1].value
        for index, entry in ipairs(possible) do
            if entry.value == info.proposedValue then nextValue = possible[index % #possible + 1].value end
        end
        propose(row, info, nextValue)
    else
        setStatus("Type a number and press Set.")
        return
    end
    Options_Fill()
    describe(row)
end

function Options_Accept()
    acceptAllChanges()
    Options_Fill()
    setStatus("Accepted.")
end

function Options_Revert()
    revertAllChanges()
    Options_Fill()
    setStatus("Reverted.")
end

function Options_Defaults()
    proposeAllDefaults()
    Options_Fill()
    setStatus("Defaults proposed: Accept keeps them.")
end

function Options_Close() OptionsWindow:hide() end
function Options_OnShown() Options_Fill() end
function Options_OnHidden()
    if getPendingOptionsCount() > 0 then revertAllChanges() end
end

function Options_ShowKeyBindings()
    if KeyBindingsWindow ~= nil then KeyBindingsWindow:show() KeyBindingsWindow:activate() end
end

function Options_OnToggleAction(window, released)
    if released then return end
    if OptionsWindow:isVisible() then OptionsWindow:hide() else OptionsWindow:show() OptionsWindow:activate() end
end

W("Options/List"):subscribe("SelectionChanged", "Options_OnSelectionChanged")
W("Options/Value"):subscribe("TextAccepted", "Options_Set")
W("Options/Set"):subscribe("Clicked", "Options_Set")
W("Options/Toggle"):subscribe("Clicked", "Options_Toggle")
W("Options/Accept"):subscribe("Clicked", "Options_Accept")
W("Options/Revert"):subscribe("Clicked", "Options_Revert")
W("Options/Defaults"):subscribe("Clicked", "Options_Defaults")
W("Options/KeyBindings"):subscribe("Clicked", "Options_ShowKeyBindings")
W("Options/Close"):subscribe("Clicked", "Options_Close")
OptionsWindow:subscribe("Shown", "Options_OnShown")
OptionsWindow:subscribe("Hidden", "Options_OnHidden")
OptionsWindow:subscribe("CloseClicked", "Options_Close")
SubscribeIfKnown(OptionsWindow, Events.OptionsChangeApplied, "Options_Fill")
SubscribeIfKnown(OptionsWindow, Actions.ToggleOptions, "Options_OnToggleAction")
if OptionsWindow:isVisible() then Options_Fill() end

-- Every push button of the interface clicks: the player controller's script
-- plays the sound the name gives.
function Options_ButtonClicked() playSound("Game/UI/Click") end
OptionsWindow:subscribeGlobal("PushButton", "Clicked", "Options_ButtonClicked")
