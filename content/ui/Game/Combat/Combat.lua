-- Combat on the heads-up display: the abilities on the action bar (named on
-- the HUD's slot buttons, used by clicking a slot or pressing its key) with
-- a cooldown bar that drains under each slot, the effects on the player and
-- the target, the combat texts (floating over the world and as chat lines),
-- the ability book and the trainer window.
--
-- A known ability that is on no slot goes to the first free slot, so a
-- character can use what it learns at once.

local function W(name) return _G[name] end

local SlotCount = 10
-- Seconds a combat text stays over the world.
CombatTextSeconds = 2.5

-- Per slot (1-based): server time its cooldown ends and its whole length.
CombatCooldowns = {}
CombatTextUntil = 0
CombatBookRows = {}
CombatTrainerRows = {}

local function slotButton(slot) return W("Slot" .. (slot - 1)) end
local function cooldownBar(slot) return W("CombatCooldown" .. (slot - 1)) end

-- "Power Strike" as "PS": a slot is too narrow for a name, and a name cut
-- after three letters reads as nothing.
local function initials(name)
    local letters = {}
    for word in string.gmatch(name, "%S+") do
        if #letters < 2 then letters[#letters + 1] = string.upper(string.sub(word, 1, 1)) end
    end
    return table.concat(letters)
end

-- An ability's tooltip: its name, then each fact its record gives (an ability
-- record, or a trainer's offer, which has fewer): what it does, its timing,
-- what training it costs.
function Combat_AbilityTooltip(info, name)
    local lines = {info.name or name or ""}
    local function add(text) lines[#lines + 1] = text end
    if info.description ~= nil and info.description ~= "" then add(info.description) end
    if info.hostile then add("Used on an enemy") end
    if (info.warmUpSeconds or 0) > 0 then add(string.format("Warm-up: %d s", info.warmUpSeconds)) end
    if (info.coolDownSec or 0) > 0 then add(string.format("Cooldown: %d s", info.coolDownSec)) end
    if (info.velocity or 0) > 0 then add(string.format("Speed: %g", info.velocity)) end
    if (info.trainingCost or 0) > 0 then add(string.format("Training cost: %d quorite", info.trainingCost)) end
    return table.concat(lines, "\n")
end

-- An action's tooltip: an ability's record, or the action's own name,
-- description and count (an item's).
local function actionTooltip(info)
    if info.type == ActionType.Ability then return Combat_AbilityTooltip(getAbilityInfo(info.subId), info.name) end
    local lines = {info.name}
    if info.description ~= nil and info.description ~= "" then lines[#lines + 1] = info.description end
    if (info.quantity or 0) > 1 then lines[#lines + 1] = string.format("Quantity: %d", info.quantity) end
    return table.concat(lines, "\n")
end

-- The slot's key and the initials of what it holds; its tooltip what the
-- script functions say of it.
local function showSlot(slot)
    local button = slotButton(slot)
    if button == nil then return end
    local key = tostring(slot % 10)
    local info = getActionInfo(slot)
    if info.name ~= nil and info.name ~= "" then
        button:setText(key .. " " .. initials(info.name))
        button:setTooltipText(actionTooltip(info))
    else
        button:setText(key)
        button:setTooltipText("")
    end
end

local function showSlots()
    for slot = 1, SlotCount do showSlot(slot) end
end

local function onBar(abilityId)
    for slot = 1, getNumberOfActions() do
        local info = getActionInfo(slot)
        if info.type == ActionType.Ability and info.subId == abilityId then return true end
    end
    return false
end

-- Redraws the sweeps; stops listening to the frames once none runs.
function Combat_OnFrame(window)
    local now = getServerTime()
    local running = false
    for slot = 1, SlotCount do
        local cooldown = CombatCooldowns[slot]
        local bar = cooldownBar(slot)
        if cooldown ~= nil and cooldown.total > 0 and now < cooldown.ends then
            bar:setVisible(true)
            bar:setProgress((cooldown.ends - now) / cooldown.total)
            running = true
        elseif bar ~= nil then
            bar:setVisible(false)
            CombatCooldowns[slot] = nil
        end
    end
    if CombatTextUntil > 0 and now >= CombatTextUntil then
        CombatText:setText("")
        CombatTextUntil = 0
        CombatTextOver = nil
    end
    if not running and CombatTextUntil == 0 then
        Combat:unsubscribe("Updated")
        CombatWatching = false
    end
end

-- A combat text floats over the head of the unit it happened to, as the
-- view last drew the world; without one it stays where the layout puts it.
CombatTextOver = nil
function Combat_OnPreRender(window, view)
    if CombatTextOver == nil or not unitExists(CombatTextOver) then return end
    local head = unitPosition(CombatTextOver) + Vector3(0, 0, unitHeight(CombatTextOver))
    local at, inFront = view:worldToPixel(head, true)
    if not inFront then return end
    local size = CombatText:getPixelSize()
    CombatText:setPosition(CEGUI.UVector2(CEGUI.UDim(0, at.x - size.width / 2), CEGUI.UDim(0, at.y - size.height)))
end

local function watchFrames()
    if not CombatWatching then
        Combat:subscribe("Updated", "Combat_OnFrame")
        CombatWatching = true
    end
end

function Combat_OnActionCooldown(window, slot, remaining, total)
    if slot > SlotCount then return end
    if remaining > 0 then
        CombatCooldowns[slot] = {ends = getServerTime() + remaining, total = total}
        watchFrames()
    else
        CombatCooldowns[slot] = nil
    end
    Combat_OnFrame(window)
end

-- "Focused 5s, Stunned 2s": the unit's shown effects with their time left.
local function effectsText(unit)
    local parts = {}
    for index = 1, getEffectCount(unit) do
        local effect = getEffectInfo(unit, index)
        if effect.Error == nil and not effect.Hidden and effect.Name ~= "" then
            parts[#parts + 1] = string.format("%s %ds", effect.Name, math.ceil(effect.TimeRemaining or 0))
        end
    end
    return table.concat(parts, ", ")
end

local function showEffects()
    PlayerEffects:setText(effectsText(Unit.Player))
    TargetEffects:setText(unitExists(Unit.Target) and effectsText(Unit.Target) or "")
end

function Combat_OnEffects(window) showEffects() end

-- The unit a combat result happened to, as a unit number that stays bound
-- after the event: the player or the target.
local function combatUnit()
    if not unitExists(Unit.EffectTarget) then return nil end
    if unitsEqual(Unit.EffectTarget, Unit.Player) then return Unit.Player end
    if unitsEqual(Unit.EffectTarget, Unit.Target) then return Unit.Target end
    return nil
end

-- "-20 (Stun Bolt)" floats over the unit hit. The player's own results, and
-- the damage others do to the player, are also told in the chat ("You hit
-- Training Drone for 20 with Stun Bolt.", "Training Drone hits you for 4
-- with Drone Zap."), as what happened, never as a line someone said.
function Combat_OnUnitCombat(window, abilityId, resultCode, results)
    local health = results[Stat.Health]
    if health == nil then return end
    local ability = getAbilityInfo(abilityId)
    local name = ability.name or "an ability"
    local over = combatUnit()
    local text = string.format("%+d (%s)", health.value, name)
    if over == nil then text = unitName(Unit.EffectTarget) .. " " .. text end
    CombatText:setText(text)
    CombatTextOver = over
    CombatTextUntil = getServerTime() + CombatTextSeconds
    watchFrames()
    if unitExists(Unit.EffectSource) and unitsEqual(Unit.EffectSource, Unit.Player) then
        local whom = over == Unit.Player and "yourself" or unitName(Unit.EffectTarget)
        local line
        if health.value < 0 then
            line = string.format("You hit %s for %d with %s.", whom, -health.value, name)
        elseif health.value > 0 then
            line = string.format("Your %s heals %s for %d.", name, whom, health.value)
        else
            line = string.format("Your %s does %s no harm.", name, whom)
        end
        writeLocalMessage(2, UIChannel.Combat, "", 0, line)
    elseif over == Unit.Player and health.value < 0 then
        local who = unitExists(Unit.EffectSource) and unitName(Unit.EffectSource) or "Something"
        writeLocalMessage(2, UIChannel.Combat, "", 0,
            string.format("%s hits you for %d with %s.", who, -health.value, name))
    end
end

-- Experience ----------------------------------------------------------------

-- The bar fills towards the next level; what was gained and each level
-- reached are told in the chat. What was last shown: {exp, max, level}.
ExperienceSeen = nil

function Combat_ShowExperience(window)
    local exp, max = getExperience(), getMaxExperience()
    local level = math.max(unitLevel(Unit.Player), 0)
    ExperienceBar:setProgress(max > 0 and math.min(exp / max, 1) or 0)
    ExperienceText:setText(max > 0 and string.format("Level %d   %d / %d XP", level, exp, max) or "")
    local seen = ExperienceSeen
    -- Nothing is told until the server has said what a level takes.
    if max <= 0 or level <= 0 then return end
    ExperienceSeen = {exp = exp, max = max, level = level}
    if seen == nil then return end
    local gained = exp - seen.exp
    -- A level reached: the rest of the last level's bar, then this one's.
    if level > seen.level then gained = seen.max - seen.exp + exp end
    if gained > 0 then
        writeLocalMessage(2, UIChannel.Feedback, "", 0, string.format("You gain %d experience.", gained))
    end
    if level > seen.level then
        writeLocalMessage(2, UIChannel.Feedback, "", 0, string.format("You reached level %d.", level))
    end
end

-- The ability book ----------------------------------------------------------

local function selectedId(list, rows)
    local item = list:getFirstSelectedItem()
    return item ~= nil and rows[item:getID()] or nil
end

function Combat_FillBook()
    local list = W("AbilityBook/List")
    list:resetList()
    CombatBookRows = {}
    for _, id in ipairs(getAbilityList()) do
        local info = getAbilityInfo(id)
        if info.id ~= nil then
            CombatBookRows[#CombatBookRows + 1] = id
            local item = CEGUI.createListboxTextItem(string.format("%s  (%ds)", info.name, info.coolDownSec),
                                                     #CombatBookRows)
            item:setTooltipText(Combat_AbilityTooltip(info))
            item:setSelectionBrushImage("TaharezLook/MultiListSelectionBrush")
            list:addItem(item)
        end
    end
    W("AbilityBook/Details"):setText("")
end

function Combat_OnBookSelection(window)
    local id = selectedId(W("AbilityBook/List"), CombatBookRows)
    W("AbilityBook/Details"):setText(id ~= nil and (getAbilityInfo(id).description or "") or "")
end

function Combat_BookToBar(window)
    local id = selectedId(W("AbilityBook/List"), CombatBookRows)
    local slot = getUnusedAction()
    if id ~= nil and slot > 0 and not onBar(id) then setActionToAbility(slot, id) end
end

function Combat_BookUse(window)
    local id = selectedId(W("AbilityBook/List"), CombatBookRows)
    if id ~= nil then useAbility(id, Unit.Player) end
end

function Combat_OnToggleBook(window, released)
    if released then return end
    if AbilityBook:isVisible() then AbilityBook:hide() else Combat_FillBook() AbilityBook:show() end
end

-- The title-bar X (whose event passes the window where a key passes
-- "released").
function Combat_CloseBook(window) AbilityBook:hide() end

-- The trainer -----------------------------------------------------------------

function Combat_FillTrainer()
    local list = W("TrainerWindow/List")
    list:resetList()
    CombatTrainerRows = {}
    for tree = 1, getTrainingTreeCount() do
        for _, id in ipairs(getTrainableList(tree)) do
            local info = getTrainableInfo(id)
            if info.id ~= nil then
                local state = info.haveIt and "known" or (info.trainable and "can train" or "not yet")
                CombatTrainerRows[#CombatTrainerRows + 1] = id
                local item = CEGUI.createListboxTextItem(
                    string.format("%s  (%d quorite, %s)", info.name, info.trainingCost, state), #CombatTrainerRows)
                item:setTooltipText(Combat_AbilityTooltip(info))
                item:setSelectionBrushImage("TaharezLook/MultiListSelectionBrush")
                list:addItem(item)
            end
        end
    end
end

function Combat_OnTrainerOpen(window)
    W("TrainerWindow/Status"):setText("")
    Combat_FillTrainer()
    TrainerWindow:show()
    TrainerWindow:activate()
end

function Combat_OnTrainerUpdate(window)
    if TrainerWindow:isVisible() then Combat_FillTrainer() end
end

function Combat_Train(window)
    local id = selectedId(W("TrainerWindow/List"), CombatTrainerRows)
    if id == nil then
        W("TrainerWindow/Status"):setText("Choose an ability first.")
        return
    end
    local info = getTrainableInfo(id)
    if not info.trainable then
        W("TrainerWindow/Status"):setText(info.haveIt and "You know it already." or "You cannot train it yet.")
        return
    end
    buyTrainable(id)
    W("TrainerWindow/Status"):setText("Training " .. info.name .. "...")
end

function Combat_CloseTrainer(window) TrainerWindow:hide() end

-- Abilities and the bar ---------------------------------------------------

function Combat_OnAbilityUpdate(window, setKind, abilityId)
    if setKind ~= 2 then return end
    local slot = getUnusedAction()
    if slot > 0 and slot <= SlotCount and not onBar(abilityId) then setActionToAbility(slot, abilityId) end
    showSlots()
    if AbilityBook:isVisible() then Combat_FillBook() end
    if TrainerWindow:isVisible() then
        Combat_FillTrainer()
        local info = getTrainableInfo(abilityId)
        if info.haveIt then W("TrainerWindow/Status"):setText("You learned " .. info.name .. ".") end
    end
end

function Combat_OnActionUpdated(window, slot)
    if slot <= SlotCount then showSlot(slot) end
end

for slot = 1, SlotCount do
    _G["Combat_OnActionBar" .. slot] = function(window, released)
        if not released then useAction(slot, false) end
    end
    local action = Actions["ActionBar" .. slot]
    -- A host without bindable actions (a tool, a test) leaves the keys out.
    if action ~= nil then pcall(Combat.subscribe, Combat, action, "Combat_OnActionBar" .. slot) end
    local button = slotButton(slot)
    if button ~= nil then button:subscribe("Clicked", "Combat_OnActionBar" .. slot) end
end
if Actions.ToggleAbilityBook ~= nil then pcall(Combat.subscribe, Combat, Actions.ToggleAbilityBook, "Combat_OnToggleBook") end

local events = {
    ActionCooldownUpdated = "Combat_OnActionCooldown", UnitEffectsUpdate = "Combat_OnEffects",
    UnitEffectsTooltipsUpdate = "Combat_OnEffects", TargetChanged = "Combat_OnEffects",
    UnitCombat = "Combat_OnUnitCombat", AbilityUpdate = "Combat_OnAbilityUpdate",
    ActionUpdated = "Combat_OnActionUpdated", TrainerOpen = "Combat_OnTrainerOpen",
    TrainerUpdate = "Combat_OnTrainerUpdate", PreRender = "Combat_OnPreRender",
    ExperienceUpdate = "Combat_ShowExperience", LevelChanged = "Combat_ShowExperience",
}
for name, handler in pairs(events) do
    if Events[name] ~= nil then Combat:subscribe(Events[name], handler) end
end
W("AbilityBook/List"):subscribe("SelectionChanged", "Combat_OnBookSelection")
W("AbilityBook/ToBar"):subscribe("Clicked", "Combat_BookToBar")
W("AbilityBook/Use"):subscribe("Clicked", "Combat_BookUse")
AbilityBook:subscribe("CloseClicked", "Combat_CloseBook")
W("TrainerWindow/Train"):subscribe("Clicked", "Combat_Train")
W("TrainerWindow/Close"):subscribe("Clicked", "Combat_CloseTrainer")
TrainerWindow:subscribe("CloseClicked", "Combat_CloseTrainer")
showSlots()
showEffects()
Combat_ShowExperience()
