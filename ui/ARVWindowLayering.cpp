#include "ui/ARVWindowLayering.h"

#include <CEGUI/GlobalEventSet.h>
#include <CEGUI/Window.h>
#include <CEGUI/widgets/FrameWindow.h>

namespace
{
    bool IsContainer(const CEGUI::Window& aWindow)
    {
        return aWindow.getType() == "DefaultWindow" && aWindow.isMousePassThroughEnabled();
    }

    void Settle(CEGUI::Window& aModule)
    {
        if (IsContainer(aModule))
            aModule.setRiseOnClickEnabled(false);
    }
}

ARVWindowLayering::ARVWindowLayering(CEGUI::Window& aSheet) : mSheet(aSheet)
{
    for (std::size_t i = 0; i < aSheet.getChildCount(); ++i)
        Settle(*aSheet.getChildAtIdx(i));
    mAdded = aSheet.subscribeEvent(CEGUI::Window::EventChildAdded,
                                   CEGUI::Event::Subscriber(&ARVWindowLayering::onModuleAdded, this));
    // A subscriber for each: copies of one share its functor, and each
    // connection's end deletes it.
    CEGUI::GlobalEventSet& events = CEGUI::GlobalEventSet::getSingleton();
    mShown = events.subscribeEvent(CEGUI::Window::EventNamespace + "/" + CEGUI::Window::EventShown,
                                   CEGUI::Event::Subscriber(&ARVWindowLayering::onWindowRaised, this));
    mActivated = events.subscribeEvent(CEGUI::Window::EventNamespace + "/" + CEGUI::Window::EventActivated,
                                       CEGUI::Event::Subscriber(&ARVWindowLayering::onWindowRaised, this));
}

CEGUI::Window* ARVWindowLayering::moduleRootOf(CEGUI::Window& aSheet, CEGUI::Window& aWindow)
{
    CEGUI::Window* window = &aWindow;
    while (window != nullptr && window->getParent() != &aSheet)
        window = window->getParent();
    return window;
}

bool ARVWindowLayering::onModuleAdded(const CEGUI::EventArgs& aArgs)
{
    if (const auto* args = dynamic_cast<const CEGUI::WindowEventArgs*>(&aArgs); args != nullptr && args->window != nullptr)
        Settle(*args->window);
    return false;
}

bool ARVWindowLayering::onWindowRaised(const CEGUI::EventArgs& aArgs)
{
    const auto* args = dynamic_cast<const CEGUI::WindowEventArgs*>(&aArgs);
    CEGUI::Window* window = args != nullptr ? args->window : nullptr;
    if (mRaising || window == nullptr || dynamic_cast<CEGUI::FrameWindow*>(window) == nullptr ||
        !window->isEffectiveVisible())
        return false;
    CEGUI::Window* module = moduleRootOf(mSheet, *window);
    // A module that is a window of its own rises as CEGUI raises any window.
    if (module == nullptr || module == window || !IsContainer(*module))
        return false;
    mRaising = true;
    module->moveToFront();
    // The module's own activation left the window it holds as it was: the
    // frame that asked stays the active one.
    if (!window->isActive())
        window->activate();
    mRaising = false;
    return false;
}
