#include "launch/ARVDisplayLoss.h"

#include "platform/engine/UnMessages.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace
{
    std::atomic<bool> GLost{false};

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
    return true;
}

bool ARVDisplayLost()
{
    return GLost.load();
}
