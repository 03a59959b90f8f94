-- Runs through the script package over PackageTest.layout (prefix "Pkg_").
-- The C++ side reads the failed checks from Failures.
Failures = TestPrelude.failures()
local check, errorOf, contains = TestPrelude.check, TestPrelude.errorOf, TestPrelude.contains

-- Constants and the vector type.
check(Unit.SquadMax == Unit.Squad4 and Unit.Squad4 == 13, "Unit.SquadMax")
check(UIChannel.Combat == -4 and UIChannel.Say == 0, "UIChannel")
check(CombatState.Alive + CombatState.Dead == 12288, "CombatState")
check(Moniker.CATEGORY_Weapons == -393584239, "Moniker")
check(HitType.Miss == 2 and CharCreate.GenderOther == 3 and Dialog.ButtonGeneric3Type == 6, "tables")
local sum = Vector3(1, 2, 3) + Vector3(4, 5, 6)
check(sum.x == 5 and sum.y == 7 and sum.z == 9, "Vector3 sum")
sum.x = 0.1
check(sum.x ~= 0.1 and math.abs(sum.x - 0.1) < 1e-7, "Vector3 single precision")
check(contains(errorOf(function() return Vector3(1, 2) end), "error in function 'new"), "Vector3 arguments")
check(contains(errorOf(function() return Vector3.x end), "'X'"), "Vector3 self")
check(contains(errorOf(function() local v = Vector3(1, 2, 3) v.y = {} end), "invalid type in variable assignment"),
      "Vector3 assignment")
check(CEGUI.Point ~= nil and CEGUI.Point == CEGUI.Vector2f, "CEGUI.Point")
check(CEGUI.System == nil and CEGUI.WindowManager == nil and CEGUI.EventSet == nil, "no system or managers")
check(Pkg_Button.subscribeEvent == nil, "no subscription around the scripted window")
check(CEGUI.LeftButton == 0 and CEGUI.Key.Escape == 1 and CEGUI.VA_TOP == 0 and CEGUI.Standard == 2, "GUI constants")

-- Windows: run-time class, comparison.
check(Pkg_Button.isPushed ~= nil, "push button members")
check(Pkg_Tree.getItemCount ~= nil and Pkg_List.getItemCount ~= nil, "list and tree members")
check(Pkg_Button == Pkg_Panel:getChild("Pkg_Button"), "same window compares equal")
check(Pkg_Button ~= Pkg_List, "different windows differ")
check(Pkg_External:getExternalWindowID() == 0, "external id")
Pkg_External:setExternalWindowID(3000000000)
check(Pkg_External:getExternalWindowID() == 3000000000, "external id unsigned")

-- Subscription errors and overloads ("Events" is the interface manager's).
Events = Events or {}
function OnClick() end
check(contains(errorOf(function() Pkg_Button:subscribe(Events.NoSuchName, "OnClick") end),
      "Cannot bind function 'OnClick' to nil event for window 'Pkg_Button'"), "nil game event")
check(contains(errorOf(function() Pkg_Button:subscribe("", "OnClick") end),
      "Exception of type 'CEGUI::ScriptException' was thrown by function 'SubscribeWindowEvent'"), "empty event")
check(contains(errorOf(function() Pkg_Button:subscribeGlobal("PushButton", "", "OnClick") end),
      "Cannot bind global function 'OnClick'"), "empty global event")
check(contains(errorOf(function() Pkg_Button:subscribe("Clicked", "No.Such") end),
      "Cannot retrieve 'Such'"), "bad path")
check(contains(errorOf(function() Pkg_Button:subscribe("NotAnEvent", "OnClick") end),
      "Event name NotAnEvent is not a known event"), "unknown event")
-- Overloads are tried last-declared first; the error names the first one's argument.
local noArguments = errorOf(function() Pkg_Button:subscribe() end)
check(contains(noArguments, "error in function 'subscribe'") and contains(noArguments, "#2")
      and contains(noArguments, "string"), "overload fall-back: " .. tostring(noArguments))
check(contains(errorOf(function() Pkg_Button:subscribe("Clicked", "OnClick", "extra") end), "#4"), "extra argument")
check(contains(errorOf(function() Pkg_Button:subscribe(12, "OnClick") end), "Event name 12 is not"), "number as a name")

check(errorOf(function() Pkg_Button:unsubscribe(nil) Pkg_Button:unsubscribe("") end) == nil, "unsubscribe nil")
check(contains(errorOf(function() Pkg_Button.subscribe(nil, "Clicked", "OnClick") end), "invalid 'self'"), "nil self")

-- Item factories.
local item = CEGUI.createListboxTextItem("first")
check(item:getID() == 0 and item:isDisabled() == false and item:isAutoDeleted() == true, "list item defaults")
check(CEGUI.createItemEntry("TaharezLook/Button") == nil, "not an item entry")
check(CEGUI.createItemEntry("NoSuchType") == nil, "unknown type")
local entry = CEGUI.createItemEntry("TaharezLook/ListboxItem")
check(entry ~= nil and entry.getSelectableItem ~= nil or entry ~= nil, "item entry")

-- "SelectionChanged" on a list box and on a tree, each with its own arguments.
ListArgs, TreeArgs = nil, nil
function OnListSelection(window, eventWindow, extra)
    ListArgs = { window = window, eventWindow = eventWindow, extra = extra }
end
function OnTreeSelection(window, eventWindow, treeItem)
    TreeArgs = { window = window, eventWindow = eventWindow, item = treeItem }
end
Pkg_List:subscribe("SelectionChanged", "OnListSelection")
Pkg_Tree:subscribe("SelectionChanged", "OnTreeSelection")
Pkg_List:addItem(item)
Pkg_List:setItemSelectState(item, true)
check(ListArgs ~= nil and ListArgs.window == Pkg_List and ListArgs.eventWindow == Pkg_List and ListArgs.extra == nil,
      "list selection arguments")

-- The rich-text edit box of the widget library.
check(CEGUI.RichTextEditbox.EventTextAccepted == "TextAccepted" and Pkg_Rich.EventNamespace == "RichTextEditbox",
      "rich-text event names")
Pkg_Rich:appendText("hello")
Pkg_Rich:setSelection(1, 3)
check(Pkg_Rich:getSelectionStartIndex() == 1 and Pkg_Rich:getSelectionLength() == 2, "rich-text selection")
Pkg_Rich:setReadOnly(true)
check(Pkg_Rich:isReadOnly() and Pkg_Rich:getText() == "hello", "rich-text read-only and text")
Pkg_Rich:setMaxTextLength(3.9)
check(Pkg_Rich:getMaxTextLength() == 3, "numbers truncated to unsigned")
check(contains(errorOf(function() Pkg_Rich:setReadOnly("yes") end), "error in function 'setReadOnly'"), "boolean argument")
check(contains(errorOf(function() CEGUI.RichTextEditbox.setReadOnly(Pkg_List, true) end), "error in function 'setReadOnly'"),
      "wrong self class")
RichAccepted = 0
function OnRichEvent(window, eventWindow) if window == Pkg_Rich and eventWindow == Pkg_Rich then RichAccepted = RichAccepted + 1 end end
Pkg_Rich:subscribe(CEGUI.RichTextEditbox.EventReadOnlyModeChanged, "OnRichEvent")
Pkg_Rich:setReadOnly(false)
check(RichAccepted == 1, "rich-text event reaches its handler")
function OnLink(window, eventWindow, link) LinkArgs = window:getName() .. " " .. eventWindow:getName() .. " " .. link end
Pkg_RichItem:subscribe("LinkClicked", "OnLink")
