// The game window's X connection breaking under the program (its client
// killed, the X server gone), or the window itself destroyed from outside
// while the connection stays (a tool's close). Xlib's default then ends the
// process at once with exit(), under running threads, which aborts it. The
// program closes instead as on the window manager's close: a quit message
// and the normal shutdown, which writes what the player's state needs.
//
// Main thread; the handler itself runs on whichever thread made the X call
// that failed, and only posts the quit message.
#pragma once

struct SDL_Window;

// Watches aWindow's X connection and the window's own requests; false
// (nothing watched) for a null window or one that is not on X11.
bool ARVWatchDisplayLoss(SDL_Window* aWindow);
// Whether the connection broke or the window was destroyed since the start:
// the window is not to be touched again (a request on it fails, and at
// shut-down, once the window system's library has put Xlib's handler back,
// that failure would end the process).
bool ARVDisplayLost();
