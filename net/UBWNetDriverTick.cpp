// The net driver's per-tick dispatch, its log-on results and the server clock.
#include "net/UBWNetDriver.h"

#include "events/ARVEventManager.h"
#include "events/ConnectionEvents.h"
#include "net/ARVMessageQueue.h"
#include "net/IARVEntityManager.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/ServerConnection.h"

namespace
{
    // Drains the transport once outside a session (aWhen says which part of
    // it); its failures concern no session and are dropped.
    void DrainTransport(ServerConnection& aConnection, const char* aWhen)
    {
        // Only transport exceptions are caught; others pass on to the caller of TickDispatch.
        try
        {
            aConnection.nub().processGameThreadMessages();
        }
        catch (const Mercury::NubException& e)
        {
            debugf("DevNet", "BWNetDriver: transport failure %s %s; dropped", Mercury::reasonToString(e.reason()), aWhen);
        }
    }

    UBWNetDriver* WorldDriver()
    {
        if (GWorld == nullptr || GWorld->NetDriver == nullptr || !GWorld->NetDriver->IsA(UBWNetDriver::StaticClass()))
            return nullptr;
        return static_cast<UBWNetDriver*>(GWorld->NetDriver);
    }
}

void UBWNetDriver::TickDispatch(float aDeltaTime)
{
    Super::TickDispatch(aDeltaTime);
    // Destroy nulls both pointers, so a destroyed driver does nothing more than the base class's
    // dispatch.
    if (BWServerConnection == nullptr || MessageQueue == nullptr)
        return;
    ::ServerConnection& connection = *BWServerConnection;
    IARVEntityManager* manager = IARVEntityManager::GetInstance();

    if (!bLogOnStarted)
    {
        DrainTransport(connection, "outside a session");
    }
    else
    {
        // The drain can finish the log-on, which is why done is asked again below: the result is
        // then handled in this same tick.
        if (PendingLogOn && !PendingLogOn->done())
            DrainTransport(connection, "while logging on");

        // Taken before the completion below empties PendingLogOn, so a log-on that fails in this
        // tick is not logged as the end of a session.
        const bool sessionOpen = !PendingLogOn;
        if (PendingLogOn && PendingLogOn->done())
        {
            // The member is emptied before logOnComplete runs. The offline test below requires it
            // to be empty, as does CloseServerConnection, which would otherwise return without
            // clearing bLogOnStarted.
            const LoginHandlerPtr logOn = std::move(PendingLogOn);
            PendingLogOn.reset();
            const LogOnStatusValue status = connection.logOnComplete(logOn, MessageQueue);
            if (status == LogOnStatus::LOGGED_ON)
                LogOnSucceeded();
            else
                LogOnFailed(status);
        }
        else if (connection.online() && (manager == nullptr || !manager->hasServerConnection()))
        {
            // The manager is absent or has not been given the connection, so the input is
            // processed directly here.
            connection.processInput();
        }
        else if (manager != nullptr)
        {
            // This branch also runs while a log-on is still pending, so the manager keeps ticking
            // then.
            manager->tick(aDeltaTime);
        }

        // A failed log-on arrives here in the tick that completed it, so it ends with the same
        // event and clean-up as a lost session.
        if (!PendingLogOn && !connection.online())
        {
            if (sessionOpen)
                debugf("DevNet", "BWNetDriver: the session ended: %s", connection.lastDisconnectReason().c_str());
            else
                debugf("DevNet", "BWNetDriver: the log-on ended without a session: %s", connection.errorMsg().c_str());
            // The event is queued before the close and the clearing of the entity world.
            ARVEventManager::GetInstance().Emit(new Event_Net_Disconnected{connection.lastDisconnectInformedServer()});
            if (ServerConnection != nullptr)
                ServerConnection->Close();
            else
                CloseServerConnection();
            // The records that arrived with the session's end (a last error
            // message) still reach the world before it is cleared; those held
            // for a map load are dropped: the session they belong to is over.
            MessageQueue->ProcessMessages();
            MessageQueue->DiscardMessages();
            // The manager is looked up again, because the messages just processed may have run
            // code that changed it since the start of the tick.
            if (IARVEntityManager* current = IARVEntityManager::GetInstance())
                current->disconnected();
        }
    }
    // The queue is processed on every path that gets this far, including when no log-on has
    // started.
    MessageQueue->ProcessMessages();
}

void UBWNetDriver::LogOnSucceeded()
{
    // If the connection is already offline, the manager never receives it, and TickDispatch goes
    // on to report the loss.
    if (BWServerConnection != nullptr && BWServerConnection->online())
    {
        // Entities are enabled before the manager takes the connection over.
        BWServerConnection->enableEntities();
        ARVEventManager::GetInstance().Emit(new Event_Net_Connected);
        if (IARVEntityManager* manager = IARVEntityManager::GetInstance())
            manager->connected(*BWServerConnection, *this);
    }
    Report(L"BWWELCOME");
}

void UBWNetDriver::LogOnFailed(LogOnStatusValue aStatus)
{
    // This only reports; TickDispatch does the clean-up once this returns.
    Report(L"BWFAILURE REASON=\"" + LogOnFailureText(aStatus) + L"\"");
}

FString UBWNetDriver::LogOnFailureKey(LogOnStatusValue aStatus)
{
    const char* key = LogOnStatus::textKey(aStatus);
    // A status without a key of its own gives "LoginMessage_UnknownFailure", the key
    // LogOnFailureText looks for.
    return L"LoginMessage_" + appFromUTF8(key != nullptr ? key : "UnknownFailure");
}

FString UBWNetDriver::LogOnFailureText(LogOnStatusValue aStatus)
{
    const FString key = LogOnFailureKey(aStatus);
    FString text = Localize(L"Errors", key.c_str(), L"Engine");
    // The text comes from a file: it is never used as a format, only its
    // one "%d" is replaced.
    if (key == L"LoginMessage_UnknownFailure")
    {
        // With status 200, "Failed (%d)" becomes "Failed (200)". Only the first placeholder is
        // replaced, and a text without one is returned unchanged.
        const std::size_t placeholder = text.find(L"%d");
        if (placeholder != FString::npos)
            text.replace(placeholder, 2, std::to_wstring(aStatus));
    }
    return text;
}

void UBWNetDriver::Report(const FString& aText)
{
    debugf("DevNet", "BWNetDriver: %s", appToUTF8(aText).c_str());
    // Without a notify object the text goes to the log only. The connection passed along may be
    // null if its creation failed.
    if (Notify != nullptr)
        Notify->NotifyReceivedText(ServerConnection, aText);
}

double UBWNetDriver::ServerTime() const
{
    // The fallback is the same clock the constructor gave the connection as its time source.
    return BWServerConnection != nullptr ? BWServerConnection->serverTime() : GCurrentTime;
}

double UBWNetDriver::GetServerTime()
{
    const UBWNetDriver* driver = WorldDriver();
    return driver != nullptr ? driver->ServerTime() : 0.0;
}

double UBWNetDriver::GetServerSilence()
{
    const UBWNetDriver* driver = WorldDriver();
    const ::ServerConnection* connection = driver != nullptr ? driver->BWServerConnection : nullptr;
    // The negative result keeps "offline" distinct from 0, which means the server was heard just
    // now.
    return connection != nullptr && connection->online() ? connection->secondsSinceHeard() : -1.0;
}

double UBWNetDriver::ScaleToServerTick(double aSpan)
{
    const UBWNetDriver* driver = WorldDriver();
    if (driver == nullptr)
        return 0.0;
    // A driver without a connection has no interval to divide by, so the span is returned
    // unscaled.
    if (driver->BWServerConnection == nullptr)
        return aSpan;
    const double interval = driver->BWServerConnection->lastTickInterval();
    // A span of 0.25 with an interval of 0.1 gives 2.5 ticks. An interval of zero would divide by
    // zero, so the span is returned as it is.
    return interval > 0.0 ? aSpan / interval : aSpan;
}
