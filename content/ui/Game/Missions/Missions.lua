-- Missions on the heads-up display: the tracker (the tracked missions with
-- their current step), the journal (every mission, its steps and
-- objectives; track or abandon one), the greeting of a character (its
-- topics), the dialog (pages and answer buttons), the reward chooser, the
-- tutorial pop-ups and the crafting screen (known blueprints and whether a
-- tool or machine allows crafting now). The journal and the crafting screen
-- open from their buttons beside the tracker, shown once there is a mission
-- or a known blueprint.

local function W(name) return _G[name] end

MissionJournalRows = {}
MissionGreetRows = {}
MissionRewardRows = {}
MissionCraftRows = {}
MissionTutorial = {id = 0, page = 0}

local function addRow(list, text, id)
    local item = CEGUI.createListboxTextItem(text, id)
    item:setSelectionBrushImage("TaharezLook/MultiListSelectionBrush")
    list:addItem(item)
end

local function selectedRow(list)
    local item = list:getFirstSelectedItem()
    return item ~= nil and item:getID() or nil
end

-- The first step of a mission that is not complete, as the tracker shows it;
-- nil when every step is.
local function currentStep(index)
    selectMission(index)
    for step = 1, getMissionStepCount() do
        local info = getMissionStepInfo(step)
        if info.state ~= 1 then return info.displayText end
    end
    return nil
end

-- The tracker -----------------------------------------------------------------

function Missions_ShowTracker()
    MissionJournalButton:setVisible(getMissionCount() > 0 or MissionJournal:isVisible())
    local lines = {}
    for index = 1, getMissionCount() do
        local mission = getMissionInfo(index)
        if mission.tracked then
            local step = currentStep(index)
            lines[#lines + 1] = mission.name .. ": " .. (step or "complete")
        end
    end
    MissionTracker:setText(table.concat(lines, "\n"))
end

-- The journal -------------------------------------------------------------------

local function journalDetails(index)
    local mission = getMissionInfo(index)
    if mission.id == nil then return "" end
    local lines = {mission.name, mission.description, ""}
    selectMission(index)
    for step = 1, getMissionStepCount() do
        local info = getMissionStepInfo(step)
        lines[#lines + 1] = (info.state == 1 and "[done] " or "") .. info.displayText
        selectMissionStep(step)
        for objective = 1, getMissionObjectiveCount() do
            local goal = getMissionObjectiveInfo(objective)
            if not goal.hidden then
                lines[#lines + 1] = "  - " .. (goal.state == 1 and "[done] " or "") .. goal.displayText
            end
        end
        selectMission(index)
    end
    return table.concat(lines, "\n")
end

-- The mission shown in the journal's detail pane (its id): a log update
-- refills the list and keeps it selected and shown.
MissionJournalShown = nil

function Missions_FillJournal()
    local list = W("MissionJournal/List")
    list:resetList()
    MissionJournalRows = {}
    local shown = nil
    for index = 1, getMissionCount() do
        local mission = getMissionInfo(index)
        MissionJournalRows[#MissionJournalRows + 1] = index
        addRow(list, mission.name .. (mission.tracked and "  (tracked)" or ""), #MissionJournalRows)
        if mission.id ~= nil and mission.id == MissionJournalShown then shown = #MissionJournalRows end
    end
    if shown ~= nil then
        list:setItemSelectState(shown - 1, true)
    else
        MissionJournalShown = nil
    end
    W("MissionJournal/Details"):setText(shown ~= nil and journalDetails(MissionJournalRows[shown]) or "")
end

local function journalSelection()
    local row = selectedRow(W("MissionJournal/List"))
    return row ~= nil and MissionJournalRows[row] or nil
end

function Missions_OnJournalSelection(window)
    local index = journalSelection()
    MissionJournalShown = index ~= nil and getMissionInfo(index).id or nil
    W("MissionJournal/Details"):setText(index ~= nil and journalDetails(index) or "")
end

function Missions_Track(window)
    local index = journalSelection()
    if index == nil then return end
    trackMission(index, getMissionInfo(index).tracked and 0 or 1)
end

function Missions_Abandon(window)
    local index = journalSelection()
    if index ~= nil then abandonMission(index) end
end

function Missions_OnToggleJournal(window)
    if MissionJournal:isVisible() then MissionJournal:hide() else Missions_FillJournal() MissionJournal:show() MissionJournal:activate() end
end

function Missions_OnLogUpdated(window)
    Missions_ShowTracker()
    if MissionJournal:isVisible() then Missions_FillJournal() end
end

-- The greeting and the dialog ---------------------------------------------------

function Missions_OnGreet(window)
    local list = W("GreetWindow/List")
    list:resetList()
    MissionGreetRows = {}
    for index = 1, getGreetTopicCount() do
        MissionGreetRows[#MissionGreetRows + 1] = index
        addRow(list, getGreetTopicText(index), #MissionGreetRows)
    end
    GreetWindow:show()
    GreetWindow:activate()
end

function Missions_ChooseTopic(window)
    local row = selectedRow(W("GreetWindow/List"))
    if row == nil then return end
    selectGreetChoice(MissionGreetRows[row])
    GreetWindow:hide()
end

function Missions_CloseGreeting(window)
    GreetWindow:hide()
    resetDialog()
end

function Missions_OnDialog(window)
    W("DialogWindow/Text"):setText(getDialogText())
    local count = getDialogButtonCount()
    for button = 1, 5 do
        local widget = W("DialogWindow/Button" .. button)
        widget:setVisible(button <= count)
        widget:setText(button <= count and getDialogButtonText(button) or "")
    end
    W("DialogWindow/Page"):setText(getDialogIndex() .. "/" .. getDialogMaxIndex())
    GreetWindow:hide()
    DialogWindow:show()
    DialogWindow:activate()
end

for button = 1, 5 do
    _G["Missions_DialogButton" .. button] = function(window)
        selectDialogChoice(button)
        resetDialog()
        DialogWindow:hide()
    end
end

function Missions_DialogNext(window) moveDialogNext() end
function Missions_DialogPrevious(window) moveDialogPrevious() end

function Missions_CloseDialog(window)
    resetDialog()
    DialogWindow:hide()
end

-- The reward chooser ----------------------------------------------------------

function Missions_OnRewards(window)
    local info = getRewardInfo()
    W("RewardWindow/Info"):setText(string.format("%d quorite, %d experience", info.coin or 0, info.xp or 0))
    local list = W("RewardWindow/List")
    list:resetList()
    MissionRewardRows = {}
    for group = 1, getRewardGroupCount() do
        for item = 1, getRewardGroupItemCount(group) do
            local reward = getRewardGroupItemInfo(group, item)
            MissionRewardRows[#MissionRewardRows + 1] = {group = group, item = item}
            local choices = getRewardGroupChoices(group)
            addRow(list, string.format("%s  (choose %d)", reward.name or "?", choices), #MissionRewardRows)
        end
    end
    RewardWindow:show()
    RewardWindow:activate()
end

function Missions_ChooseRewards(window)
    local list = W("RewardWindow/List")
    for row, position in ipairs(MissionRewardRows) do
        local item = list:getListboxItemFromIndex(row - 1)
        selectRewardItem(position.group, position.item, item ~= nil and item:isSelected())
    end
    requestRewards()
    RewardWindow:hide()
end

-- Closed without a choice: nothing is asked of the server.
function Missions_CloseRewards(window) RewardWindow:hide() end

-- Tutorials -----------------------------------------------------------------------

local function showTutorialPage()
    local id, page = MissionTutorial.id, MissionTutorial.page
    local text = getTutorialDialogPageText(id, page)
    TutorialWindow:setText(getTutorialDialogTopic(id))
    W("TutorialWindow/Text"):setText(text)
    W("TutorialWindow/Next"):setVisible(page + 1 < getTutorialDialogPageCount(id))
end

function Missions_OnTutorial(window, dialogId)
    MissionTutorial = {id = dialogId, page = 0}
    showTutorialPage()
    TutorialWindow:show()
end

function Missions_TutorialNext(window)
    MissionTutorial.page = MissionTutorial.page + 1
    showTutorialPage()
end

function Missions_CloseTutorial(window) TutorialWindow:hide() end

-- Crafting ----------------------------------------------------------------------------

-- An item type's name ("item 1001" until its record has come).
local function itemName(typeId)
    local name = getItemDefInfo(typeId).Name
    return (name ~= nil and name ~= "") and name or ("item " .. typeId)
end

-- "Field Ration x1 from Cobalt Sample x1": what a blueprint makes, and of what.
local function blueprintText(info)
    local parts = {}
    for _, component in ipairs((info.Sets or {})[1] or {}) do
        parts[#parts + 1] = string.format("%s x%d", itemName(component.ItemID), component.Quantity)
    end
    local from = #parts > 0 and (" from " .. table.concat(parts, ", ")) or ""
    return string.format("%s x%d%s%s", itemName(info.ProductID or 0), info.ProductQuantity or 0, from,
                         info.IsAlloy and " (alloy)" or "")
end

-- "Your Field Kit lets you make Field Ration.": which tool or machine lets
-- the player craft now, and what it lets them make.
function Missions_CraftingStatus()
    local tool, machine = isCraftingAllowed(UICraftType.Craft)
    if tool == 0 and machine == 0 then return "No tool or machine lets you craft now." end
    local products = {}
    for _, id in ipairs(getKnownBlueprints(UICraftType.Craft)) do
        local name = itemName(getBlueprintInfo(id).ProductID or 0)
        if products[name] == nil then
            products[name] = true
            products[#products + 1] = name
        end
    end
    local what = #products > 0 and table.concat(products, ", ") or "nothing yet: you know no blueprint"
    if tool ~= 0 then return string.format("Your %s lets you make %s.", itemName(tool), what) end
    local name = entityName(machine)
    return string.format("%s lets you make %s.", name ~= "" and name or "A machine nearby", what)
end

function Missions_FillCrafting()
    local list = W("CraftingWindow/List")
    list:resetList()
    MissionCraftRows = {}
    for _, kind in ipairs({UICraftType.Craft, UICraftType.Alloy}) do
        for _, id in ipairs(getKnownBlueprints(kind)) do
            MissionCraftRows[#MissionCraftRows + 1] = id
            addRow(list, blueprintText(getBlueprintInfo(id)), #MissionCraftRows)
        end
    end
    W("CraftingWindow/Status"):setText(Missions_CraftingStatus())
end

-- How many of the named item the player holds: the bag and what is worn
-- (container ids 1 to 14).
local function heldCount(name)
    local count = 0
    for container = 1, 14 do
        for slot = 1, getContainerSize(container) do
            if not isSlotEmpty(container, slot) and getNameForSlot(container, slot) == name then
                count = count + getQuantityForSlot(container, slot)
            end
        end
    end
    return count
end

-- The product asked for ({name, count held before}) until the bag shows it.
MissionCrafting = nil

function Missions_Craft(window)
    local row = selectedRow(W("CraftingWindow/List"))
    if row ~= nil then
        -- The components come from the backpack, enough for one product.
        local id = MissionCraftRows[row]
        local name = itemName(getBlueprintInfo(id).ProductID or 0)
        MissionCrafting = {name = name, count = heldCount(name)}
        requestCraftBlueprintProduct(id, 1, getItemsForBlueprint(id, 1, 1))
    end
end

function Missions_OnInventory(window)
    local crafting = MissionCrafting
    if crafting ~= nil and heldCount(crafting.name) > crafting.count then
        MissionCrafting = nil
        writeLocalMessage(2, UIChannel.Feedback, "", 0, "You make " .. crafting.name .. ".")
    end
    -- Item records that came since the list was drawn give it its names.
    if CraftingWindow:isVisible() then Missions_FillCrafting() end
end

function Missions_OnToggleCrafting(window)
    if CraftingWindow:isVisible() then CraftingWindow:hide() else Missions_FillCrafting() CraftingWindow:show() CraftingWindow:activate() end
end

function Missions_OnCrafting(window)
    CraftingButton:setVisible(#getKnownBlueprints(UICraftType.Craft) + #getKnownBlueprints(UICraftType.Alloy) > 0)
    if CraftingWindow:isVisible() then Missions_FillCrafting() end
end

-- Wiring ----------------------------------------------------------------------------------

MissionJournalButton:subscribe("Clicked", "Missions_OnToggleJournal")
CraftingButton:subscribe("Clicked", "Missions_OnToggleCrafting")

local events = {
    MissionLogUpdated = "Missions_OnLogUpdated", MissionTrackerUpdated = "Missions_OnLogUpdated",
    MissionRewards = "Missions_OnRewards", GreetDisplay = "Missions_OnGreet", DialogDisplay = "Missions_OnDialog",
    TriggerTutorialDialog = "Missions_OnTutorial", CraftingAllowedUpdate = "Missions_OnCrafting",
    CraftingBlueprintUpdate = "Missions_OnCrafting", InventoryUpdateSlot = "Missions_OnInventory",
}
for name, handler in pairs(events) do
    if Events[name] ~= nil then Missions:subscribe(Events[name], handler) end
end
W("MissionJournal/List"):subscribe("SelectionChanged", "Missions_OnJournalSelection")
W("MissionJournal/Track"):subscribe("Clicked", "Missions_Track")
W("MissionJournal/Abandon"):subscribe("Clicked", "Missions_Abandon")
MissionJournal:subscribe("CloseClicked", "Missions_OnToggleJournal")
W("GreetWindow/Choose"):subscribe("Clicked", "Missions_ChooseTopic")
W("GreetWindow/Close"):subscribe("Clicked", "Missions_CloseGreeting")
GreetWindow:subscribe("CloseClicked", "Missions_CloseGreeting")
for button = 1, 5 do W("DialogWindow/Button" .. button):subscribe("Clicked", "Missions_DialogButton" .. button) end
W("DialogWindow/Next"):subscribe("Clicked", "Missions_DialogNext")
W("DialogWindow/Previous"):subscribe("Clicked", "Missions_DialogPrevious")
W("DialogWindow/Close"):subscribe("Clicked", "Missions_CloseDialog")
DialogWindow:subscribe("CloseClicked", "Missions_CloseDialog")
W("RewardWindow/Choose"):subscribe("Clicked", "Missions_ChooseRewards")
RewardWindow:subscribe("CloseClicked", "Missions_CloseRewards")
W("TutorialWindow/Next"):subscribe("Clicked", "Missions_TutorialNext")
W("TutorialWindow/Close"):subscribe("Clicked", "Missions_CloseTutorial")
TutorialWindow:subscribe("CloseClicked", "Missions_CloseTutorial")
W("CraftingWindow/Craft"):subscribe("Clicked", "Missions_Craft")
CraftingWindow:subscribe("CloseClicked", "Missions_OnToggleCrafting")
Missions_ShowTracker()
