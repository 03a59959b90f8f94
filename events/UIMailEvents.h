// User-interface events of mail, all queued by the mail manager (see
// UIModuleEvents.h for what holds for every Event_UI_* event).
#pragma once

#include <cstdint>

struct Event_UI_MailUpdateMailbox
{
};

struct Event_UI_MailDisplayMessage
{
    std::int32_t mMessageId = 0;
};

// A text record used by the message became available.
struct Event_UI_MailUpdateMessage
{
    std::int32_t mMessageId = 0;
};

struct Event_UI_MailMessageRemoved
{
    std::int32_t mMessageId = 0;
};

// The message being written was sent.
struct Event_UI_MailCloseNewMessage
{
};

// The message being written was not sent.
struct Event_UI_MailReactivateNewMessage
{
};

// The item attached to the message being written changed.
struct Event_UI_UpdateNewMessageItemAttachment
{
};
