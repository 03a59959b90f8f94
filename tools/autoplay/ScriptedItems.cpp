// The scripted player's items (ScriptedPlayer.h): the fallen Training
// Drone's loot taken from the loot window (walked up to), the Combat Vest
// put on from the bag in the inventory window, the loot sold to the Drone
// Overseer and bought back (asked from afar first, which the chat refuses,
// then walked up to), and a way-mail sent whose reply is read. Each step
// waits for what the window shows after the server's answer.
#include "tools/autoplay/ScriptedPlayer.h"

#include "platform/engine/UnLog.h"

#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    const char* const Loot = "LootWindow";
    const char* const LootRows = "LootWindow/List";
    const char* const LootTake = "LootWindow/Take";
    const char* const LootClose = "LootWindow/Close";
    const char* const Inventory = "InventoryWindow";
    const char* const InventoryRows = "InventoryWindow/List";
    const char* const InventoryEquip = "InventoryWindow/Equip";
    const char* const Vendor = "VendorWindow";
    const char* const VendorRows = "VendorWindow/List";
    const char* const VendorStatus = "VendorWindow/Status";
    const char* const VendorDo = "VendorWindow/Do";
    const char* const VendorSell = "VendorWindow/Sell";
    const char* const VendorBuyback = "VendorWindow/Buyback";
    const char* const VendorClose = "VendorWindow/Close";
    const char* const Mail = "WaymailWindow";
    const char* const MailRows = "WaymailWindow/List";
    const char* const MailBody = "WaymailWindow/Body";
    const char* const MailTo = "WaymailWindow/To";
    const char* const MailSubject = "WaymailWindow/Subject";
    const char* const MailText = "WaymailWindow/Text";
    const char* const MailStatus = "WaymailWindow/Status";
    const char* const MailRead = "WaymailWindow/Read";
    const char* const MailSend = "WaymailWindow/Send";

    const char* const ChatOutput = "ChatOutput";
    // The local server's refusal of a being out of reach (cooked error text 3).
    const char* const TooFar = "You are too far away.";
    const char* const LootName = "Cobalt Sample";
    const char* const Vest = "Combat Vest";
    const char* const WornVest = "Chest 1: Combat Vest";
    const char* const Overseer = "Drone Overseer";
    // The sample world's mail comes from the trainer; the reply comes from
    // whoever the mail went to.
    const char* const MailRecipient = "Trainer Kell";
    const char* const MailSubjectText = "Drone down";
    const char* const ReplySubject = "Re: Drone down";
    // Seconds before a key that shows a window is pressed again.
    constexpr double KeyAgainEvery = 3.0;

    // The cash the vendor window's status line shows ("...  -  your cash: 250
    // quorite"); -1 when it shows none.
    int VendorCash()
    {
        const std::string status = Driver::text(VendorStatus);
        const std::string label = "your cash: ";
        const std::size_t at = status.rfind(label);
        return at == std::string::npos ? -1 : std::atoi(status.c_str() + at + label.size());
    }

    void LogRows(const char* aWhat, const char* aList)
    {
        for (const std::string& row : Driver::rows(aList))
            debugf("Autoplay", "%s %s", aWhat, Logged(row).c_str());
    }

    // The row of aList holding aText clicked; false with the reason.
    bool ClickRowWith(const char* aList, const std::string& aText, std::string& aWhy)
    {
        const std::ptrdiff_t row = RowWith(Driver::rows(aList), aText);
        if (row < 0)
        {
            aWhy = std::string("\"") + aList + "\" has no row with " + aText;
            return false;
        }
        return Driver::clickRow(aList, static_cast<std::size_t>(row), aWhy);
    }

}

void ScriptedPlayer::addLootSteps()
{
    // The fallen drone is still the target: the character walks up to it.
    addApproach(Drone);
    addInteract(Drone);
    add("The loot window", [] { return Driver::shows(Loot) && RowWith(Driver::rows(LootRows), LootName) >= 0; },
        [](std::string& aWhy) {
            LogRows("The loot window shows", LootRows);
            return ClickRowWith(LootRows, LootName, aWhy);
        });
    add(std::string("Taking the ") + LootName, [] { return Chosen(LootRows, LootName); },
        [](std::string& aWhy) { return Driver::click(LootTake, aWhy); });
    add("The loot is taken", [] { return RowWith(Driver::rows(LootRows), LootName) < 0; },
        [](std::string& aWhy) {
            debugf("Autoplay", "The loot window no longer shows the %s", LootName);
            return !Driver::shows(Loot) || Driver::click(LootClose, aWhy);
        });
    addWalkBack();

    // The bag: the loot in it, the vest put on.
    add("Opening the inventory (I)", [] { return !Driver::shows(Loot); },
        [](std::string&) {
            Driver::press(SDL_SCANCODE_I);
            return true;
        });
    add("The inventory", [] { return Driver::shows(Inventory) && !Driver::rows(InventoryRows).empty(); },
        [](std::string& aWhy) {
            LogRows("The inventory shows", InventoryRows);
            if (RowWith(Driver::rows(InventoryRows), LootName) < 0)
            {
                aWhy = std::string("the bag has no ") + LootName + ": the loot was not taken";
                return false;
            }
            return ClickRowWith(InventoryRows, Vest, aWhy);
        },
        2, KeyAgainEvery, [] { Driver::press(SDL_SCANCODE_I); });
    add(std::string("Equipping the ") + Vest, [] { return Chosen(InventoryRows, Vest); },
        [](std::string& aWhy) { return Driver::click(InventoryEquip, aWhy); });
    add(std::string("The ") + Vest + " is worn", [] { return RowWith(Driver::rows(InventoryRows), WornVest) >= 0; },
        [this](std::string&) {
            LogRows("The inventory now shows", InventoryRows);
            LogWindowArea(Inventory, "inventory");
            screenshot("Inventory", "the inventory with the vest worn");
            return true;
        },
        ScreenshotSettleFrames);
    add("Closing the inventory (I)", {},
        [](std::string&) {
            Driver::press(SDL_SCANCODE_I);
            return true;
        });
    add("The inventory closed", [] { return !Driver::shows(Inventory); }, [](std::string&) { return true; });
}

void ScriptedPlayer::addVendorSteps()
{
    // Asked from afar, the vendor's server refuses and the chat says so;
    // the character walks up to it and asks again.
    addTargeting(Overseer);
    addInteract(Overseer);
    add("The chat says the vendor is too far", [] { return Driver::text(ChatOutput).find(TooFar) != std::string::npos; },
        [](std::string&) {
            debugf("Autoplay", "The chat window says: %s", TooFar);
            return true;
        });
    addApproach(Overseer);
    addInteract(Overseer);
    add("The vendor window", [] { return Driver::shows(Vendor) && VendorCash() >= 0; },
        [this](std::string& aWhy) {
            mCashBefore = VendorCash();
            debugf("Autoplay", "The vendor window says: %s", Logged(Driver::text(VendorStatus)).c_str());
            LogRows("The vendor offers", VendorRows);
            return Driver::click(VendorSell, aWhy);
        });
    add(std::string("Selling the ") + LootName,
        [] { return Driver::text(VendorDo) == "Sell" && RowWith(Driver::rows(VendorRows), LootName) >= 0; },
        [](std::string& aWhy) {
            LogRows("The vendor buys", VendorRows);
            return ClickRowWith(VendorRows, LootName, aWhy);
        });
    add("Confirming the sale", [] { return Chosen(VendorRows, LootName); },
        [](std::string& aWhy) { return Driver::click(VendorDo, aWhy); });
    add("The sale is paid", [this] { return VendorCash() > mCashBefore; },
        [](std::string& aWhy) {
            debugf("Autoplay", "After the sale the vendor window says: %s", Logged(Driver::text(VendorStatus)).c_str());
            return Driver::click(VendorBuyback, aWhy);
        });
    add(std::string("Buying the ") + LootName + " back",
        [] { return Driver::text(VendorDo) == "Buy back" && RowWith(Driver::rows(VendorRows), LootName) >= 0; },
        [](std::string& aWhy) {
            LogRows("The vendor sells back", VendorRows);
            return ClickRowWith(VendorRows, LootName, aWhy);
        });
    add("Confirming the buyback", [] { return Chosen(VendorRows, LootName); },
        [](std::string& aWhy) { return Driver::click(VendorDo, aWhy); });
    add("The buyback is paid", [this] { return VendorCash() == mCashBefore && RowWith(Driver::rows(VendorRows), LootName) < 0; },
        [this](std::string& aWhy) {
            debugf("Autoplay", "After the buyback the vendor window says: %s", Logged(Driver::text(VendorStatus)).c_str());
            screenshot("Vendor", "the vendor after the buyback");
            return Driver::click(VendorClose, aWhy);
        },
        ScreenshotSettleFrames);
    addWalkBack();
}

void ScriptedPlayer::addMailSteps()
{
    add("Opening the way-mail (M)", [] { return !Driver::shows(Vendor); },
        [](std::string&) {
            Driver::press(SDL_SCANCODE_M);
            return true;
        });
    add("The way-mail", [] { return Driver::shows(Mail) && !Driver::rows(MailRows).empty(); },
        [this](std::string& aWhy) {
            LogRows("The inbox shows", MailRows);
            return fill(MailTo, MailRecipient, aWhy) && fill(MailSubject, MailSubjectText, aWhy) &&
                   fill(MailText, "The Training Drone is down.", aWhy);
        },
        2, KeyAgainEvery, [] { Driver::press(SDL_SCANCODE_M); });
    add("Sending the way-mail", [] { return Driver::text(MailSubject) == MailSubjectText; },
        [](std::string& aWhy) { return Driver::click(MailSend, aWhy); });
    add("The way-mail is sent", [] { return Driver::text(MailStatus) == "Sent."; },
        [](std::string&) {
            debugf("Autoplay", "The way-mail window says: Sent.");
            return true;
        });
    // The reply shows in the inbox as it comes; a person who waited opens
    // the inbox again.
    add("The reply", [] { return RowWith(Driver::rows(MailRows), ReplySubject) >= 0; },
        [](std::string& aWhy) {
            LogRows("The inbox now shows", MailRows);
            return ClickRowWith(MailRows, ReplySubject, aWhy);
        },
        2, KeyAgainEvery, [] {
            Driver::press(SDL_SCANCODE_M);
            Driver::press(SDL_SCANCODE_M);
        });
    add("Reading the reply", [] { return Chosen(MailRows, ReplySubject); },
        [](std::string& aWhy) { return Driver::click(MailRead, aWhy); });
    add("The reply reads", [] { return Driver::text(MailBody).find(ReplySubject) != std::string::npos; },
        [this](std::string&) {
            debugf("Autoplay", "The way-mail window reads: %s", Logged(Driver::text(MailBody)).c_str());
            screenshot("Mail", "the reply read");
            return true;
        },
        ScreenshotSettleFrames);
    add("Closing the way-mail (M)", {},
        [](std::string&) {
            Driver::press(SDL_SCANCODE_M);
            return true;
        });
    add("The way-mail closed", [] { return !Driver::shows(Mail); }, [](std::string&) { return true; });
}
