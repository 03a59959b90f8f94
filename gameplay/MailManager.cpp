/*
 * Keeps two folders of messages in step with the server's events and turns the player's actions
 * into requests. Archiving, deleting and taking only send a request; the folders themselves change
 * when a header or remove event arrives. Texts known by id come from the cache, or are requested
 * and filled in by onTextReady. Queued UI events tell the window when to read the folders or a
 * message again.
 */
#include "gameplay/MailManager.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "common/DRXString.h"
#include "cooked/CookedTexts.h"
#include "cooked/DBInvItem.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/EntityEventHelpers.h"
#include "entities/ServerClock.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "events/CacheEvents.h"
#include "events/EventSignal.h"
#include "events/UIMailEvents.h"
#include "gameplay/Communicator.h"
#include "gameplay/Inventory.h"
#include "gameplay/MessageRecords.h"
#include "net/events/NetworkEvents.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace
{
    // The server keeps a message this many hours.
    constexpr std::int32_t KeptHours = 720;
    // A folder is asked for again only after this many seconds.
    constexpr double FolderRequestInterval = 5.0;
    constexpr std::size_t MaxRecipients = 50;
    // Far above a folder's size; a longer header list is cut.
    constexpr std::size_t MaxHeaders = 4096;

    template <class E>
    void QueueUi(E aEvent)
    {
        QueueOwned(std::make_unique<E>(aEvent));
    }

    // Returns an empty string and requests the text when it is not cached; onTextReady receives it
    // later. aCached tells a text still on its way from a cached text that is empty.
    std::string TextOf(std::int32_t aTextId, bool& aCached)
    {
        DRX::RefCountedObj<CookedTextType> text = LibCategoryRegistry::getElement<CookedTextType>(aTextId);
        aCached = text.get() != nullptr;
        if (!aCached)
            LibCategoryRegistry::requestElement<CookedTextType>(aTextId);
        return aCached ? DRX::narrow(text->mText) : std::string();
    }

    std::wstring Trim(const std::wstring& aText)
    {
        const auto first = aText.find_first_not_of(L' ');
        if (first == std::wstring::npos)
            return {};
        // At least one character is not a space here, so find_last_not_of cannot fail. For two
        // spaces, "Ann" and one space, first is 2 and the last is 4, which gives a length of 3.
        // Only spaces are cut, not tabs.
        return aText.substr(first, aText.find_last_not_of(L' ') - first + 1);
    }

    // The local calendar time aAge seconds before now; localtime_r keeps
    // the conversion free of the shared buffer localtime uses.
    std::tm LocalTimeBefore(std::int64_t aAge)
    {
        const std::time_t when = std::time(nullptr) - static_cast<std::time_t>(aAge);
        std::tm local{};
        localtime_r(&when, &local);
        return local;
    }
}

// The flag mirrors the hub connection. A message that goes while its item record is still awaited
// must disconnect, or the hub would keep a pointer to a destroyed object.
MailMessage::~MailMessage()
{
    if (mWaitingForItem)
        mHub.Disconnect(this, &MailMessage::onItemReady);
}

void MailMessage::clearAttachment()
{
    setAttachmentItem(0);
    mStackSize = 0;
    mDurability = 0;
    mCharges = 0;
}

void MailMessage::setAttachmentItem(std::int32_t aItemId)
{
    // The id is stored before any early return because onItemReady compares arrivals with it. If
    // the id changes during a wait, the one connection stays and a late record for the former id
    // is ignored.
    mAttachmentItemId = aItemId;
    if (aItemId == 0)
    {
        // A pending connection is left in place here: onItemReady ignores everything while the id
        // is 0, and the destructor or a later matching record ends it.
        mItemElement = DRX::RefCountedObj<DBInvItem>();
        return;
    }
    if (mItemElement.get() != nullptr && mItemElement->mId == aItemId)
        return;
    mItemElement = LibCategoryRegistry::getElement<DBInvItem>(aItemId);
    if (mItemElement.get() != nullptr)
        return;
    LibCategoryRegistry::requestElement<DBInvItem>(aItemId);
    // The flag keeps a second awaited id from connecting the same handler twice.
    if (!mWaitingForItem)
    {
        mHub.Connect(this, &MailMessage::onItemReady);
        mWaitingForItem = true;
    }
}

void MailMessage::onItemReady(Event_Cache_ElementReady<std::int32_t, DBInvItem>* aEvent, void*)
{
    if (aEvent->mCategory != DBInvItem::CategoryId || aEvent->mKey != mAttachmentItemId || mAttachmentItemId == 0)
        return;
    mHub.Disconnect(this, &MailMessage::onItemReady);
    mWaitingForItem = false;
    mItemElement = aEvent->mElement;
}

MailManager::MailManager(DRX::EventSignal& aHub, const ServerClock& aClock, Inventory* aInventory)
    : mHub(aHub), mClock(aClock), mInventory(aInventory)
{
    // The handlers connected here must match the list in the destructor one for one.
    mHub.Connect(this, &MailManager::onMailHeaderInfo);
    mHub.Connect(this, &MailManager::onMailHeaderRemove);
    mHub.Connect(this, &MailManager::onMailRead);
    mHub.Connect(this, &MailManager::onSendMailResult);
    mHub.Connect(this, &MailManager::onTextReady);
}

MailManager::~MailManager()
{
    mHub.Disconnect(this, &MailManager::onMailHeaderInfo);
    mHub.Disconnect(this, &MailManager::onMailHeaderRemove);
    mHub.Disconnect(this, &MailManager::onMailRead);
    mHub.Disconnect(this, &MailManager::onSendMailResult);
    mHub.Disconnect(this, &MailManager::onTextReady);
    // A message still waiting for its item disconnects itself from the hub as it is destroyed, so
    // the hub must outlive the manager.
    mInbox.clear();
    mArchive.clear();
}

MailManager* MailManager::LocalPlayer()
{
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    return proxy != nullptr ? proxy->getFeatures().getMailManager() : nullptr;
}

// The local player's inventory is looked up on each call rather than stored, and the result can be
// null, so callers check it.
Inventory* MailManager::inventory() const { return mInventory != nullptr ? mInventory : Inventory::LocalPlayer(); }

void MailManager::openFolder(bool aInbox)
{
    // The shown folder switches even when the throttle below holds the request back; the window
    // then works with the headers already held.
    mShowingInbox = aInbox;
    double& last = aInbox ? mLastInboxRequest : mLastArchiveRequest;
    const double now = mClock.getServerTime();
    // Each folder has its own time stamp, so opening the archive does not delay the inbox. After a
    // request at 100.0 s, one at 105.0 s is still refused and one at 105.1 s goes out.
    if (now - FolderRequestInterval <= last)
        return;
    last = now;
    auto request = std::make_unique<Event_NetOut_RequestMailHeaders>();
    request->setProperty("bArchive", static_cast<unsigned char>(aInbox ? 0 : 1));
    QueueEvent(std::move(request));
}

void MailManager::openInbox() { openFolder(true); }
void MailManager::openArchive() { openFolder(false); }

std::int32_t MailManager::getShownCount() const
{
    return static_cast<std::int32_t>((mShowingInbox ? mInbox : mArchive).size());
}

MailMessage* MailManager::getHeaderAt(std::int32_t aIndex) const
{
    const Folder& folder = mShowingInbox ? mInbox : mArchive;
    if (aIndex < 0 || aIndex >= static_cast<std::int32_t>(folder.size()))
        return nullptr;
    // New headers are appended, so the index runs backwards through the folder: with 5 messages, 0
    // gives element 4 and 4 gives element 0.
    return folder[folder.size() - 1 - static_cast<std::size_t>(aIndex)].get();
}

// The pointer stays valid while folders grow, since they hold unique_ptrs, but not after the
// message is erased or its folder is reset. Keep the id rather than the pointer across events.
MailMessage* MailManager::findMessage(std::int32_t aMailId) const
{
    for (const Folder* folder : {&mInbox, &mArchive})
        for (const auto& message : *folder)
            if (message->mId == aMailId)
                return message.get();
    return nullptr;
}

// Shared by the requests that carry nothing but a message id. An id in neither folder sends
// nothing, so a click on a message that has just been removed has no effect.
template <class E>
void MailManager::sendForMessage(std::int32_t aMailId) const
{
    if (findMessage(aMailId) == nullptr)
        return;
    auto request = std::make_unique<E>();
    request->setProperty("MailId", aMailId);
    QueueEvent(std::move(request));
}

void MailManager::readMessage(std::int32_t aMailId)
{
    MailMessage* message = findMessage(aMailId);
    if (message == nullptr)
        return;
    // Marked read at once, without waiting for the server; the next header for this message sets
    // the mark again from its readTime.
    message->mRead = true;
    // A body that was loaded before is shown from memory. Otherwise the display event is queued by
    // onMailRead when the server answers.
    if (message->mBodyLoaded)
        QueueUi(Event_UI_MailDisplayMessage{aMailId});
    else
        sendForMessage<Event_NetOut_RequestMailBody>(aMailId);
}

void MailManager::archiveMessage(std::int32_t aMailId)
{
    const MailMessage* message = findMessage(aMailId);
    if (message == nullptr)
        return;
    if ((message->mFlags & MailMessage::FlagArchived) != 0)
    {
        Communicator::GetInstance().writeLocalFeedback(L"This message is already archived.");
        return;
    }
    sendForMessage<Event_NetOut_ArchiveMailMessage>(aMailId);
}

void MailManager::deleteMessage(std::int32_t aMailId) { sendForMessage<Event_NetOut_DeleteMailMessage>(aMailId); }
void MailManager::returnMessage(std::int32_t aMailId) { sendForMessage<Event_NetOut_ReturnMailMessage>(aMailId); }
void MailManager::takeCash(std::int32_t aMailId) { sendForMessage<Event_NetOut_TakeCashFromMailMessage>(aMailId); }
void MailManager::payCOD(std::int32_t aMailId) { sendForMessage<Event_NetOut_PayCODForMailMessage>(aMailId); }

void MailManager::takeItem(std::int32_t aMailId, std::int32_t aContainerId, std::int32_t aSlotId)
{
    const MailMessage* message = findMessage(aMailId);
    if (message == nullptr || message->mAttachmentItemId == 0)
        return;
    auto request = std::make_unique<Event_NetOut_TakeItemFromMailMessage>();
    request->setProperty("MailId", aMailId);
    request->setProperty("ContainerId", aContainerId);
    request->setProperty("SlotId", aSlotId);
    QueueEvent(std::move(request));
}

void MailManager::addToSelection(std::int32_t aMailId)
{
    if (MailMessage* message = findMessage(aMailId))
        message->mSelected = true;
    QueueUi(Event_UI_MailUpdateMailbox{});
}

void MailManager::removeFromSelection(std::int32_t aMailId)
{
    if (MailMessage* message = findMessage(aMailId))
        message->mSelected = false;
    QueueUi(Event_UI_MailUpdateMailbox{});
}

void MailManager::selectAll()
{
    // Only the folder shown is selected, while selectNone clears both, so no selection lingers in
    // the folder that is out of sight.
    for (auto& message : mShowingInbox ? mInbox : mArchive)
        message->mSelected = true;
    QueueUi(Event_UI_MailUpdateMailbox{});
}

void MailManager::selectNone()
{
    for (Folder* folder : {&mInbox, &mArchive})
        for (auto& message : *folder)
            message->mSelected = false;
    QueueUi(Event_UI_MailUpdateMailbox{});
}

void MailManager::setItemAttachment(std::int32_t aContainerId, std::int32_t aSlotId, std::int32_t aQuantity)
{
    InventoryItem* item = nullptr;
    // A quantity of 0 detaches the item, as does an empty slot or a missing inventory: the pointer
    // becomes null and the quantity 0.
    if (aQuantity != 0)
        if (Inventory* items = inventory())
            item = items->getItemInSlot(aContainerId, aSlotId);
    mAttachmentItem = item;
    // Cut to the stack: asking for 30 of a stack of 12 attaches 12.
    mAttachmentQuantity = item != nullptr ? std::min(aQuantity, item->mStackSize) : 0;
    QueueUi(Event_UI_UpdateNewMessageItemAttachment{});
}

void MailManager::clearAttachment()
{
    mAttachmentItem = nullptr;
    mAttachmentQuantity = 0;
    QueueUi(Event_UI_UpdateNewMessageItemAttachment{});
}

// Used for messages refused before anything is sent. The window is made active again so that the
// player can correct the text and retry.
void MailManager::fail(const std::wstring& aLine) const
{
    QueueUi(Event_UI_MailReactivateNewMessage{});
    Communicator::GetInstance().writeLocalFeedback(aLine);
}

void MailManager::sendMessage(const std::wstring& aRecipients, const std::wstring& aSubject, const std::wstring& aBody,
                              std::int32_t aCash, bool aCod)
{
    const Inventory* items = inventory();
    const std::int32_t cash = items != nullptr ? items->getCash() : 0;
    // With COD the amount is not checked against the player's own cash. Without an inventory the
    // cash counts as 0, so any positive amount without COD is refused.
    if (aCash < 0 || (!aCod && aCash > cash))
        return fail(L"Invalid cash amount specified.");
    if (aCod && aCash == 0)
        return fail(L"You must specify an amount of cash greater than zero for messages with COD attachments.");
    if (aCod && mAttachmentItem == nullptr)
        return fail(L"You must attach an item to COD messages.");
    std::int32_t flags = 0;
    std::size_t count = 0;
    DRX::TypedPropertyList recipients;
    // Splits at semicolons. For "Ann;vault" (9 characters) the parts end at 3 and 9, then start
    // becomes 10 and the loop stops. The min turns npos into the length, so end + 1 cannot wrap
    // round to 0. Empty parts, as in "Ann;;Bob", are not counted.
    for (std::size_t start = 0; start <= aRecipients.size();)
    {
        const std::size_t end = std::min(aRecipients.find(L';', start), aRecipients.size());
        if (end > start)
        {
            ++count;
            const std::wstring name = Trim(aRecipients.substr(start, end - start));
            std::wstring upper = name;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
            // The vault is an alias: it sets the flag instead of joining the recipient list.
            // Trimming and upper case make " Vault " match too. It still counts as a recipient for
            // the checks below.
            if (upper == L"VAULT")
                flags = 4;
            else
                recipients.addProperty(DRX::narrow(name));
        }
        start = end + 1;
    }
    if (count > MaxRecipients)
        return fail(L"Too many recipients.");
    if (count >= 2)
    {
        if (flags == 4)
            return fail(L"You cannot send a message to both your vault and other people.");
        if (aCash != 0)
            return fail(L"You cannot send cash to more than one recipient.");
        if (mAttachmentItem != nullptr)
            return fail(L"You cannot send an item to more than one recipient.");
    }
    // With a vault part among several the method has already returned, so this concerns the vault
    // as sole recipient.
    if (flags == 4 && aCash != 0)
        return fail(L"You cannot send quorite to an alias.");
    auto send = std::make_unique<Event_NetOut_SendMailMessage>();
    send->setProperty("RecipientFlags", flags);
    send->setProperty("Recipients", recipients);
    send->setProperty("Subject", DRX::narrow(aSubject));
    send->setProperty("Body", DRX::narrow(aBody));
    send->setProperty("Cash", aCash);
    send->setProperty("bCOD", static_cast<unsigned char>(aCod ? 1 : 0));
    // Item id 0 with quantity 0 stands for a message without an attachment.
    send->setProperty("ItemId", mAttachmentItem != nullptr ? mAttachmentItem->mItemId : 0);
    send->setProperty("ItemQuantity", mAttachmentItem != nullptr ? mAttachmentQuantity : 0);
    QueueEvent(std::move(send));
}

void MailManager::onMailHeaderInfo(Event_NetIn_onMailHeaderInfo* aEvent, void*)
{
    unsigned char reset = 0;
    unsigned char archive = 0;
    aEvent->getProperty("ResetCategory", reset);
    aEvent->getProperty("bArchive", archive);
    Folder old;
    if (reset != 0)
    {
        Folder& named = archive != 0 ? mArchive : mInbox;
        // The former messages of the reset folder are set aside rather than destroyed, because a
        // fresh header may lack texts or a body that the old message already has.
        old = std::move(named);
        named.clear();
    }
    DRX::TypedPropertyList headers;
    aEvent->getProperty("MessageHeaders", headers);
    MessageRecords::ForEachTree(headers, MaxHeaders, [&](const DRX::TypedPropertyTree& aHeader) {
        std::int32_t id = 0, fromId = 0, subjectId = 0, cash = 0, flags = 0;
        std::string fromText, subjectText;
        float sentTime = 0.0f, readTime = 0.0f;
        aHeader.getProperty("id", id);
        aHeader.getProperty("fromText", fromText);
        aHeader.getProperty("fromId", fromId);
        aHeader.getProperty("subjectText", subjectText);
        aHeader.getProperty("subjectId", subjectId);
        aHeader.getProperty("cash", cash);
        aHeader.getProperty("sentTime", sentTime);
        aHeader.getProperty("readTime", readTime);
        aHeader.getProperty("flags", flags);
        // The message's own flag picks its folder; the event's bArchive only names the folder to
        // reset.
        const bool toArchive = (flags & MailMessage::FlagArchived) != 0;
        Folder& target = toArchive ? mArchive : mInbox;
        Folder& other = toArchive ? mInbox : mArchive;
        const auto held = std::find_if(target.begin(), target.end(), [id](const auto& m) { return m->mId == id; });
        if (held != target.end())
        {
            MailMessage& message = **held;
            message.mCash = cash;
            message.mRead = readTime >= 0.0f;
            message.mFlags = flags;
            // A known message keeps its sender, subject, times and body. Its attachment is cleared
            // because the attachment list further down states it anew; a message not named there
            // ends up without one.
            message.clearAttachment();
        }
        else
        {
            auto message = std::make_unique<MailMessage>(mHub);
            message->mId = id;
            message->mFromText = fromText;
            message->mFromId = fromId;
            message->mSubjectText = subjectText;
            message->mSubjectId = subjectId;
            message->mCash = cash;
            message->mFlags = flags;
            // The age in whole seconds; a broken negative or huge age is
            // taken as it comes, bounded so the conversion stays defined,
            // and an age that is no number counts as just sent.
            const auto age = std::isfinite(sentTime) ? static_cast<std::int64_t>(std::clamp(sentTime, -1.0e9f, 1.0e9f))
                                                     : std::int64_t{0};
            message->mSentTime = LocalTimeBefore(age);
            // Whole hours are taken off: an age of 90000 s is 25 hours, which leaves 695. The
            // clamp above also keeps this conversion to 32 bits in range.
            message->mExpiresHours = KeptHours - static_cast<std::int32_t>(age / 3600);
            message->mRead = readTime >= 0.0f;
            const auto previous = std::find_if(old.begin(), old.end(), [id](const auto& m) { return m->mId == id; });
            if (previous != old.end())
            {
                MailMessage& was = **previous;
                // Only gaps are filled: a text that came with the new header wins over the old
                // one.
                if (message->mFromText.empty() && !was.mFromText.empty())
                    message->mFromText = was.mFromText;
                if (message->mSubjectText.empty() && !was.mSubjectText.empty())
                    message->mSubjectText = was.mSubjectText;
                if (was.mBodyLoaded)
                {
                    message->mBodyId = was.mBodyId;
                    message->mBodyText = was.mBodyText;
                    message->mToText = was.mToText;
                    message->mBodyLoaded = true;
                }
                old.erase(previous);
            }
            bool cached = false;
            // Last resort for the sender and subject, after the header's own text and the old
            // message's. An id of 0 means that there is no cooked text to look up.
            if (message->mFromText.empty() && fromId != 0)
                message->mFromText = TextOf(fromId, cached);
            if (message->mSubjectText.empty() && subjectId != 0)
                message->mSubjectText = TextOf(subjectId, cached);
            target.push_back(std::move(message));
        }
        // Keeps a message in one folder only: when a header moves it to the archive, its inbox
        // copy goes here. findMessage relies on this, as it returns the first match.
        std::erase_if(other, [id](const auto& m) { return m->mId == id; });
    });
    DRX::TypedPropertyList attachments;
    aEvent->getProperty("MessageAttachments", attachments);
    // This must run after the headers, since findMessage has to find messages that this same event
    // has just added. Attachments for unknown ids are skipped.
    MessageRecords::ForEachTree(attachments, MaxHeaders, [&](const DRX::TypedPropertyTree& aTree) {
        std::int32_t id = 0, itemId = 0;
        aTree.getProperty("id", id);
        aTree.getProperty("itemId", itemId);
        MailMessage* message = findMessage(id);
        if (message == nullptr)
            return;
        message->setAttachmentItem(itemId);
        aTree.getProperty("stackSize", message->mStackSize);
        aTree.getProperty("durability", message->mDurability);
        aTree.getProperty("charges", message->mCharges);
    });
    // What is left here are messages the server did not announce again after the reset.
    old.clear();
    QueueUi(Event_UI_MailUpdateMailbox{});
}

void MailManager::onMailHeaderRemove(Event_NetIn_onMailHeaderRemove* aEvent, void*)
{
    std::int32_t id = 0;
    aEvent->getProperty("MailId", id);
    for (Folder* folder : {&mInbox, &mArchive})
    {
        const auto found = std::find_if(folder->begin(), folder->end(), [id](const auto& m) { return m->mId == id; });
        if (found != folder->end())
        {
            folder->erase(found);
            QueueUi(Event_UI_MailUpdateMailbox{});
            // Returning at once is enough because an id lives in one folder, and the erase has
            // made the iterator invalid.
            return;
        }
    }
    QueueUi(Event_UI_MailMessageRemoved{id});
}

void MailManager::onMailRead(Event_NetIn_onMailRead* aEvent, void*)
{
    std::int32_t id = 0;
    aEvent->getProperty("MailId", id);
    MailMessage* message = findMessage(id);
    if (message == nullptr)
        return;
    message->mBodyLoaded = true;
    // The old values are cleared first so that no part of an earlier body survives beside the new
    // one.
    message->mBodyText.clear();
    message->mToText.clear();
    message->mBodyId = 0;
    aEvent->getProperty("BodyText", message->mBodyText);
    aEvent->getProperty("ToText", message->mToText);
    aEvent->getProperty("BodyId", message->mBodyId);
    if (message->mBodyId != 0)
    {
        bool cached = false;
        const std::string text = TextOf(message->mBodyId, cached);
        // A cached cooked text replaces the body sent with the event. If it is not cached, TextOf
        // has requested it, and the event's own text stands for now.
        if (cached)
            message->mBodyText = text;
    }
    QueueUi(Event_UI_MailDisplayMessage{id});
}

void MailManager::onSendMailResult(Event_NetIn_onSendMailResult* aEvent, void*)
{
    unsigned char code = 0;
    aEvent->getProperty("ResultCode", code);
    std::wstring line;
    bool sent = false;
    switch (code)
    {
    // The braces are needed: without them the later case labels would jump past the initialisation
    // of the locals declared here, which C++ forbids.
    case 0:
    {
        sent = true;
        line = L"Way-mail message sent.";
        DRX::TypedPropertyList failed;
        aEvent->getProperty("FailedRecipients", failed);
        std::wstring names;
        for (const auto& element : failed)
        {
            std::string name;
            if (!element.getProperty(name))
                continue;
            names += (names.empty() ? L"" : L", ") + DRX::widen(name);
        }
        // Tests the list rather than the joined names, so the notice appears even if none of the
        // entries could be read as text.
        if (failed.begin() != failed.end())
            line += L"  Your message could not be delivered to the following recipients: " + names;
        break;
    }
    case 1: line = L"No valid recipients specified.  Way-mail message was not sent."; break;
    case 2: line = L"Attachment item not available.  Way-mail message was not sent."; break;
    case 3: line = L"You cannot send a way-mail message with cash or item attachments to multiple recipients."; break;
    case 4: line = L"You do not have enough quorite to send that way-mail message."; break;
    case 5: line = L"You cannot send a message without an item to your vault."; break;
    case 6: line = L"You cannot send a message with cash attached to your vault."; break;
    case 7:
        sent = true;
        line = L"Sending item to vault.";
        break;
    default: line = L"Unknown mail error.  Way-mail message was not sent."; break;
    }
    Communicator::GetInstance().writeLocalFeedback(line);
    // Codes 0 and 7 close the window for the new message; every other code leaves it open and
    // active for another try.
    if (sent)
        QueueUi(Event_UI_MailCloseNewMessage{});
    else
        QueueUi(Event_UI_MailReactivateNewMessage{});
}

void MailManager::onTextReady(Event_Cache_ElementReady<std::int32_t, CookedTextType>* aEvent, void*)
{
    // Key 0 must be refused: messages without a cooked sender, subject or body carry id 0 and
    // would all match it.
    if (aEvent->mCategory != CookedTextType::CategoryId || aEvent->mElement.get() == nullptr || aEvent->mKey == 0)
        return;
    const std::string text = DRX::narrow(aEvent->mElement->mText);
    bool headerText = false;
    for (auto& message : mInbox)
    {
        if (message->mFromId == aEvent->mKey)
        {
            message->mFromText = text;
            headerText = true;
            QueueUi(Event_UI_MailUpdateMessage{message->mId});
        }
        // The three checks are independent, since one text id may serve as sender, body and
        // subject at once. A body alone does not set headerText, as the mailbox list need not be
        // refreshed for it.
        if (message->mBodyId == aEvent->mKey)
        {
            message->mBodyText = text;
            message->mBodyLoaded = true;
            QueueUi(Event_UI_MailUpdateMessage{message->mId});
        }
        if (message->mSubjectId == aEvent->mKey)
        {
            message->mSubjectText = text;
            headerText = true;
            QueueUi(Event_UI_MailUpdateMessage{message->mId});
        }
    }
    if (headerText)
        QueueUi(Event_UI_MailUpdateMailbox{});
}
