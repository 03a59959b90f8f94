-- The world list: filled when the sign-in succeeds; entering a world asks
-- the server for it, and the character screen follows its answer.
local function W(name) return _G[name] end

WorldListNames = {}

-- The sign-in server's load values.
local LoadWords = { [0] = "down", [1] = "low", [2] = "medium", [3] = "high" }
local function loadWord(value) return LoadWords[value] or "unknown" end

function WorldList_Fill()
    local list = W("WorldList/List")
    list:resetList()
    WorldListNames = {}
    for world = 1, getWorldCount() do
        local info = getWorldInfo(world)
        if info.name ~= nil then
            WorldListNames[world] = info.name
            local text = string.format("%s   (full: %s, busy: %s)", info.name, loadWord(info.fullness),
                                       loadWord(info.busy))
            local item = CEGUI.createListboxTextItem(text, world)
            item:setSelectionBrushImage("TaharezLook/MultiListSelectionBrush")
            list:addItem(item)
            -- A single world is chosen already.
            if getWorldCount() == 1 then list:setItemSelectState(item, true) end
        end
    end
    W("WorldList/Error"):setText(getWorldCount() == 0 and "The server offers no world." or "")
end

function WorldList_Enter()
    local item = W("WorldList/List"):getFirstSelectedItem()
    if item == nil or WorldListNames[item:getID()] == nil then
        W("WorldList/Error"):setText("Choose a world.")
        return
    end
    W("WorldList/Error"):setText("Entering " .. WorldListNames[item:getID()] .. "...")
    selectServer(WorldListNames[item:getID()])
end

-- Enter, on the list or anywhere in the window, enters the chosen world as
-- the button does.
function WorldList_OnKey(window, keyWindow, codepoint, scancode)
    if scancode ~= CEGUI.Key.Return and scancode ~= CEGUI.Key.NumpadEnter then return false end
    WorldList_Enter()
    return true
end

function WorldList_OnLoginSuccess()
    WorldList_Fill()
    StartupShow("WorldListWindow")
end

function WorldList_OnSelected()
    W("WorldList/Error"):setText("")
    StartupShow("CharacterSelectWindow")
end

W("WorldList/Back"):setVisible(disconnect ~= nil)

W("WorldList/Enter"):subscribe("Clicked", "WorldList_Enter")
W("WorldList/Back"):subscribe("Clicked", "StartupSignOff")
W("WorldList/List"):subscribe("MouseDoubleClick", "WorldList_Enter")
WorldListWindow:subscribe("KeyDown", "WorldList_OnKey")
SubscribeIfKnown(WorldListWindow, Events.LoginSuccess, "WorldList_OnLoginSuccess")
SubscribeIfKnown(WorldListWindow, Events.ServerSelectSuccess, "WorldList_OnSelected")
