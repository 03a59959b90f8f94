/*
 * Routes engine events to the level scripts or to a Sequences object through one process-wide
 * holder. GetInstance builds it and connects it once; connect takes either the editor's handlers
 * or the two game events and remembers which, so that disconnect undoes the same choice. The time
 * of day is forwarded as read, while a test sequence needs proxy, being and pawn in turn. Editor
 * handlers must be set before connect, which reads them just then.
 */
#include "entities/ARVHomeless.h"

#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "entities/LevelScriptEvents.h"
#include "entities/PlayerProxyState.h"

#include "events/CommandEvents.h"
#include "common/DRXLogText.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPawn.h"

namespace
{
    // Until the sequence manager exists no sequence is found: the test says
    // so in the log and plays nothing.
    class LoggingSequences final : public ARVHomeless::Sequences
    {
    public:
        Ref* acquireSequence(const std::wstring& aName, APawn&) override
        {
            debugf("Kismet", "Test sequence %s not played (sequence manager not built yet)",
                   DRX::logText(aName).c_str());
            return nullptr;
        }
        void addTarget(Ref&, AActor&, bool) override {}
        void activateEvent(Ref&, std::int32_t, std::int32_t) override {}
        void releaseSequence(Ref&) override {}
    };

    ARVHomeless::EditorHandlers*& EditorHandlerSlot()
    {
        static ARVHomeless::EditorHandlers* handlers = nullptr;
        return handlers;
    }

    // The holder's constructor calls this, so the object is complete before the process's holder
    // is, and is destroyed after it.
    LoggingSequences& DefaultSequences()
    {
        static LoggingSequences sequences;
        return sequences;
    }
}

ARVHomeless& ARVHomeless::GetInstance()
{
    static ARVHomeless homeless;
    // A static initialiser runs once, so later calls skip connect, and a holder that was
    // disconnected by hand stays so.
    static const bool connected = [] {
        homeless.connect();
        return true;
    }();
    (void)connected;
    return homeless;
}

ARVHomeless::ARVHomeless() : mSequences(&DefaultSequences()) {}

ARVHomeless::~ARVHomeless()
{
    disconnect();
}

void ARVHomeless::setEditorHandlers(EditorHandlers* aHandlers)
{
    EditorHandlerSlot() = aHandlers;
}

void ARVHomeless::setSequences(Sequences* aSequences)
{
    mSequences = aSequences != nullptr ? aSequences : &DefaultSequences();
}

void ARVHomeless::connect()
{
    if (mConnected)
        return;
    mConnected = true;
    mConnectedAsEditor = GIsEditor;
    if (mConnectedAsEditor)
    {
        // The pointer is kept, so a later setEditorHandlers cannot make disconnect call a set that
        // was never connected.
        mConnectedEditorHandlers = EditorHandlerSlot();
        if (mConnectedEditorHandlers != nullptr)
            mConnectedEditorHandlers->connect();
    }
    else
    {
        ARVEventManager::GetInstance().Connect(this, &ARVHomeless::onTestSequence);
        ARVEventManager::GetInstance().Connect(this, &ARVHomeless::onTimeofDay);
    }
}

void ARVHomeless::disconnect()
{
    if (!mConnected)
        return;
    mConnected = false;
    if (mConnectedAsEditor)
    {
        if (mConnectedEditorHandlers != nullptr)
            mConnectedEditorHandlers->disconnect();
        mConnectedEditorHandlers = nullptr;
    }
    else
    {
        ARVEventManager::GetInstance().Disconnect(this, &ARVHomeless::onTestSequence);
        ARVEventManager::GetInstance().Disconnect(this, &ARVHomeless::onTimeofDay);
    }
}

void ARVHomeless::onTimeofDay(Event_NetIn_onTimeofDay* aEvent, void*)
{
    float time = 0.0f;
    float wind = 0.0f;
    char weather = 0;
    std::int32_t wideWeather = 0;
    // A Weather that cannot be read as 8 bits is tried as 32; the narrowing below keeps the low
    // byte, so 258 becomes 2.
    const bool found = aEvent->getProperty("Time", time) && aEvent->getProperty("Wind", wind) &&
                       (aEvent->getProperty("Weather", weather) || aEvent->getProperty("Weather", wideWeather));
    if (wideWeather != 0)
        weather = static_cast<char>(wideWeather);
    checkMsg(found, "aEvent->getProperty( \"Time\" / \"Wind\" / \"Weather\" )");
    if (!found)
        return;
    // Where char is signed, 200 is held as -56; the cast gives 200 back.
    LevelScriptEvents::notifyTimeOfDay(time, wind, static_cast<std::uint8_t>(weather));
}

void ARVHomeless::onTestSequence(Event_SlashCmd_TestSequence* aEvent, void*)
{
    std::wstring name;
    if (!aEvent->getProperty("name", name))
        return;
    // dynamic_cast gives null for a null entity as well as for one that is no GameBeing, so the
    // one pawn test below covers each failed step.
    auto* being = mProxy != nullptr ? dynamic_cast<GameBeing*>(mProxy->getControlledEntity()) : nullptr;
    APawn* pawn = being != nullptr ? being->getPawn() : nullptr;
    if (pawn == nullptr)
        return;

    AActor* target = pawn;
    if (const GameEntityBase* targetEntity = EntityManager::FindEntity(being->getTargetId(), false))
    {
        if (targetEntity->getPawn() != nullptr)
            target = targetEntity->getPawn();
    }

    Sequences::Ref* sequence = mSequences->acquireSequence(name, *pawn);
    if (sequence == nullptr)
        return;
    mSequences->addTarget(*sequence, *target, true);
    // Begin and end fire back to back, and the reference is released only after the last call that
    // uses it.
    mSequences->activateEvent(*sequence, 0, TestEventBegin);
    mSequences->activateEvent(*sequence, 0, TestEventEnd);
    mSequences->releaseSequence(*sequence);
}
