/*
 * Turns key presses into named game events and stages changes to an action's key bindings.
 * Proposed and cleared bindings wait beside the active ones until applyChange copies them over or
 * revertChange drops them. A plain action posts its event on press; a repeatable one connects to
 * the frame event while held and posts from there, timed by its delay and rate. Each event is
 * created by name through the registry and delivered at once, so handlers run inside press,
 * release or the frame call.
 */
#include "input/BindableAction.h"

#include "common/DRXString.h"
#include "events/EventSignal.h"
#include "events/EventTypeRegistry.h"
#include "events/SystemEvents.h"

#include "ARVBindableActionsBinding.h"

#include <memory>

namespace
{
    // Packs the three flags into one bit mask, so Ctrl with Shift gives Control | Shift; the cast
    // is needed because the operators work in int.
    std::uint8_t modifiersOf(bool aCtrl, bool aAlt, bool aShift)
    {
        return static_cast<std::uint8_t>((aCtrl ? KeyBind::Control : 0) | (aAlt ? KeyBind::Alt : 0) |
                                         (aShift ? KeyBind::Shift : 0));
    }

    bool validSlot(int aSlot) { return aSlot >= 0 && aSlot < BindableAction::SlotCount; }
}

BindableAction::BindableAction(const ARVBindableActions::_action__ActionGroupType_action& aRecord,
                               DRX::EventSignal& aHub, EventTypeRegistry& aRegistry)
    : mHub(aHub), mRegistry(aRegistry)
{
    mEventName = aRecord.event != nullptr ? DRX::narrow(std::wstring(aRecord.event)) : std::string();
    mName = aRecord.name != nullptr ? aRecord.name : L"";
    mText = aRecord.text != nullptr ? aRecord.text : L"";
    mTooltip = aRecord.tooltip != nullptr ? aRecord.tooltip : L"";
    // Binds beyond SlotCount are ignored, and slots the record does not fill keep an empty
    // KeyBind. The active and default sets start out equal.
    for (std::size_t slot = 0; slot < aRecord.defaultBind.size() && slot < SlotCount; ++slot)
    {
        const auto& bind = aRecord.defaultBind[slot];
        const KeyBind chord(KeyNames::codeOf(bind.key != nullptr ? bind.key : L""),
                            modifiersOf(bind.ctrl, bind.alt, bind.shift));
        mBinds[slot] = chord;
        mDefaultBinds[slot] = chord;
    }
    mRebindable = aRecord.rebindable;
    mReleaseEvent = aRecord.releaseEvent;
    mRepeatable = aRecord.repeatable;
    if (mRepeatable)
    {
        mRepeatRate = aRecord.repeatRate;
        mRepeatDelay = aRecord.repeatDelay;
    }
}

BindableAction::~BindableAction()
{
    // The hub must not call a destroyed action, which could happen if it goes while its key is
    // held.
    if (mFrameConnected)
        mHub.Disconnect(this, &BindableAction::onFrameStart);
}

KeyBind BindableAction::getBind(int aSlot) const
{
    return validSlot(aSlot) ? mBinds[aSlot] : KeyBind();
}

KeyBind BindableAction::getDefaultBind(int aSlot) const
{
    return validSlot(aSlot) ? mDefaultBinds[aSlot] : KeyBind();
}

KeyBind BindableAction::getProposedBind(int aSlot) const
{
    // Shows the slot as it would be after applyChange: empty when cleared, else the proposal, else
    // the active bind.
    if (!validSlot(aSlot) || mCleared[aSlot])
        return KeyBind();
    return mProposed[aSlot] ? mProposedBinds[aSlot] : mBinds[aSlot];
}

// Changes the active bind directly, whether or not the action is rebindable. A pending proposal
// stays and would replace it on applyChange.
void BindableAction::setBind(int aSlot, const KeyBind& aBind)
{
    if (validSlot(aSlot))
        mBinds[aSlot] = aBind;
}

void BindableAction::proposeBind(int aSlot, const KeyBind& aBind)
{
    if (!mRebindable || !validSlot(aSlot))
        return;
    mProposedBinds[aSlot] = aBind;
    // The two flags exclude each other: proposing cancels a clear, and clearing cancels a
    // proposal.
    mProposed[aSlot] = true;
    mCleared[aSlot] = false;
}

void BindableAction::clearBind(int aSlot)
{
    if (!mRebindable || !validSlot(aSlot))
        return;
    mProposedBinds[aSlot] = KeyBind();
    mProposed[aSlot] = false;
    mCleared[aSlot] = true;
}

void BindableAction::clearAllBinds()
{
    for (int slot = 0; slot < SlotCount; ++slot)
    {
        mProposedBinds[slot] = KeyBind();
        mProposed[slot] = false;
        mCleared[slot] = true;
    }
}

void BindableAction::proposeDefaults()
{
    if (!mRebindable)
        return;
    for (int slot = 0; slot < SlotCount; ++slot)
    {
        mProposedBinds[slot] = mDefaultBinds[slot];
        mProposed[slot] = true;
        mCleared[slot] = false;
    }
}

bool BindableAction::isChangePending() const
{
    for (int slot = 0; slot < SlotCount; ++slot)
        if (mCleared[slot] || (mProposed[slot] && mProposedBinds[slot] != mBinds[slot]))
            return true;
    return false;
}

void BindableAction::applyChange()
{
    for (int slot = 0; slot < SlotCount; ++slot)
    {
        if (mProposed[slot])
            mBinds[slot] = mProposedBinds[slot];
        else if (mCleared[slot])
            mBinds[slot] = KeyBind();
    }
    // Dropping the staged state afterwards makes a second applyChange do nothing.
    revertChange();
}

void BindableAction::revertChange()
{
    mProposedBinds = {};
    mProposed = {};
    mCleared = {};
}

void BindableAction::press()
{
    // A repeatable action posts nothing here; its first event comes from onFrameStart once the
    // delay has passed.
    if (!mRepeatable)
        postActionEvent(false, 0.0f);
    const bool wasHeld = mHeld;
    mHeld = true;
    mHoldTime = 0.0f;
    if (mRepeatable)
    {
        mRepeatTimer = 0.0f;
        // Another press while held restarts both timers but keeps the one frame connection.
        if (!wasHeld && !mFrameConnected)
        {
            mHub.Connect(this, &BindableAction::onFrameStart);
            mFrameConnected = true;
        }
    }
}

void BindableAction::release()
{
    // Posted before the timers are reset, so a repeatable action reports the time since its last
    // repeat.
    if (mReleaseEvent)
        postActionEvent(true, mRepeatTimer);
    mHeld = false;
    mHoldTime = 0.0f;
    mRepeatTimer = 0.0f;
    if (mFrameConnected)
    {
        mHub.Disconnect(this, &BindableAction::onFrameStart);
        mFrameConnected = false;
    }
}

void BindableAction::onFrameStart(const Event_Sys_FrameStart* aEvent, void*)
{
    mHoldTime += aEvent->mDeltaTime;
    mRepeatTimer += aEvent->mDeltaTime;
    // With rate 0.25, delay 0.5 and frames of 0.125 s, the fifth frame posts first, at hold time
    // 0.625, because 0.5 is not above the delay; it reports 0.625. After that every second frame
    // posts, reporting 0.25.
    if (mRepeatable && mRepeatTimer >= mRepeatRate && mHoldTime > mRepeatDelay)
    {
        const float time = mRepeatTimer;
        // Zeroed before posting because handlers run inside the call: one that releases the action
        // would otherwise report the same time again.
        mRepeatTimer = 0.0f;
        postActionEvent(false, time);
    }
}

void BindableAction::postActionEvent(bool aReleased, float aTime)
{
    std::unique_ptr<DRX::SubjectEvent<void>> event(mRegistry.Create(mEventName));
    // The registry gave no event for this name, so the key press has no effect.
    if (!event)
        return;
    event->setProperty("name", mName);
    event->setProperty("released", aReleased);
    event->setProperty("time", aTime);
    // Delivery is immediate, so the event stays owned here and is freed on return; handlers must
    // not keep it.
    event->emitImmediate(mHub);
}

void BindableActionGroup::setEnabled(bool aEnabled)
{
    // Reaches only the actions in the group now; one added later keeps its own state.
    for (const DRX::SharedRef<BindableAction>& action : mActions)
        action->setEnabled(aEnabled);
}

void BindableActionGroup::addAction(const DRX::SharedRef<BindableAction>& aAction)
{
    mActions.push_back(aAction);
    // When two actions share a name, the lookup finds the later one, while the list keeps both and
    // setEnabled reaches both.
    mActionsByName[aAction->getName()] = aAction;
}
