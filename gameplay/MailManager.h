// Way-mail: the headers of the inbox and the archive, the texts that come
// as cooked text ids, the bodies read on request, the window's selection,
// the item attached to the message being written, the checks before a
// message leaves and the server's send result as a feedback line. The
// message being written lives on the script side; the manager holds only
// its attachment. A folder is asked for at most once per 5 s of server time.
//
// The manager owns its messages (a message lives in one folder only); the
// attachment points at an inventory item, cleared by the inventory before
// the item goes. Made by the local player's feature set (the start-up
// installs the factory). Game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "cooked/DBInvItem.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace DRX
{
    class EventSignal;
}
class CookedTextType;
class Inventory;
class InventoryItem;
class ServerClock;
class Event_NetIn_onMailHeaderInfo;
class Event_NetIn_onMailHeaderRemove;
class Event_NetIn_onMailRead;
class Event_NetIn_onSendMailResult;
template <class K, class T>
struct Event_Cache_ElementReady;

class MailMessage
{
public:
    static constexpr std::int32_t FlagArchived = 1;
    static constexpr std::int32_t FlagCod = 2;

    explicit MailMessage(DRX::EventSignal& aHub) : mHub(aHub) {}
    ~MailMessage();
    MailMessage(const MailMessage&) = delete;
    MailMessage& operator=(const MailMessage&) = delete;

    // 0 releases the item; another id holds its record, now or on arrival.
    void setAttachmentItem(std::int32_t aItemId);
    void clearAttachment();
    const DBInvItem* getItemElement() const { return mItemElement.get(); }
    bool isWaitingForItem() const { return mWaitingForItem; }
    void onItemReady(Event_Cache_ElementReady<std::int32_t, DBInvItem>* aEvent, void* aSubject);

    std::int32_t mId = 0;
    std::string mFromText;
    std::int32_t mFromId = 0;
    std::string mSubjectText;
    std::int32_t mSubjectId = 0;
    std::int32_t mCash = 0;
    std::int32_t mFlags = 0;
    std::int32_t mAttachmentItemId = 0;
    std::int32_t mStackSize = 0;
    std::int32_t mDurability = 0;
    std::int32_t mCharges = 0;
    bool mSelected = false;
    std::string mToText;
    std::string mBodyText;
    std::int32_t mBodyId = 0;
    bool mBodyLoaded = false;
    std::tm mSentTime{}; // local calendar time
    bool mRead = false;
    std::int32_t mExpiresHours = 0;

private:
    DRX::EventSignal& mHub;
    DRX::RefCountedObj<DBInvItem> mItemElement;
    bool mWaitingForItem = false;
};

class MailManager
{
public:
    using Folder = std::vector<std::unique_ptr<MailMessage>>;

    // The clock gives the server time of the folder throttle; aInventory
    // (null: the local player's) the cash and the attachments. Not owned.
    MailManager(DRX::EventSignal& aHub, const ServerClock& aClock, Inventory* aInventory = nullptr);
    ~MailManager();
    MailManager(const MailManager&) = delete;
    MailManager& operator=(const MailManager&) = delete;

    static MailManager* LocalPlayer();

    void openInbox();
    void openArchive();
    bool isShowingInbox() const { return mShowingInbox; }
    const Folder& getInbox() const { return mInbox; }
    const Folder& getArchive() const { return mArchive; }
    std::int32_t getShownCount() const;
    // Counted from the newest: 0 is the last announced of the folder shown.
    MailMessage* getHeaderAt(std::int32_t aIndex) const;
    MailMessage* findMessage(std::int32_t aMailId) const;

    void readMessage(std::int32_t aMailId);
    void archiveMessage(std::int32_t aMailId);
    void deleteMessage(std::int32_t aMailId);
    void returnMessage(std::int32_t aMailId);
    void takeCash(std::int32_t aMailId);
    void payCOD(std::int32_t aMailId);
    void takeItem(std::int32_t aMailId, std::int32_t aContainerId, std::int32_t aSlotId);

    void addToSelection(std::int32_t aMailId);
    void removeFromSelection(std::int32_t aMailId);
    void selectAll();
    void selectNone();

    void setItemAttachment(std::int32_t aContainerId, std::int32_t aSlotId, std::int32_t aQuantity);
    void clearAttachment();
    const InventoryItem* getAttachmentItem() const { return mAttachmentItem; }
    std::int32_t getAttachmentQuantity() const { return mAttachmentQuantity; }

    void sendMessage(const std::wstring& aRecipients, const std::wstring& aSubject, const std::wstring& aBody,
                     std::int32_t aCash, bool aCod);

    void onMailHeaderInfo(Event_NetIn_onMailHeaderInfo* aEvent, void* aSubject);
    void onMailHeaderRemove(Event_NetIn_onMailHeaderRemove* aEvent, void* aSubject);
    void onMailRead(Event_NetIn_onMailRead* aEvent, void* aSubject);
    void onSendMailResult(Event_NetIn_onSendMailResult* aEvent, void* aSubject);
    void onTextReady(Event_Cache_ElementReady<std::int32_t, CookedTextType>* aEvent, void* aSubject);

private:
    Inventory* inventory() const;
    void openFolder(bool aInbox);
    template <class E>
    void sendForMessage(std::int32_t aMailId) const;
    void fail(const std::wstring& aLine) const;

    DRX::EventSignal& mHub;
    const ServerClock& mClock;
    Inventory* mInventory;
    Folder mInbox;
    Folder mArchive;
    double mLastInboxRequest = 0.0;
    double mLastArchiveRequest = 0.0;
    bool mShowingInbox = true;
    InventoryItem* mAttachmentItem = nullptr;
    std::int32_t mAttachmentQuantity = 0;
};
