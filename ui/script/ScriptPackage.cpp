/*
 * Builds the Lua environment of the interface's scripts: two tolua++ bindings are opened into one
 * state, and the result is then completed, guarded and cut down. Members the bindings lack are
 * written straight into the class metatables that tolua++ keeps in the registry. The globals are
 * noted before the first binding opens, so that the later guard pass can tell what was added. The
 * cut comes last, since a class must still be in the table CEGUI for the guard pass to reach its
 * functions.
 */
#include "ui/script/ScriptPackage.h"

#include "ui/script/ScriptGuard.h"
#include "ui/script/ScriptTypes.h"
#include "ui/script/WidgetExtensions.h"
#include "widgets/RichTextEditbox.h"
#include "widgets/RichTextItemEntry.h"

#include <CEGUI/CEGUI.h>
#include <lua.hpp>
#include <tolua++.h>

#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "tolua_ARVScript.h"

// CEGUI's own binding, exported by its Lua script module.
int tolua_CEGUI_open(lua_State* aState);

namespace
{
    // Pairs a class's name in the binding with its type_info. The reference may be kept, because
    // type_info objects live until the program ends.
    struct TypeAlias
    {
        const char* mScriptName;
        const std::type_info& mType;
    };

    // The bound types whose objects are pushed by their run-time class.
    const TypeAlias GTypeAliases[] = {
#define ARV_SCRIPT_TYPE(aType) {#aType, typeid(aType)},
        ARV_SCRIPT_TYPE(CEGUI::Window) ARV_SCRIPT_TYPE(CEGUI::DefaultWindow) ARV_SCRIPT_TYPE(CEGUI::Tree)
        ARV_SCRIPT_TYPE(CEGUI::DragContainer) ARV_SCRIPT_TYPE(CEGUI::ButtonBase) ARV_SCRIPT_TYPE(CEGUI::ToggleButton)
        ARV_SCRIPT_TYPE(CEGUI::PushButton) ARV_SCRIPT_TYPE(CEGUI::Thumb) ARV_SCRIPT_TYPE(CEGUI::RadioButton)
        ARV_SCRIPT_TYPE(CEGUI::TabButton) ARV_SCRIPT_TYPE(CEGUI::TabControl) ARV_SCRIPT_TYPE(CEGUI::Titlebar)
        ARV_SCRIPT_TYPE(CEGUI::TreeItem) ARV_SCRIPT_TYPE(CEGUI::FrameWindow) ARV_SCRIPT_TYPE(CEGUI::Tooltip)
        ARV_SCRIPT_TYPE(CEGUI::Scrollbar) ARV_SCRIPT_TYPE(CEGUI::ScrolledContainer) ARV_SCRIPT_TYPE(CEGUI::ScrollablePane)
        ARV_SCRIPT_TYPE(CEGUI::Slider) ARV_SCRIPT_TYPE(CEGUI::Spinner) ARV_SCRIPT_TYPE(CEGUI::ProgressBar)
        ARV_SCRIPT_TYPE(CEGUI::Editbox) ARV_SCRIPT_TYPE(CEGUI::MultiLineEditbox) ARV_SCRIPT_TYPE(CEGUI::ListboxItem)
        ARV_SCRIPT_TYPE(CEGUI::ListboxTextItem) ARV_SCRIPT_TYPE(CEGUI::Combobox) ARV_SCRIPT_TYPE(CEGUI::Listbox)
        ARV_SCRIPT_TYPE(CEGUI::ComboDropList) ARV_SCRIPT_TYPE(CEGUI::ListHeaderSegment) ARV_SCRIPT_TYPE(CEGUI::ListHeader)
        ARV_SCRIPT_TYPE(CEGUI::MultiColumnList) ARV_SCRIPT_TYPE(CEGUI::ItemEntry) ARV_SCRIPT_TYPE(CEGUI::ItemListBase)
        ARV_SCRIPT_TYPE(CEGUI::MenuBase) ARV_SCRIPT_TYPE(CEGUI::Menubar) ARV_SCRIPT_TYPE(CEGUI::PopupMenu)
        ARV_SCRIPT_TYPE(CEGUI::MenuItem) ARV_SCRIPT_TYPE(CEGUI::ScrolledItemListBase) ARV_SCRIPT_TYPE(CEGUI::ItemListbox)
        ARV_SCRIPT_TYPE(CEGUI::GroupBox) ARV_SCRIPT_TYPE(CEGUI::ExternalWindow) ARV_SCRIPT_TYPE(CEGUI::RichTextEditbox)
        ARV_SCRIPT_TYPE(CEGUI::RichTextItemEntry) ARV_SCRIPT_TYPE(CEGUI::Vector2f)
        ARV_SCRIPT_TYPE(FVector) ARV_SCRIPT_TYPE(UIGameEvent) ARV_SCRIPT_TYPE(UISlashCommand) ARV_SCRIPT_TYPE(UIBindableAction)
        ARV_SCRIPT_TYPE(ScriptedView)
#undef ARV_SCRIPT_TYPE
    };

    // CEGUI's binding names some classes by their template form.
    const char* ScriptNameOf(lua_State* aState, const TypeAlias& aAlias)
    {
        // The macro stores the text as written, "CEGUI::Vector2f", while the metatable is looked
        // up under the template's spelling. Without this case the lookup would use the wrong key.
        if (aAlias.mType == typeid(CEGUI::Vector2f))
            return "CEGUI::Vector2<float>";
        (void)aState;
        return aAlias.mScriptName;
    }

    // tolua++ looks for ".eq" in the class metatable when a script compares two of its objects
    // with ==. Lua 5.1 does not ask for it when both sides are the same userdata.
    int WindowEquals(lua_State* aState)
    {
        tolua_Error error;
        // The checks run in order and stop at the first failure, so error describes that argument.
        // The last one refuses a third argument.
        if (!tolua_isusertype(aState, 1, "CEGUI::Window", 0, &error) ||
            !tolua_isusertype(aState, 2, "CEGUI::Window", 0, &error) || !tolua_isnoobj(aState, 3, &error))
        {
            tolua_error(aState, "#ferror in function '.eq'.", &error);
            return 0;
        }
        auto* window = static_cast<CEGUI::Window*>(tolua_tousertype(aState, 1, nullptr));
        auto* other = static_cast<CEGUI::Window*>(tolua_tousertype(aState, 2, nullptr));
        tolua_pushboolean(aState, ARVScript::WindowCompare(window, other) ? 1 : 0);
        return 1;
    }

    // A list row's own tooltip (shown where the list enables item tooltips):
    // CEGUI's binding leaves the row's tooltip text out.
    int ListboxItemSetTooltipText(lua_State* aState)
    {
        tolua_Error error;
        if (!tolua_isusertype(aState, 1, "CEGUI::ListboxItem", 0, &error) || !tolua_isstring(aState, 2, 0, &error) ||
            !tolua_isnoobj(aState, 3, &error))
        {
            tolua_error(aState, "#ferror in function 'setTooltipText'.", &error);
            return 0;
        }
        auto* item = static_cast<CEGUI::ListboxItem*>(tolua_tousertype(aState, 1, nullptr));
        const char* text = tolua_tostring(aState, 2, "");
        // tolua++ lets nil pass as a user type and hands it over as null, hence the test. The cast
        // selects CEGUI::String's UTF-8 constructor; the one for plain char would take each byte
        // as a character of its own.
        if (item != nullptr)
            item->setTooltipText(CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text)));
        return 0;
    }

    int ListboxItemGetTooltipText(lua_State* aState)
    {
        tolua_Error error;
        if (!tolua_isusertype(aState, 1, "CEGUI::ListboxItem", 0, &error) || !tolua_isnoobj(aState, 2, &error))
        {
            tolua_error(aState, "#ferror in function 'getTooltipText'.", &error);
            return 0;
        }
        const auto* item = static_cast<const CEGUI::ListboxItem*>(tolua_tousertype(aState, 1, nullptr));
        // Lua copies the text, so the pointer into the item's string need not outlive this call.
        tolua_pushstring(aState, item != nullptr ? item->getTooltipText().c_str() : "");
        return 1;
    }
}

// The GUI classes scripts see (0.8's names), besides the number constants
// and the sub-table Key. The rest of CEGUI's binding (the system, the
// managers, event sets, casts) is taken out of the table, and the event
// sets' own subscription with it: scripts subscribe only through the
// methods of Window, whose bindings their scripted window owns.
static void KeepScriptClasses(lua_State* aState)
{
    // Names decide what stays: a class or function newly bound under CEGUI has to be entered here
    // too, or it is removed when the state opens. Number constants need no entry.
    static const std::set<std::string> kept = {
        "Vector2f", "Sizef", "Rectf", "Colour", "ColourRect", "String", "UDim", "UVector2", "URect", "Logger", "Font",
        "Image", "MouseCursor", "Window", "CoordConverter", "GUISheet", "Tree", "DragContainer", "ButtonBase",
        "ToggleButton", "PushButton", "Thumb", "RadioButton", "TabButton", "TabControl", "Titlebar", "TreeItem",
        "FrameWindow", "Tooltip", "Scrollbar", "ScrolledContainer", "ScrollablePane", "Slider", "Spinner",
        "ProgressBar", "Editbox", "MultiLineEditbox", "ListboxItem", "ListboxTextItem", "Combobox", "Listbox",
        "ComboDropList", "ListHeaderSegment", "ListHeader", "MCLGridRef", "MultiColumnList", "ItemEntry",
        "ItemListBase", "MenuBase", "Menubar", "PopupMenu", "MenuItem", "ScrolledItemListBase", "ItemListbox",
        "ExternalWindow", "GroupBox", "RichTextEditbox", "RichTextItemEntry", "Key", "Point", "createListboxTextItem", "createItemEntry"};
    const int top = lua_gettop(aState);
    lua_getfield(aState, LUA_GLOBALSINDEX, "CEGUI");
    const int module = lua_gettop(aState);
    std::vector<std::string> dropped;
    lua_pushnil(aState);
    while (lua_next(aState, module) != 0)
    {
        // The key's type is tested before lua_tostring, which would turn a number key into a
        // string in place and confuse lua_next. A number value stays whatever its name; a table or
        // function stays only when listed.
        if (lua_type(aState, -2) == LUA_TSTRING && lua_type(aState, -1) != LUA_TNUMBER &&
            kept.count(lua_tostring(aState, -2)) == 0)
            dropped.emplace_back(lua_tostring(aState, -2));
        lua_pop(aState, 1);
    }
    for (const std::string& name : dropped)
    {
        lua_pushstring(aState, name.c_str());
        lua_pushnil(aState);
        lua_rawset(aState, module);
    }
    // Taking a class name out of the table CEGUI leaves its metatable in the registry, where
    // derived classes still find inherited methods. subscribeEvent therefore has to be removed
    // from the metatables themselves. A type that is not registered gives nil and is passed over.
    for (const char* type : {"CEGUI::Element", "CEGUI::EventSet", "CEGUI::GlobalEventSet"})
    {
        luaL_getmetatable(aState, type);
        if (lua_istable(aState, -1))
        {
            lua_pushstring(aState, "subscribeEvent");
            lua_pushnil(aState);
            lua_rawset(aState, -3);
        }
        lua_pop(aState, 1);
    }
    lua_settop(aState, top);
}

// The globals there before the package opens (the standard library),
// each with its value.
static std::map<std::string, const void*> GlobalsOf(lua_State* aState)
{
    // lua_topointer gives an address for tables and functions but null for numbers, strings and
    // booleans. Two such plain values compare as equal, which is enough here because just
    // functions and tables are guarded.
    std::map<std::string, const void*> globals;
    lua_pushnil(aState);
    while (lua_next(aState, LUA_GLOBALSINDEX) != 0)
    {
        if (lua_type(aState, -2) == LUA_TSTRING)
            globals.emplace(lua_tostring(aState, -2), lua_topointer(aState, -1));
        lua_pop(aState, 1);
    }
    return globals;
}

// Guards every global the package added or replaced: its functions, and
// those of its tables (classes, modules). The standard library stays as it
// is (a guarded coroutine.yield could not yield).
static void GuardPackageGlobals(lua_State* aState, const std::map<std::string, const void*>& aBefore)
{
    std::vector<std::string> added;
    for (const auto& [name, value] : GlobalsOf(aState))
    {
        // A name counts as added when it is new or holds another object than before. CEGUI, absent
        // earlier, is taken; a library table that is still the same object is not.
        const auto found = aBefore.find(name);
        if (found == aBefore.end() || found->second != value)
            added.push_back(name);
    }
    for (const std::string& name : added)
    {
        lua_pushstring(aState, name.c_str());
        lua_rawget(aState, LUA_GLOBALSINDEX);
        // Functions written in Lua fail this test and stay as they are. isGuarded keeps a function
        // from being wrapped twice.
        if (lua_iscfunction(aState, -1) && !ARVScript::isGuarded(aState, -1))
        {
            lua_CFunction function = lua_tocfunction(aState, -1);
            lua_pushstring(aState, name.c_str());
            ARVScript::pushGuarded(aState, function);
            lua_rawset(aState, LUA_GLOBALSINDEX);
        }
        else if (lua_istable(aState, -1))
            ARVScript::guardFunctions(aState, -1);
        lua_pop(aState, 1);
    }
}

int tolua_ScriptInterface_open(lua_State* aState)
{
    const int top = lua_gettop(aState);
    // Has to come before tolua_open: whatever is global at this moment counts as standard library
    // and is left without a guard.
    const std::map<std::string, const void*> standard = GlobalsOf(aState);
    tolua_open(aState);
    tolua_CEGUI_open(aState);
    tolua_ARVScript_open(aState);

    // The functions set by hand go in before GuardPackageGlobals runs, so that they are in the
    // tables it walks. lua_rawset writes past the __newindex handler of tolua++.
    luaL_getmetatable(aState, "CEGUI::Window");
    lua_pushstring(aState, ".eq");
    lua_pushcfunction(aState, &WindowEquals);
    lua_rawset(aState, -3);
    lua_pop(aState, 1);
    luaL_getmetatable(aState, "CEGUI::ListboxItem");
    // Derived classes such as ListboxTextItem find the two methods too, as tolua++ continues a
    // failed lookup in the base class.
    for (const auto& [name, function] : {std::pair{"setTooltipText", &ListboxItemSetTooltipText},
                                         std::pair{"getTooltipText", &ListboxItemGetTooltipText}})
    {
        lua_pushstring(aState, name);
        lua_pushcfunction(aState, function);
        lua_rawset(aState, -3);
    }
    lua_pop(aState, 1);

    // The widget library's event names, read-only strings of their classes.
    const std::pair<const char*, const CEGUI::String*> eventNames[] = {
        {"CEGUI::RichTextEditbox", &CEGUI::RichTextEditbox::EventNamespace},
        {"CEGUI::RichTextEditbox", &CEGUI::RichTextEditbox::EventReadOnlyModeChanged},
        {"CEGUI::RichTextEditbox", &CEGUI::RichTextEditbox::EventMaximumTextLengthChanged},
        {"CEGUI::RichTextEditbox", &CEGUI::RichTextEditbox::EventCaratMoved},
        {"CEGUI::RichTextEditbox", &CEGUI::RichTextEditbox::EventTextSelectionChanged},
        {"CEGUI::RichTextEditbox", &CEGUI::RichTextEditbox::EventEditboxFull},
        {"CEGUI::RichTextEditbox", &CEGUI::RichTextEditbox::EventTextAccepted},
        {"CEGUI::RichTextItemEntry", &CEGUI::RichTextItemEntry::EventNamespace},
        {"CEGUI::RichTextItemEntry", &CEGUI::RichTextItemEntry::EventLinkClicked},
        {"CEGUI::RichTextItemEntry", &CEGUI::RichTextItemEntry::EventLinkMouseEnter},
        {"CEGUI::RichTextItemEntry", &CEGUI::RichTextItemEntry::EventLinkMouseLeave}};
    // Runs parallel to eventNames: entry i names the member that holds the string of pair i. Index
    // 0 is the EventNamespace of RichTextEditbox, index 7 that of RichTextItemEntry. A new event
    // needs an entry at the same place in both arrays.
    const char* memberNames[] = {"EventNamespace", "EventReadOnlyModeChanged", "EventMaximumTextLengthChanged",
                                 "EventCaratMoved", "EventTextSelectionChanged", "EventEditboxFull",
                                 "EventTextAccepted", "EventNamespace", "EventLinkClicked", "EventLinkMouseEnter",
                                 "EventLinkMouseLeave"};
    for (std::size_t i = 0; i < std::size(eventNames); ++i)
    {
        luaL_getmetatable(aState, eventNames[i].first);
        lua_pushstring(aState, memberNames[i]);
        lua_pushstring(aState, eventNames[i].second->c_str());
        lua_rawset(aState, -3);
        lua_pop(aState, 1);
    }

    // Enters the class's metatable in the registry a second time, under the name typeid gives.
    // PushButton, for example, is then found under "N5CEGUI10PushButtonE" with GCC or Clang.
    // getWindow relies on these entries to push a window by its dynamic class.
    for (const TypeAlias& alias : GTypeAliases)
    {
        luaL_getmetatable(aState, ScriptNameOf(aState, alias));
        if (lua_istable(aState, -1))
            lua_setfield(aState, LUA_REGISTRYINDEX, alias.mType.name());
        else
            lua_pop(aState, 1);
    }

    // The point type's old name; 0.8 names the vector Vector2f.
    if (luaL_loadbuffer(aState, "\nCEGUI.Point = CEGUI.Vector2f ", 30, "tolua: embedded Lua code 1") == 0)
        lua_pcall(aState, 0, 0, 0);
    // If the chunk fails to load or run, its error message is still on the stack and is dropped
    // here. The length 30 passed above counts the newline and the final blank: 1 + 11 + 3 + 14 +
    // 1.
    lua_settop(aState, top);

    GuardPackageGlobals(aState, standard);
    lua_settop(aState, top);
    // After the guard: objects of the classes taken out still reach Lua
    // (a window's GUI context), with their functions guarded.
    KeepScriptClasses(aState);
    return 1;
}
