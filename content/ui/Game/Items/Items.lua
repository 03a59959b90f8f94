-- The item windows: the inventory with the worn equipment, the loot of a
-- corpse, the vendor's store and way-mail. Each list remembers what its rows
-- show (ItemsInventoryRows and friends, by row id) so that a button acts on
-- the selected row. The windows follow the server: a request changes
-- nothing until its answer redraws them.

local function W(name) return _G[name] end

-- The containers the inventory lists, equipment first.
local ContainerNames = {[4] = "Head", [5] = "Face", [6] = "Neck", [7] = "Chest", [8] = "Hands", [9] = "Waist",
    [10] = "Back", [11] = "Legs", [12] = "Feet", [13] = "Artifact 1", [14] = "Artifact 2", [1] = "Main"}
local ContainerOrder = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1}

ItemsInventoryRows = {}
ItemsLootRows = {}
ItemsVendorRows = {}
ItemsMailRows = {}
ItemsReading = 0

local function addRow(list, rows, text, value)
    rows[#rows + 1] = value
    local item = CEGUI.createListboxTextItem(text, #rows)
    item:setSelectionBrushImage("TaharezLook/MultiListSelectionBrush")
    list:addItem(item)
    return item
end

local function selected(list, rows)
    local item = list:getFirstSelectedItem()
    return item ~= nil and rows[item:getID()] or nil
end

-- What the player's deal or take brought, as a line of the chat, once the
-- server's answer shows it.
local function tell(text) writeLocalMessage(2, UIChannel.Feedback, "", 0, text) end

-- Inventory ------------------------------------------------------------------

local QualityNames = {}
for _, name in ipairs({"Poor", "Normal", "Good", "Great", "Fantastic"}) do QualityNames[UIItemQuality[name]] = name end

-- An item's tooltip: its name, then what the script functions give of it:
-- where it is worn (its kind), whether it can be used, its quality, tier,
-- tech component and count, and its description.
function Items_SlotTooltip(container, slot)
    local lines = {getNameForSlot(container, slot)}
    local function add(text) lines[#lines + 1] = text end
    local worn = {}
    for index = 0, getAllowedContainerCountForSlot(container, slot) - 1 do
        local allowed = getAllowedContainerForSlot(container, slot, index)
        if allowed ~= 1 and ContainerNames[allowed] ~= nil then worn[#worn + 1] = ContainerNames[allowed] end
    end
    if #worn > 0 then add("Worn on: " .. table.concat(worn, ", ")) end
    if getIsUsableForSlot(container, slot) then add("Can be used") end
    local quality = QualityNames[getQualityForSlot(container, slot)]
    if quality ~= nil then add("Quality: " .. quality) end
    local tier = getItemTier(getItemIDForSlot(container, slot))
    if tier > 0 then add(string.format("Tier %d", tier)) end
    local tech = getTechCompForSlot(container, slot)
    if tech > 0 then add(string.format("Tech component: %d", tech)) end
    if getQuantityForSlot(container, slot) > 1 then add(string.format("Quantity: %d", getQuantityForSlot(container, slot))) end
    local description = getDescriptionForSlot(container, slot)
    if description ~= "" and description ~= "Unknown" then add(description) end
    return table.concat(lines, "\n")
end

function Items_FillInventory()
    local list = W("InventoryWindow/List")
    list:resetList()
    ItemsInventoryRows = {}
    for _, container in ipairs(ContainerOrder) do
        for slot = 1, getContainerSize(container) do
            if not isSlotEmpty(container, slot) then
                local text = string.format("%s %d: %s x%d", ContainerNames[container], slot,
                    getNameForSlot(container, slot), getQuantityForSlot(container, slot))
                addRow(list, ItemsInventoryRows, text, {container = container, slot = slot}):setTooltipText(
                    Items_SlotTooltip(container, slot))
            end
        end
    end
    W("InventoryWindow/Cash"):setText(string.format("Cash: %d", getCash()))
end

local function chosenSlot()
    local place = selected(W("InventoryWindow/List"), ItemsInventoryRows)
    if place == nil then W("InventoryWindow/Status"):setText("Choose an item first.") end
    return place
end

local function inventoryRequest(request, doing)
    local place = chosenSlot()
    if place == nil then return end
    W("InventoryWindow/Status"):setText(doing .. " " .. getNameForSlot(place.container, place.slot) .. "...")
    request(place.container, place.slot)
end

function Items_Equip(window) inventoryRequest(equipItem, "Equipping") end
function Items_Unequip(window) inventoryRequest(unequipItem, "Taking off") end
function Items_Use(window) inventoryRequest(contextSensitiveUseItem, "Using") end
function Items_Drag(window) inventoryRequest(function(c, s) dragItem(c, s, getQuantityForSlot(c, s)) end, "Holding") end

function Items_ToBar(window)
    local place = chosenSlot()
    if place == nil then return end
    local slot = getUnusedAction()
    if slot <= 0 then
        W("InventoryWindow/Status"):setText("The action bar is full.")
        return
    end
    setActionToItem(slot, place.container, place.slot)
    W("InventoryWindow/Status"):setText(string.format("%s is on slot %d.", getNameForSlot(place.container, place.slot), slot))
end

function Items_OnToggleInventory(window, released)
    if released then return end
    if InventoryWindow:isVisible() then
        InventoryWindow:hide()
    else
        Items_FillInventory()
        InventoryWindow:show()
        InventoryWindow:activate()
    end
end

-- The title-bar X (whose event passes the window where a key passes
-- "released").
function Items_CloseInventory(window) InventoryWindow:hide() end

function Items_OnInventoryChanged(window)
    if InventoryWindow:isVisible() then Items_FillInventory() end
    if VendorWindow:isVisible() then Items_FillVendor() end
end

-- Loot -------------------------------------------------------------------------

-- The entry the player asked for ({name, quantity}) until the corpse's
-- list comes back without it.
ItemsLootTaking = nil

local function lootEntries()
    local entries = {}
    for index = 1, getLootCount() do
        local info = getLootInfo(index)
        entries[#entries + 1] = {name = info.name ~= "" and info.name or "Something", quantity = info.quantity}
    end
    return entries
end

function Items_OnLootDisplay(window, initial)
    local entries = lootEntries()
    local taking = ItemsLootTaking
    ItemsLootTaking = nil
    if taking ~= nil then
        local left = false
        for _, entry in ipairs(entries) do
            if entry.name == taking.name and entry.quantity == taking.quantity then left = true end
        end
        if not left then tell(string.format("You take %s x%d.", taking.name, taking.quantity)) end
    end
    local list = W("LootWindow/List")
    list:resetList()
    ItemsLootRows = {}
    for index, entry in ipairs(entries) do
        addRow(list, ItemsLootRows, string.format("%s x%d", entry.name, entry.quantity), index)
    end
    -- Nothing left to take: the window goes (and lets the corpse go).
    if #entries == 0 and not initial then
        LootWindow:hide()
        return
    end
    LootWindow:show()
    LootWindow:activate()
end

function Items_TakeLoot(window)
    local index = selected(W("LootWindow/List"), ItemsLootRows)
    if index == nil then
        tell("Choose what to take first.")
        return
    end
    local info = getLootInfo(index)
    ItemsLootTaking = {name = info.name ~= "" and info.name or "Something", quantity = info.quantity}
    lootSlot(index)
end

function Items_CloseLoot(window) LootWindow:hide() end

-- However the window went (Close, its X, Escape), the corpse is let go.
function Items_OnLootHidden(window) closeLoot() end

-- Vendor -----------------------------------------------------------------------

local VendorDoText = {[0] = "Buy", [1] = "Sell", [2] = "Buy back"}

-- How many the player's own item of a sell or buy-back entry stands for.
local function heldStack(itemId)
    local container, slot = getItemSlot(itemId, 0)
    return math.max(getQuantityForSlot(container, slot), 1)
end

function Items_FillVendor()
    local list = W("VendorWindow/List")
    list:resetList()
    ItemsVendorRows = {}
    for index = 0, getVendorItemCount() - 1 do
        local info = getVendorItemInfo(index, VendorItem.VendorItem)
        -- Goods come in their sell size, the player's own items as their stack.
        local count = info.ItemId ~= 0 and heldStack(info.ItemId) or info.SellSize
        addRow(list, ItemsVendorRows, string.format("%s x%d  (%d)", info.Name, count, info.Cost),
               {index = index, itemId = info.ItemId})
    end
    W("VendorWindow/Do"):setText(VendorDoText[ItemsVendorMode or 0] or "Buy")
    W("VendorWindow/Status"):setText(string.format("%s  -  your cash: %d quorite", getVendorName(), getCash()))
end

function Items_VendorMode(mode)
    ItemsVendorMode = mode
    setVendorMode(mode)
    Items_FillVendor()
end

function Items_OnVendorOpen(window)
    ItemsVendorMode = 0
    Items_FillVendor()
    VendorWindow:show()
    VendorWindow:activate()
end

function Items_OnVendorUpdate(window, position)
    if VendorWindow:isVisible() then Items_FillVendor() end
end

function Items_OnVendorClose(window) VendorWindow:hide() end

-- The deal asked for ({verb, name, cash before}) until the player's cash
-- changes with it.
ItemsDeal = nil

function Items_VendorDo(window)
    local row = selected(W("VendorWindow/List"), ItemsVendorRows)
    if row == nil then
        W("VendorWindow/Status"):setText("Choose an entry first.")
        return
    end
    local mode = ItemsVendorMode or 0
    local info = getVendorItemInfo(row.index, VendorItem.VendorItem)
    ItemsDeal = {verb = ({[0] = "buy", [1] = "sell", [2] = "buy back"})[mode], name = info.Name, cash = getCash()}
    if mode == 0 then
        vendorClearSelected()
        setVendorSelectedQuantity(row.index, 1)
        vendorBuySelected()
    elseif mode == 1 then
        vendorSellIndividual(row.itemId, -1)
    else
        vendorBuybackIndividual(row.itemId, -1)
    end
end

function Items_OnCashChanged(window)
    local deal = ItemsDeal
    if deal ~= nil and getCash() ~= deal.cash then
        ItemsDeal = nil
        local price = math.abs(getCash() - deal.cash)
        tell(string.format("You %s %s for %d quorite.", deal.verb, deal.name, price))
    end
    Items_OnInventoryChanged(window)
end

-- Way-mail ---------------------------------------------------------------------

function Items_FillMail()
    local list = W("WaymailWindow/List")
    list:resetList()
    ItemsMailRows = {}
    for index = 0, mailGetHeaderCount() - 1 do
        local header = mailGetHeaderInfo(index)
        local mark = header.HasBeenRead and "" or "* "
        addRow(list, ItemsMailRows, string.format("%s%s: %s", mark, header.From, header.Subject), header.Id)
    end
end

function Items_CloseWaymail(window) WaymailWindow:hide() end

-- The message read and the mailbox close with the window, however it went;
-- the next opening asks for the headers again.
function Items_OnWaymailHidden(window)
    mailCloseMessage()
    ItemsReading = 0
    W("WaymailWindow/Body"):setText("")
    mailCloseMailbox()
end

function Items_OnToggleWaymail(window, released)
    if released then return end
    if WaymailWindow:isVisible() then
        WaymailWindow:hide()
    else
        mailOpenInbox()
        Items_FillMail()
        WaymailWindow:show()
        WaymailWindow:activate()
    end
end

function Items_OnMailbox(window) if WaymailWindow:isVisible() then Items_FillMail() end end

function Items_ReadMail(window)
    local id = selected(W("WaymailWindow/List"), ItemsMailRows)
    if id ~= nil then
        ItemsReading = id
        mailReadMessage(id)
    end
end

function Items_OnDisplayMessage(window, id)
    local body = mailGetBodyInfo(id)
    if body.Id == nil then return end
    ItemsReading = id
    W("WaymailWindow/Body"):setText(string.format("From %s to %s: %s\n%s", body.From, body.To, body.Subject, body.Body))
    Items_FillMail()
end

function Items_TakeMailItem(window)
    local status = W("WaymailWindow/Status")
    if ItemsReading == 0 then
        status:setText("Read a message first.")
        return
    end
    local attached = mailGetItemAttachmentInfo(ItemsReading)
    if attached.Quantity == nil or attached.Quantity <= 0 then
        status:setText("This message has no item to take.")
        return
    end
    status:setText("Taking " .. (attached.Name or "the item") .. "...")
    mailTakeItem(ItemsReading, 1, 0)
end

-- A stack of more than one asks how many: the number typed in "How many"
-- (1 up to the stack) is attached.
function Items_AttachItem(window)
    local status = W("WaymailWindow/Status")
    local place = selected(W("InventoryWindow/List"), ItemsInventoryRows)
    if place == nil then
        status:setText("Choose an item in the inventory first.")
        return
    end
    local stack = getQuantityForSlot(place.container, place.slot)
    local box = W("WaymailWindow/Quantity")
    local typed = box:getText()
    local count = stack <= 1 and stack or tonumber(typed)
    if stack > 1 and typed == "" then
        status:setText(string.format("How many of the %d %s? Type 1 to %d in How many, then Attach item.", stack,
                                     getNameForSlot(place.container, place.slot), stack))
        box:activate()
        return
    end
    if count == nil or count ~= math.floor(count) or count < 1 or count > stack then
        status:setText(string.format("How many must be a number from 1 to %d.", stack))
        box:activate()
        return
    end
    box:setText("")
    mailSetItemAttachment(place.container, place.slot, count)
end

-- The attachment comes back to the inventory's keeping before the mail goes.
function Items_DetachItem(window)
    if mailGetNewMsgItemAttachmentInfo().Name == nil then
        W("WaymailWindow/Status"):setText("No item is attached.")
        return
    end
    ItemsDetaching = true
    mailClearAttachment()
end

function Items_OnAttachment(window)
    local info = mailGetNewMsgItemAttachmentInfo()
    local text = info.Name ~= nil and ("Attached: " .. info.Name .. " x" .. info.Quantity) or ""
    if info.Name == nil and ItemsDetaching then text = "The item stays in your inventory." end
    ItemsDetaching = false
    W("WaymailWindow/Status"):setText(text)
end

function Items_SendMail(window)
    W("WaymailWindow/Status"):setText("Sending...")
    mailSendMessage(W("WaymailWindow/To"):getText(), W("WaymailWindow/Subject"):getText(),
        W("WaymailWindow/Text"):getText(), 0, false)
end

function Items_OnMailSent(window)
    W("WaymailWindow/Status"):setText("Sent.")
    W("WaymailWindow/Text"):setText("")
end

function Items_OnMailNotSent(window)
    W("WaymailWindow/Status"):setText("Not sent: see the chat.")
end

local events = {
    InventoryUpdateSlot = "Items_OnInventoryChanged", InventoryUpdateCash = "Items_OnCashChanged",
    InventoryUpdateContainerSize = "Items_OnInventoryChanged", LootDisplay = "Items_OnLootDisplay",
    VendorOpen = "Items_OnVendorOpen", VendorUpdateSlot = "Items_OnVendorUpdate", VendorClose = "Items_OnVendorClose",
    MailUpdateMailbox = "Items_OnMailbox", MailDisplayMessage = "Items_OnDisplayMessage",
    UpdateNewMessageItemAttachment = "Items_OnAttachment", MailCloseNewMessage = "Items_OnMailSent",
    MailReactivateNewMessage = "Items_OnMailNotSent",
}
for name, handler in pairs(events) do
    if Events[name] ~= nil then Items:subscribe(Events[name], handler) end
end
for _, action in ipairs({"ToggleInventory", "ToggleWaymail"}) do
    if Actions[action] ~= nil then pcall(Items.subscribe, Items, Actions[action], "Items_On" .. action) end
end
local clicks = {
    ["InventoryWindow/Equip"] = "Items_Equip", ["InventoryWindow/Unequip"] = "Items_Unequip",
    ["InventoryWindow/Use"] = "Items_Use", ["InventoryWindow/ToBar"] = "Items_ToBar", ["InventoryWindow/Drag"] = "Items_Drag",
    ["LootWindow/Take"] = "Items_TakeLoot", ["LootWindow/Close"] = "Items_CloseLoot",
    ["VendorWindow/Do"] = "Items_VendorDo", ["VendorWindow/Close"] = "Items_OnVendorClose",
    ["WaymailWindow/Read"] = "Items_ReadMail", ["WaymailWindow/Attach"] = "Items_AttachItem",
    ["WaymailWindow/Detach"] = "Items_DetachItem",
    ["WaymailWindow/Send"] = "Items_SendMail", ["WaymailWindow/Take"] = "Items_TakeMailItem",
}
for name, handler in pairs(clicks) do W(name):subscribe("Clicked", handler) end
for mode, name in pairs({[0] = "Buy", [1] = "Sell", [2] = "Buyback"}) do
    _G["Items_VendorMode" .. mode] = function(window) Items_VendorMode(mode) end
    W("VendorWindow/" .. name):subscribe("Clicked", "Items_VendorMode" .. mode)
end
InventoryWindow:subscribe("CloseClicked", "Items_CloseInventory")
LootWindow:subscribe("CloseClicked", "Items_CloseLoot")
LootWindow:subscribe("Hidden", "Items_OnLootHidden")
VendorWindow:subscribe("CloseClicked", "Items_OnVendorClose")
WaymailWindow:subscribe("CloseClicked", "Items_CloseWaymail")
WaymailWindow:subscribe("Hidden", "Items_OnWaymailHidden")
