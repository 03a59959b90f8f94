// The headless message pump: what the windowing system's message queue was.
//
// Any thread may post; the main thread pumps once a frame and hands each
// message to the installed handler (input reaches the game from there). A
// WM_QUIT message requests the engine's exit.
#pragma once

#include <cstdint>
#include <functional>

constexpr std::uint32_t WM_QUIT = 0x0012;

struct FWindowMessage
{
    std::uint32_t Message = 0;
    std::uint64_t WParam = 0;
    std::int64_t LParam = 0;
};

using FMessageHandler = std::function<void(const FWindowMessage&)>;

void appPostMessage(const FWindowMessage& aMessage);
void appPostQuitMessage();
// Removes and dispatches every pending message; returns how many.
int appPumpMessages();
void appSetMessageHandler(FMessageHandler aHandler);
