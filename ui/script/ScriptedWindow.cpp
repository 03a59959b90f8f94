/*
 * Binds the windows of a layout to Lua functions and undoes those bindings again. A subscribe call
 * resolves the Lua function, finds a creator for the event, command or action, and stores the new
 * binding in a table keyed by window and name, so a second bind with the same key replaces the
 * first. GUI events go through CEGUI connections, which cannot be cut while an event is being
 * delivered; they then wait in one list shared by all scripted windows. The other three kinds are
 * plain handler objects that the tables own and delete. A watch on each bound window removes its
 * entries when the window starts to die.
 */
#include "ui/script/ScriptedWindow.h"

#include "ui/script/UIEventHandler.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/GlobalEventSet.h>
#include <CEGUI/Window.h>

namespace
{
    // Connections of bindings removed while a GUI event was being delivered.
    std::vector<CEGUI::Event::Connection>& DeferredConnections()
    {
        // Shared by every ScriptedWindow, so a binding operation on one window also cuts
        // connections that another left behind.
        static std::vector<CEGUI::Event::Connection> connections;
        return connections;
    }

    // The entry of aEvent for aWindow's class (the most derived class listed
    // that the window is), for a global binding the entry of aNamespace; else
    // the last entry of that name.
    const ScriptedWindow::UIEventEntry* FindUIEvent(CEGUI::Window* aWindow, const CEGUI::String& aEvent,
                                                    const CEGUI::String* aNamespace)
    {
        const auto& table = ScriptedWindow::getUIEventCreators();
        const auto found = table.find(aEvent);
        // Null means that no class has an event of this name; bindUIEvent turns it into a script
        // error.
        if (found == table.end())
            return nullptr;
        const std::vector<ScriptedWindow::UIEventEntry>& entries = found->second;
        // Entries run from base classes to derived ones, so the search from the back meets the
        // most derived match first. With entries for Window and then Editbox, an Editbox takes the
        // second, while a button fails that test and takes the first.
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        {
            const bool fits = aNamespace != nullptr ? *entry->mNamespace == *aNamespace : entry->mAppliesTo(aWindow);
            if (fits)
                return &*entry;
        }
        // The list cannot be empty here: the table creates a name only together with its first
        // entry.
        return &entries.back();
    }
}

ScriptedWindow::ScriptedWindow(InterfaceModule* aOwner, const CEGUI::String& aLayoutFile,
                               const CEGUI::String& aNamePrefix, VirtualMachine* aMachine)
    : GameWindow(aLayoutFile, aOwner, aNamePrefix), mVirtualMachine(aMachine)
{
    // Needs mVirtualMachine, which the initializer list has set, and the root window that the
    // GameWindow base holds.
    publishWindows(mRootWindow);
}

// Declared pure in the class, yet it needs this body because derived destructors call it. The call
// below runs this class's clearHandlers even if a derived class overrides it, since the derived
// part is already gone.
ScriptedWindow::~ScriptedWindow()
{
    // Normally empty already (clearHandlers ran); a window deleted without it
    // must still leave no handler behind to call into a dead window.
    clearHandlers();
}

// Climbs from the window to its parents until one carries user data. The cast relies on
// publishWindows being the one that set it: foreign user data on a window in the chain would be
// taken for a ScriptedWindow. A null window skips the loop and ends in the exception.
ScriptedWindow* ScriptedWindow::find(CEGUI::Window* aWindow)
{
    for (CEGUI::Window* window = aWindow; window != nullptr; window = window->getParent())
        if (void* owner = window->getUserData())
            return static_cast<ScriptedWindow*>(owner);
    throw CEGUI::ScriptException("Window '" + (aWindow != nullptr ? aWindow->getName() : CEGUI::String("(null)")) +
                                 "' is not a child of a ScriptedWindow");
}

void ScriptedWindow::publishWindows(CEGUI::Window* aWindow)
{
    // Set on auto windows too, so find succeeds at once for a widget's inner parts. The recursion
    // below also passes through them, and their ordinary children still become globals.
    aWindow->setUserData(this);
    // Auto windows (a widget's own parts) stay unpublished.
    if (!aWindow->isAutoWindow())
    {
        mVirtualMachine->pushObject(aWindow);
        mVirtualMachine->setGlobal(aWindow->getName().c_str());
    }
    for (std::size_t i = 0; i < aWindow->getChildCount(); ++i)
        publishWindows(aWindow->getChildAtIdx(i));
}

// --- GUI events --------------------------------------------------------------

void ScriptedWindow::disconnectDeferred()
{
    if (ARVScript::DeliveryScope::running())
        return;
    // Swapped into a local list first: should a disconnect lead to another deferral, it lands in
    // the empty shared list and not in the one being walked.
    std::vector<CEGUI::Event::Connection> connections;
    connections.swap(DeferredConnections());
    for (CEGUI::Event::Connection& connection : connections)
        connection->disconnect();
}

void ScriptedWindow::dropConnection(UIEntry& aEntry)
{
    // Comes before the disconnect because a deferred connection still has its slot on the event.
    // The slot may be fired again before it is cut, and must then find no function to call.
    aEntry.mBinding->deactivate();
    if (ARVScript::DeliveryScope::running())
        DeferredConnections().push_back(aEntry.mConnection);
    else
        aEntry.mConnection->disconnect();
}

void ScriptedWindow::bindUIEvent(CEGUI::Window* aWindow, const CEGUI::String& aKey, const CEGUI::String& aEvent,
                                 const CEGUI::String& aNamespace, bool aGlobal, const std::string& aFunctionPath)
{
    // A binding operation outside a delivery is the moment to cut what earlier deliveries left
    // over. Everything that can reject the request comes before the subscription, so an unknown
    // event leaves an existing binding as it was.
    disconnectDeferred();
    VirtualMachine::Handle function = mVirtualMachine->getFunction(aFunctionPath);
    const UIEventEntry* entry = FindUIEvent(aWindow, aEvent, aGlobal ? &aNamespace : nullptr);
    if (entry == nullptr)
        throw CEGUI::ScriptException("Event name " + aEvent + " is not a known event");

    DRX::RefCountedObj<UIBinding> binding(new UIBinding(this, aWindow, function));
    const CEGUI::SubscriberSlot slot = entry->mCreate(this, aWindow, binding);
    // A global binding subscribes under the full key, namespace included, while a window's own
    // event uses the bare event name. The table entry and the slot share one binding object.
    UIEntry added{aGlobal ? CEGUI::GlobalEventSet::getSingleton().subscribeEvent(aKey, slot)
                          : aWindow->subscribeEvent(aEvent, slot),
                  binding, aGlobal};
    watchWindow(aWindow);
    auto [position, inserted] = mUIEvents.try_emplace({aWindow, aKey}, added);
    if (!inserted)
    {
        // try_emplace leaves an existing entry untouched, so the new one is swapped in here and
        // the old one dropped. Binding a handler anew from inside its own call therefore switches
        // the old function off at once, though its slot lingers.
        UIEntry old = std::exchange(position->second, added);
        dropConnection(old);
    }
}

void ScriptedWindow::unbindUIEvent(CEGUI::Window* aWindow, const CEGUI::String& aKey)
{
    disconnectDeferred();
    const auto found = mUIEvents.find({aWindow, aKey});
    if (found == mUIEvents.end())
        return;
    // Copied out because erasing destroys the entry, and its connection and binding are still
    // needed for the drop.
    UIEntry old = found->second;
    mUIEvents.erase(found);
    dropConnection(old);
}

void ScriptedWindow::subscribeEvent(CEGUI::Window* aWindow, const CEGUI::String& aEvent, const std::string& aFunctionPath)
{
    bindUIEvent(aWindow, aEvent, aEvent, CEGUI::String(), false, aFunctionPath);
}

void ScriptedWindow::subscribeGlobalEvent(CEGUI::Window* aWindow, const CEGUI::String& aNamespace,
                                          const CEGUI::String& aEvent, const std::string& aFunctionPath)
{
    // The joined key, such as "Window/Shown" for namespace "Window" and event "Shown", keeps this
    // binding apart from the same window's own "Shown" in the shared table. unsubscribeGlobalEvent
    // must build it the same way.
    bindUIEvent(aWindow, aNamespace + "/" + aEvent, aEvent, aNamespace, true, aFunctionPath);
}

void ScriptedWindow::unsubscribeEvent(CEGUI::Window* aWindow, const CEGUI::String& aEvent)
{
    unbindUIEvent(aWindow, aEvent);
}

void ScriptedWindow::unsubscribeGlobalEvent(CEGUI::Window* aWindow, const CEGUI::String& aNamespace,
                                            const CEGUI::String& aEvent)
{
    unbindUIEvent(aWindow, aNamespace + "/" + aEvent);
}

// --- hub bindings ------------------------------------------------------------

template <class Key>
void ScriptedWindow::replaceHandler(HandlerTable<Key>& aTable, CEGUI::Window* aWindow, const Key& aKey,
                                    BaseHandler* aHandler)
{
    // Takes ownership of aHandler. The new handler is in the table before the old one is deleted,
    // so a destructor that reaches this window finds a live entry.
    aHandler->mOwner->watchWindow(aWindow);
    auto [position, inserted] = aTable.try_emplace({aWindow, aKey}, aHandler);
    if (!inserted)
        delete std::exchange(position->second, aHandler);
}

template <class Key>
void ScriptedWindow::removeHandler(HandlerTable<Key>& aTable, CEGUI::Window* aWindow, const Key& aKey)
{
    const auto found = aTable.find({aWindow, aKey});
    if (found == aTable.end())
        return;
    // Erased before the delete, so that the table holds no dangling pointer while the destructor
    // runs. A key that is not bound is ignored.
    BaseHandler* handler = found->second;
    aTable.erase(found);
    delete handler;
}

void ScriptedWindow::subscribeGameEvent(CEGUI::Window* aWindow, const std::string& aGameEvent,
                                        const std::string& aFunctionPath)
{
    disconnectDeferred();
    VirtualMachine::Handle function = mVirtualMachine->getFunction(aFunctionPath);
    // The name is checked before a handler is created, so an unknown event throws with the earlier
    // binding intact.
    const GameEventTable& creators = getGameEventCreators();
    const auto found = creators.find(aGameEvent);
    if (found == creators.end())
        throw CEGUI::ScriptException("Event id is not a known event");
    replaceHandler(mGameEvents, aWindow, aGameEvent, found->second(this, aWindow, function));
}

void ScriptedWindow::subscribeCommand(CEGUI::Window* aWindow, const void* aCommand, const std::string& aFunctionPath)
{
    // Commands are keyed by the address in aCommand, so unsubscribing needs the very same pointer.
    disconnectDeferred();
    VirtualMachine::Handle function = mVirtualMachine->getFunction(aFunctionPath);
    if (commandHandlerCreator() == nullptr)
        throw CEGUI::ScriptException("Slash commands cannot be bound: no command handlers are installed");
    replaceHandler(mCommands, aWindow, aCommand, commandHandlerCreator()(this, aWindow, function, aCommand));
}

void ScriptedWindow::subscribeAction(CEGUI::Window* aWindow, const std::wstring& aAction, const std::string& aFunctionPath)
{
    disconnectDeferred();
    VirtualMachine::Handle function = mVirtualMachine->getFunction(aFunctionPath);
    // The creator stays null until some other code installs one through actionHandlerCreator;
    // until then each bind throws instead of calling through null.
    if (actionHandlerCreator() == nullptr)
        throw CEGUI::ScriptException("Actions cannot be bound: no action handlers are installed");
    replaceHandler(mActions, aWindow, aAction, actionHandlerCreator()(this, aWindow, function, aAction));
}

void ScriptedWindow::unsubscribeGameEvent(CEGUI::Window* aWindow, const std::string& aGameEvent)
{
    removeHandler(mGameEvents, aWindow, aGameEvent);
}

void ScriptedWindow::unsubscribeCommand(CEGUI::Window* aWindow, const void* aCommand)
{
    removeHandler(mCommands, aWindow, aCommand);
}

void ScriptedWindow::unsubscribeAction(CEGUI::Window* aWindow, const std::wstring& aAction)
{
    removeHandler(mActions, aWindow, aAction);
}

void ScriptedWindow::watchWindow(CEGUI::Window* aWindow)
{
    // One watch serves all bindings of a window, however many there are. A null window has no
    // event to watch.
    if (aWindow == nullptr || mWatches.count(aWindow) != 0)
        return;
    mWatches.emplace(aWindow, aWindow->subscribeEvent(CEGUI::Window::EventDestructionStarted,
                                                      CEGUI::Event::Subscriber(&ScriptedWindow::onWindowDestruction, this)));
}

bool ScriptedWindow::onWindowDestruction(const CEGUI::EventArgs& aArgs)
{
    CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(aArgs).window;
    // The watch's own slot stays with the dying window's event, which is
    // being fired: only our handle of it goes. The GUI connections of the
    // bindings are cut after the delivery (a script may have bound this very
    // event); cutting one after its event is gone is harmless.
    const ARVScript::DeliveryScope delivery;
    mWatches.erase(window);
    dropBindingsOf(window);
    return false;
}

void ScriptedWindow::dropBindingsOf(CEGUI::Window* aWindow)
{
    // Taken out of the tables before anything is deleted: a handler's
    // destructor may reach this window again.
    const auto take = [aWindow](auto& aTable, auto& aTaken) {
        // Visits the whole table, since a window can have many keys; erase returns the next valid
        // iterator, so the step forward happens only for entries that stay.
        for (auto entry = aTable.begin(); entry != aTable.end();)
            if (entry->first.first == aWindow)
            {
                aTaken.push_back(entry->second);
                entry = aTable.erase(entry);
            }
            else
                ++entry;
    };
    std::vector<UIEntry> uiEvents;
    std::vector<BaseHandler*> handlers;
    take(mUIEvents, uiEvents);
    take(mGameEvents, handlers);
    take(mCommands, handlers);
    take(mActions, handlers);
    for (UIEntry& entry : uiEvents)
    {
        // Global connections hang on an event set that survives the window, so they are switched
        // off now. The window's own bindings stay active and are just queued, which lets a script
        // bound to the destruction event still be called.
        if (entry.mGlobal)
            dropConnection(entry);
        else
            DeferredConnections().push_back(entry.mConnection);
    }
    for (BaseHandler* handler : handlers)
        delete handler;
}

void ScriptedWindow::clearHandlers()
{
    // Exchanged for an empty map, so the watches can be cut without the member changing under the
    // loop.
    for (auto& [window, connection] : std::exchange(mWatches, {}))
    {
        if (ARVScript::DeliveryScope::running())
            DeferredConnections().push_back(connection);
        else
            connection->disconnect();
    }
    // The tables are moved out first: a handler's destructor may run code
    // that reaches this window again.
    auto uiEvents = std::move(mUIEvents);
    auto gameEvents = std::move(mGameEvents);
    auto commands = std::move(mCommands);
    auto actions = std::move(mActions);
    // A moved-from map is valid but its content is unspecified; clearing makes the tables surely
    // empty before any destructor runs.
    mUIEvents.clear();
    mGameEvents.clear();
    mCommands.clear();
    mActions.clear();
    for (auto& [key, entry] : uiEvents)
        dropConnection(entry);
    for (auto& [key, handler] : gameEvents)
        delete handler;
    for (auto& [key, handler] : commands)
        delete handler;
    for (auto& [key, handler] : actions)
        delete handler;
    // Cuts connections queued by earlier deliveries. If a delivery is still running, they stay
    // queued for a later call.
    disconnectDeferred();
}

// --- tables ------------------------------------------------------------------

ScriptedWindow::GameEventTable& ScriptedWindow::getGameEventCreators()
{
    // Created on first use, so registration works even from another file's static initialization.
    static GameEventTable table;
    return table;
}

std::vector<std::string> ScriptedWindow::getGameEventNames()
{
    // The map is ordered, so the names come out sorted.
    std::vector<std::string> names;
    for (const auto& [name, creator] : getGameEventCreators())
        names.push_back(name);
    return names;
}

ScriptedWindow::CommandHandlerCreator& ScriptedWindow::commandHandlerCreator()
{
    // Returned by reference so that the command bindings can install their function here.
    static CommandHandlerCreator creator = nullptr;
    return creator;
}

ScriptedWindow::ActionHandlerCreator& ScriptedWindow::actionHandlerCreator()
{
    static ActionHandlerCreator creator = nullptr;
    return creator;
}
