// The GUI-event handlers: one handler type per event-argument class turns the
// event's arguments into Lua arguments after the bound window and calls the
// bound function; its verdict goes back to the GUI library as the
// subscriber's result.
//
// The GUI library's slot holds the handler, and the handler a counted
// reference to the binding, which the window's table holds too. A Lua error
// leaves as CEGUI::ScriptException (the input injection catches it).
#pragma once

#include "ui/script/ScriptedWindow.h"

#include <CEGUI/EventArgs.h>
#include <CEGUI/InputEvent.h>
#include <CEGUI/widgets/ListHeader.h>
#include <CEGUI/widgets/Tree.h>
#include "widgets/RichTextEventArgs.h"

namespace ARVScript
{
    // Counts the GUI deliveries under way, so that bindings removed during
    // one keep their slot until it is over.
    class DeliveryScope
    {
    public:
        DeliveryScope();
        ~DeliveryScope();
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;
        static bool running();
    };

    // Calls aFunction with aWindow and the Lua arguments of the argument
    // class Args (one specialisation per class).
    template <class Args>
    bool CallHandler(VirtualMachine& aMachine, const VirtualMachine::Handle& aFunction, CEGUI::Window* aWindow,
                     const CEGUI::EventArgs& aArgs);
    template <>
    bool CallHandler<CEGUI::WindowEventArgs>(VirtualMachine&, const VirtualMachine::Handle&, CEGUI::Window*, const CEGUI::EventArgs&);
    template <>
    bool CallHandler<CEGUI::UpdateEventArgs>(VirtualMachine&, const VirtualMachine::Handle&, CEGUI::Window*, const CEGUI::EventArgs&);
    template <>
    bool CallHandler<CEGUI::ActivationEventArgs>(VirtualMachine&, const VirtualMachine::Handle&, CEGUI::Window*, const CEGUI::EventArgs&);
    template <>
    bool CallHandler<CEGUI::DragDropEventArgs>(VirtualMachine&, const VirtualMachine::Handle&, CEGUI::Window*, const CEGUI::EventArgs&);
    template <>
    bool CallHandler<CEGUI::MouseEventArgs>(VirtualMachine&, const VirtualMachine::Handle&, CEGUI::Window*, const CEGUI::EventArgs&);
    template <>
    bool CallHandler<CEGUI::KeyEventArgs>(VirtualMachine&, const VirtualMachine::Handle&, CEGUI::Window*, const CEGUI::EventArgs&);
    template <>
    bool CallHandler<CEGUI::HeaderSequenceEventArgs>(VirtualMachine&, const VirtualMachine::Handle&, CEGUI::Window*, const CEGUI::EventArgs&);
    template <>
    bool CallHandler<CEGUI::RichTextEventArgs>(VirtualMachine&, const VirtualMachine::Handle&, CEGUI::Window*, const CEGUI::EventArgs&);
    template <>
    bool CallHandler<CEGUI::TreeEventArgs>(VirtualMachine&, const VirtualMachine::Handle&, CEGUI::Window*, const CEGUI::EventArgs&);
}

template <class Args>
class ScriptedWindow::UIEventHandler
{
public:
    explicit UIEventHandler(const DRX::RefCountedObj<UIBinding>& aBinding) : mBinding(aBinding) {}

    bool operator()(const CEGUI::EventArgs& aArgs) const
    {
        if (!mBinding->active())
            return false;
        // Everything the call needs is copied first: the binding may be
        // removed, and this handler deleted, by the function it calls.
        const DRX::RefCountedObj<UIBinding> binding = mBinding;
        const VirtualMachine::Handle function = binding->mFunction;
        const ARVScript::DeliveryScope delivery;
        return ARVScript::CallHandler<Args>(*binding->mOwner->mVirtualMachine, function, binding->mWindow, aArgs);
    }

private:
    DRX::RefCountedObj<UIBinding> mBinding;
};

template <class Args>
CEGUI::SubscriberSlot createUIEventHandler(ScriptedWindow*, CEGUI::Window*,
                                           const DRX::RefCountedObj<ScriptedWindow::UIBinding>& aBinding)
{
    return CEGUI::SubscriberSlot(ScriptedWindow::UIEventHandler<Args>(aBinding));
}
