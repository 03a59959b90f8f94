/*
 * Translates CEGUI events into Lua calls and lists the events that scripts can bind. Each event
 * argument class has its own CallHandler specialization, which casts the arguments to that class
 * and passes their fields to the function in a fixed order. DeliveryScope counts the deliveries in
 * progress, and ScriptedWindow asks it before cutting a connection. The table at the end ties each
 * event name to its class and to the slot creator for its argument type.
 */
#include "ui/script/UIEventHandler.h"

#include "widgets/RichTextEditbox.h"
#include "widgets/RichTextItemEntry.h"

#include <CEGUI/CEGUI.h>

#include <typeinfo>

namespace
{
    // A count and not a flag, because a Lua handler can cause another GUI event. When an inner
    // delivery ends, the count goes from 2 to 1 and running() stays true until the outer one ends
    // too. It has no lock, so deliveries must stay on one thread.
    int GDeliveryDepth = 0;

    template <class T>
    bool AppliesTo(const CEGUI::Window* aWindow)
    {
        // Also true for classes derived from T, which is why the order of the table entries
        // matters. A null window gives false.
        return dynamic_cast<const T*>(aWindow) != nullptr;
    }

    const CEGUI::WindowEventArgs& WindowArgs(const CEGUI::EventArgs& aArgs)
    {
        // A reference cast throws std::bad_cast if an event fires with another argument class than
        // the one listed for it.
        return dynamic_cast<const CEGUI::WindowEventArgs&>(aArgs);
    }

    // The two mouse vectors are fresh copies that Lua owns.
    void PushVector(VirtualMachine& aMachine, const CEGUI::Vector2f& aVector)
    {
        // Copied because the event's arguments end with the event, while a script may keep the
        // vector.
        aMachine.pushOwnedObject(typeid(CEGUI::Vector2f).name(), new CEGUI::Vector2f(aVector));
    }
}

namespace ARVScript
{
    DeliveryScope::DeliveryScope()
    {
        ++GDeliveryDepth;
    }

    DeliveryScope::~DeliveryScope()
    {
        // Runs during exception unwinding as well, so a failed handler cannot leave the count
        // raised. Reaching 0 cuts nothing by itself; deferred connections wait for the next
        // disconnectDeferred.
        --GDeliveryDepth;
    }

    bool DeliveryScope::running()
    {
        return GDeliveryDepth > 0;
    }

    template <>
    bool CallHandler<CEGUI::WindowEventArgs>(VirtualMachine& aMachine, const VirtualMachine::Handle& aFunction,
                                             CEGUI::Window* aWindow, const CEGUI::EventArgs& aArgs)
    {
        // Lua gets the bound window first and the event's window second. They can differ for a
        // global binding, which hears the event from other windows too.
        return aMachine.call(aFunction, aWindow, WindowArgs(aArgs).window);
    }

    template <>
    bool CallHandler<CEGUI::UpdateEventArgs>(VirtualMachine& aMachine, const VirtualMachine::Handle& aFunction,
                                             CEGUI::Window* aWindow, const CEGUI::EventArgs& aArgs)
    {
        const auto& args = dynamic_cast<const CEGUI::UpdateEventArgs&>(aArgs);
        // The time since the last frame follows the two windows, in seconds as CEGUI supplies it.
        return aMachine.call(aFunction, aWindow, args.window, args.d_timeSinceLastFrame);
    }

    template <>
    bool CallHandler<CEGUI::ActivationEventArgs>(VirtualMachine& aMachine, const VirtualMachine::Handle& aFunction,
                                                 CEGUI::Window* aWindow, const CEGUI::EventArgs& aArgs)
    {
        const auto& args = dynamic_cast<const CEGUI::ActivationEventArgs&>(aArgs);
        return aMachine.call(aFunction, aWindow, args.window, args.otherWindow);
    }

    template <>
    bool CallHandler<CEGUI::DragDropEventArgs>(VirtualMachine& aMachine, const VirtualMachine::Handle& aFunction,
                                               CEGUI::Window* aWindow, const CEGUI::EventArgs& aArgs)
    {
        const auto& args = dynamic_cast<const CEGUI::DragDropEventArgs&>(aArgs);
        return aMachine.call(aFunction, aWindow, args.window, args.dragDropItem);
    }

    template <>
    bool CallHandler<CEGUI::MouseEventArgs>(VirtualMachine& aMachine, const VirtualMachine::Handle& aFunction,
                                            CEGUI::Window* aWindow, const CEGUI::EventArgs& aArgs)
    {
        const auto& args = dynamic_cast<const CEGUI::MouseEventArgs&>(aArgs);
        // The arguments are pushed by hand because the vectors need PushVector. The guard must
        // exist before the first push, and the function must go below its arguments, as Lua's
        // calling convention demands. The order of the eight pushes is what scripts see as
        // parameters, so changing it breaks them.
        const VirtualMachine::StackGuard guard(aMachine.mState);
        aFunction->push();
        aMachine.pushObject(aWindow);
        aMachine.pushObject(args.window);
        PushVector(aMachine, args.position);
        PushVector(aMachine, args.moveDelta);
        aMachine.pushInteger(static_cast<int>(args.button));
        aMachine.pushInteger(static_cast<int>(args.sysKeys));
        // Pushed as a number, not an integer, because the wheel change is a float and may hold a
        // fraction.
        aMachine.pushNumber(args.wheelChange);
        aMachine.pushInteger(static_cast<int>(args.clickCount));
        return aMachine.protectedCall(guard);
    }

    template <>
    bool CallHandler<CEGUI::KeyEventArgs>(VirtualMachine& aMachine, const VirtualMachine::Handle& aFunction,
                                          CEGUI::Window* aWindow, const CEGUI::EventArgs& aArgs)
    {
        const auto& args = dynamic_cast<const CEGUI::KeyEventArgs&>(aArgs);
        // Character and key codes arrive in Lua as plain numbers: typing "A" gives codepoint 65.
        return aMachine.call(aFunction, aWindow, args.window, static_cast<int>(args.codepoint),
                             static_cast<int>(args.scancode), static_cast<int>(args.sysKeys));
    }

    template <>
    bool CallHandler<CEGUI::HeaderSequenceEventArgs>(VirtualMachine& aMachine, const VirtualMachine::Handle& aFunction,
                                                     CEGUI::Window* aWindow, const CEGUI::EventArgs& aArgs)
    {
        const auto& args = dynamic_cast<const CEGUI::HeaderSequenceEventArgs&>(aArgs);
        // Column indexes are passed unshifted from CEGUI, so moving the first column to third
        // place gives 0 and 2.
        return aMachine.call(aFunction, aWindow, args.window, static_cast<int>(args.d_oldIdx),
                             static_cast<int>(args.d_newIdx));
    }

    template <>
    bool CallHandler<CEGUI::RichTextEventArgs>(VirtualMachine& aMachine, const VirtualMachine::Handle& aFunction,
                                               CEGUI::Window* aWindow, const CEGUI::EventArgs& aArgs)
    {
        const auto& args = dynamic_cast<const CEGUI::RichTextEventArgs&>(aArgs);
        // The link is copied into a std::string, so Lua receives text and not a CEGUI object.
        return aMachine.call(aFunction, aWindow, args.window, std::string(args.link.c_str()));
    }

    template <>
    bool CallHandler<CEGUI::TreeEventArgs>(VirtualMachine& aMachine, const VirtualMachine::Handle& aFunction,
                                           CEGUI::Window* aWindow, const CEGUI::EventArgs& aArgs)
    {
        const auto& args = dynamic_cast<const CEGUI::TreeEventArgs&>(aArgs);
        // The item is passed as a pointer to the tree's own object, unlike the copied mouse
        // vectors.
        return aMachine.call(aFunction, aWindow, args.window, args.treeItem);
    }
}

const ScriptedWindow::UIEventTable& ScriptedWindow::getUIEventCreators()
{
    // Filled once, on the first call, and constant afterwards, so references and entry pointers
    // into it stay valid.
    static const UIEventTable table = []
    {
        UIEventTable events;
// Each ARV_UI_EVENT line of the included list becomes one push_back. The list must name base
// classes before derived ones, since the lookup searches from the back. Classes that share an
// event name share one vector.
#define ARV_UI_EVENT(aClass, aEvent, aArgs)                                                                    \
    events[CEGUI::aClass::aEvent].push_back(                                                                   \
        UIEventEntry{&CEGUI::aClass::EventNamespace, &AppliesTo<CEGUI::aClass>, &createUIEventHandler<CEGUI::aArgs>});
#include "ui/script/UIEvents.def"
#undef ARV_UI_EVENT
        return events;
    }();
    return table;
}
