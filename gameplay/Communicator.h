// Communicator: the player's chat and feedback channel. Everything the
// client tells the player as a line of text leaves through it as a queued
// Event_UI_CommMessageReceived, which the scripted chat window shows under
// "MessageReceived": chat from other players (Event_NetIn_onPlayerCommunication)
// and the client's own feedback lines (writeLocalFeedback).
//
// Ownership: the program's one is made by the first GetInstance (the
// pre-engine start-up step) on the process hub and lives until exit; tests
// make their own on a hub of theirs. The constructor connects its handlers
// without a subject, the destructor disconnects them.
//
// Game thread only: the handlers run inside the hub's broadcast, the text
// commands and the script functions call the public operations on the same
// thread. Each line is queued, so it reaches the interface at the next
// broadcast, never inside the call that wrote it.
#pragma once

#include "events/EventFamily.h"
#include "net/events/NetworkEvents.h"

#include <cstdint>
#include <string>

class Communicator
{
public:
    // Chat codes shared with the scripts (UIChannel, UILanguage,
    // UISpeakerFlags): a line the client writes itself is in Common with no
    // speaker flags, a feedback line on the Feedback channel.
    static constexpr std::int32_t ChannelFeedback = 9;
    static constexpr std::int32_t LanguageCommon = 2;
    static constexpr std::int32_t SpeakerFlagsNone = 0;

    explicit Communicator(DRX::EventSignal& aHub);
    ~Communicator();
    Communicator(const Communicator&) = delete;
    Communicator& operator=(const Communicator&) = delete;

    // The program's one, on the process hub; made by the first call.
    static Communicator& GetInstance();

    // Queues one chat line. The channel name is "None": no chat channel is
    // joined in this client yet, so a line above the fixed channels names none.
    void writeLocalMessage(std::int32_t aLanguage, std::int32_t aChannel, const std::wstring& aSpeaker,
                           std::int32_t aSpeakerFlags, const std::wstring& aText);
    // A feedback line: Common, the Feedback channel, no speaker, no flags.
    void writeLocalFeedback(const std::wstring& aText);

    // A line another player (or the server in their name) said. All five
    // properties are required: a line missing one fails its check and is
    // dropped.
    void onPlayerCommunication(const Event_NetIn_onPlayerCommunication* aEvent, void* aSubject);

private:
    DRX::EventSignal& mHub;
};
