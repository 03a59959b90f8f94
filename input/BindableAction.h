// BindableAction and BindableActionGroup: one action a key chord triggers,
// and a named group of them (BindableActionManager.h has the whole picture).
//
// An action has two bind slots (current, default and proposed binds each),
// raises its event (created by name from the registry, with "name",
// "released" and "time") at once and deletes it, and while a repeatable
// action is held it listens to the frame start to repeat. It is held through
// SharedRef by the chord lists, the manager's name map and its group.
#pragma once

#include "common/DRXSharedRef.h"
#include "input/KeyBind.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace ARVBindableActions
{
    class _action__ActionGroupType_action;
    class action__ActionGroupType;
}
namespace DRX
{
    class EventSignal;
}
class EventTypeRegistry;
struct Event_Sys_FrameStart;

class BindableAction
{
public:
    static constexpr int SlotCount = 2;

    // From one "action" record; the hub and registry stay the caller's and
    // outlive the action. The record's key names must already be checked.
    BindableAction(const ARVBindableActions::_action__ActionGroupType_action& aRecord, DRX::EventSignal& aHub,
                   EventTypeRegistry& aRegistry);
    virtual ~BindableAction();
    BindableAction(const BindableAction&) = delete;
    BindableAction& operator=(const BindableAction&) = delete;

    // Slot 0 or 1; the empty bind for any other slot.
    KeyBind getBind(int aSlot) const;
    KeyBind getDefaultBind(int aSlot) const;
    // What the slot would hold after applying.
    KeyBind getProposedBind(int aSlot) const;
    void setBind(int aSlot, const KeyBind& aBind);

    void proposeBind(int aSlot, const KeyBind& aBind);
    void clearBind(int aSlot);
    void clearAllBinds();
    void proposeDefaults();
    bool isChangePending() const;
    void applyChange();
    void revertChange();

    void press();
    void release();
    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);

    const std::string& getEventName() const { return mEventName; }
    const std::wstring& getName() const { return mName; }
    const std::wstring& getText() const { return mText; }
    const std::wstring& getTooltip() const { return mTooltip; }
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool aEnabled) { mEnabled = aEnabled; }
    bool isRebindable() const { return mRebindable; }
    bool isRepeatable() const { return mRepeatable; }
    float getRepeatRate() const { return mRepeatRate; }
    float getRepeatDelay() const { return mRepeatDelay; }
    bool isHeld() const { return mHeld; }
    bool hasReleaseEvent() const { return mReleaseEvent; }

private:
    void postActionEvent(bool aReleased, float aTime);

    std::array<KeyBind, SlotCount> mBinds{};
    std::array<KeyBind, SlotCount> mDefaultBinds{};
    std::array<KeyBind, SlotCount> mProposedBinds{};
    std::array<bool, SlotCount> mCleared{};
    std::array<bool, SlotCount> mProposed{};
    std::string mEventName;
    std::wstring mName;
    std::wstring mText;
    std::wstring mTooltip;
    bool mEnabled = false;
    bool mRebindable = true;
    bool mRepeatable = false;
    float mRepeatRate = 0.0f;  // seconds
    float mRepeatDelay = 0.0f; // seconds
    bool mHeld = false;
    float mHoldTime = 0.0f;    // seconds
    float mRepeatTimer = 0.0f; // seconds
    bool mReleaseEvent = false;
    bool mFrameConnected = false;
    DRX::EventSignal& mHub;
    EventTypeRegistry& mRegistry;
};

class BindableActionGroup
{
public:
    BindableActionGroup(std::wstring aName, std::wstring aText) : mName(std::move(aName)), mText(std::move(aText)) {}

    const std::wstring& getName() const { return mName; }
    const std::wstring& getText() const { return mText; }
    std::size_t getActionCount() const { return mActions.size(); }
    // Throws std::out_of_range past the end.
    DRX::SharedRef<BindableAction> getAction(std::size_t aIndex) const { return mActions.at(aIndex); }
    void setEnabled(bool aEnabled);
    void addAction(const DRX::SharedRef<BindableAction>& aAction);

private:
    std::wstring mName;
    std::wstring mText;
    std::vector<DRX::SharedRef<BindableAction>> mActions;
    std::map<std::wstring, DRX::SharedRef<BindableAction>> mActionsByName;
};
