#include "launch/ARVDisplayLoss.h"

#include "platform/engine/UnMessages.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace
{
    std::atomic<bool> GLost{false};
    std::atomic<bool> GWindowGone{false};
    // The game window's X id; its errors mean the window is gone.
    std::atomic<unsigned long> GWindow{0};
    using FXErrorHandler = int (*)(Display*, XErrorEvent*);
    FXErrorHandler GPreviousErrorHandler = nullptr;

    // A request on the game window failing (BadWindow, BadDrawable) means
    // it was destroyed under the program (a tool's "close", a crashed window
    // manager): the program closes as on the window's close. Every other
    // error goes to the handler that was there before, Xlib's by default.
    int OnError(Display* aDisplay, XErrorEvent* aError)
    {
        if (aError->resourceid == GWindow.load() && aError->resourceid != 0)
        {
            if (!GWindowGone.exchange(true))
            {
                std::fputs("Exit: the game window was destroyed from outside; closing as the window's close does\n",
                           stderr);
                appPostQuitMessage();
            }
            return 0;
        }
        return GPreviousErrorHandler != nullptr ? GPreviousErrorHandler(aDisplay, aError) : 0;
    }

    int OnIOError(Display*)
    {
        return 0;
    }

    // Called by Xlib after the error handler; returning keeps the process
    // alive, and Xlib fails every later call on the dead connection.
    void OnConnectionLost(Display* aDisplay, void*)
    {
        // Xlib takes the display's user lock for an exit that does not come:
        // released, the other threads' calls fail on the dead connection
        // instead of waiting for ever.
        XUnlockDisplay(aDisplay);
        if (GLost.exchange(true))
            return;
        std::fputs("Exit: the window's display connection was lost; closing as the window's close does\n", stderr);
        appPostQuitMessage();
    }
}

bool ARVWatchDisplayLoss(SDL_Window* aWindow)
{
    if (aWindow == nullptr)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(aWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
        return false;
    // Xlib's own error handler ends the process itself: this one only
    // returns, so that the exit handler below runs.
    XSetIOErrorHandler(&OnIOError);
    XSetIOErrorExitHandler(info.info.x11.display, &OnConnectionLost, nullptr);
    GWindow.store(info.info.x11.window);
    const FXErrorHandler previous = XSetErrorHandler(&OnError);
    if (previous != &OnError)
        GPreviousErrorHandler = previous;
    return true;
}

bool ARVDisplayLost()
{
    return GLost.load() || GWindowGone.load();
}
