/*
 * Creates the net driver, starts its log-on and tears it down. Connect lets older drivers go,
 * installs a new one in GWorld and passes it to InitConnect, which reads the configuration, fills
 * the engine's connection slot, obtains the digest and leaves a handler in PendingLogOn for
 * TickDispatch to complete. bLogOnStarted marks the driver as busy from there until
 * CloseServerConnection clears it. Destroy is reached from Connect as well as from the destructor,
 * and the pointers it nulls are tested by the methods that may run afterwards.
 */
#include "net/UBWNetDriver.h"

#include "common/DRXFileSystem.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/ConnectionEvents.h"
#include "events/EventTypeRegistry.h"
#include "net/ARVMessageQueue.h"
#include "net/IARVEntityManager.h"
#include "net/UBWConnection.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/ServerConnection.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace
{
    // A [Server] interval of "ARVLocal.ini"; a value below the minimum (or
    // not a number) is raised to it.
    float ReadInterval(const wchar_t* aKey, float aDefault)
    {
        // The default stands when there is no configuration. Otherwise 0.01 becomes 0.05 and 12
        // becomes 10.
        float value = aDefault;
        if (GConfig != nullptr)
            GConfig->GetClamped(L"Server", aKey, value, UBWNetDriver::MinimumInterval, UBWNetDriver::MaximumInterval,
                                GARVLocalIni);
        return value;
    }

    // [Engine.Engine] NetInactivityTimeout: whole seconds, default 30.
    float ReadInactivityTimeout()
    {
        double value = 30.0;
        if (GConfig != nullptr)
            GConfig->GetDouble(L"Engine.Engine", L"NetInactivityTimeout", value, GEngineIni);
        // NaN fails both comparisons below and would pass through the limits unchanged, so it is
        // replaced first.
        if (!std::isfinite(value))
            value = 30.0;
        // The fraction is cut towards zero, so 12.9 gives 12. A huge value such as 1e12 is held at
        // the 32-bit limit; negative values stay negative.
        const double whole = std::trunc(value);
        const double limit = std::numeric_limits<std::int32_t>::max();
        return static_cast<float>(whole > limit ? limit : whole < -limit ? -limit : whole);
    }

    // [Engine.Engine] CACertPath: a file relative to the game's content
    // folder (or absolute); empty stays empty, so the transfer uses the
    // system's certificates.
    std::string ReadCaCertPath()
    {
        FString value;
        if (GConfig != nullptr)
            GConfig->GetString(L"Engine.Engine", L"CACertPath", value, GEngineIni);
        if (value.empty())
            return std::string();
        const std::string path = DRX::fromConfiguredPath(DRX::narrow(value));
        return std::filesystem::path(path).is_absolute() ? path : DRX::joinPath(appBaseDir(), path);
    }

    UBWNetDriver* WorldDriver()
    {
        // The world may hold a net driver of another class, so the class is tested before the
        // cast.
        if (GWorld == nullptr || GWorld->NetDriver == nullptr || !GWorld->NetDriver->IsA(UBWNetDriver::StaticClass()))
            return nullptr;
        return static_cast<UBWNetDriver*>(GWorld->NetDriver);
    }
}

UBWNetDriver::UBWNetDriver()
{
    // The leading :: is needed because the inherited member ServerConnection hides the class of
    // that name here.
    BWServerConnection = new ::ServerConnection();
    // The connection gets the address of the engine clock, not a copy of its present value, so the
    // clock must outlive it.
    BWServerConnection->setTimeSource(&GCurrentTime);
    MessageQueue = new ARVMessageQueue();
}

UBWNetDriver::~UBWNetDriver()
{
    Destroy();
}

void UBWNetDriver::RegisterClasses()
{
    UBWNetDriver::StaticClass();
    UBWConnection::StaticClass();
}

void UBWNetDriver::Connect(const FString& aServer, const FString& aAccountName, const FString& aPassword)
{
    // This runs before the new driver exists; later it would unroot that one too and discard its
    // messages.
    ReleaseDrivers();
    RegisterClasses();
    UClass* driverClass = UClass::StaticFindClass(L"IpDrv.BWNetDriver");
    UBWNetDriver* driver = ConstructObject<UBWNetDriver>(driverClass);
    check(NULL != GWorld);
    if (GWorld == nullptr || driver == nullptr)
        return;
    GWorld->NetDriver = driver;
    check(GWorld->NetDriver);
    // The root flag keeps the collector away from the driver, and it also tells the new driver
    // from the released ones in the loop below.
    driver->AddToRoot();
    driver->Notify = GWorld;
    InitConnect(driver, aServer, aAccountName, aPassword);
    // The drivers let go above (the entity manager has dropped their
    // connections in InitConnect) close their connections and sockets now
    // rather than at the next collection: one UDP socket carries the
    // session, and no stale one stays bound meanwhile.
    for (TObjectIterator<UBWNetDriver> old; old; ++old)
    {
        if (*old != driver && !old->HasAnyFlags(RF_RootSet))
            old->Destroy();
    }
}

void UBWNetDriver::ReleaseDrivers()
{
    for (TObjectIterator<UBWNetDriver> driver; driver; ++driver)
    {
        driver->RemoveFromRoot();
        if (driver->MessageQueue != nullptr)
            driver->MessageQueue->DiscardMessages();
    }
}

void UBWNetDriver::InitConnect(UBWNetDriver* aDriver, const FString& aServer, const FString& aAccountName,
                               const FString& aPassword)
{
    // A second call while a log-on or session is running changes nothing; a destroyed driver has
    // no connection and is refused as well.
    if (aDriver == nullptr || aDriver->bLogOnStarted || aDriver->BWServerConnection == nullptr)
        return;
    aDriver->MinMoveUpdateInterval = ReadInterval(L"MinMoveUpdateInterval", 0.05f);
    aDriver->MaxMoveUpdateInterval = ReadInterval(L"MaxMoveUpdateInterval", 3.0f);
    aDriver->MinSendInterval = ReadInterval(L"MinSendInterval", 0.05f);
    ::ServerConnection& connection = *aDriver->BWServerConnection;
    connection.setInactivityTimeout(ReadInactivityTimeout());

    // The manager has to let go of the previous connection here, because Connect destroys the old
    // drivers, which own their connections, right after this function returns.
    if (IARVEntityManager* manager = IARVEntityManager::GetInstance())
        manager->disconnected();

    UBWConnection* engineConnection = ConstructObject<UBWConnection>();
    if (engineConnection != nullptr)
    {
        const FInternetAddr remote{2, 0, 0};
        engineConnection->InitConnection(aDriver, nullptr, remote, USOCK_Pending, true, FURL(aServer), 1, 1);
        // The slot is filled before the log-on begins, so TickDispatch can close the session
        // through the engine object even if the log-on fails.
        aDriver->ServerConnection = engineConnection;
    }

    // The event lives on the stack, which works because it is emitted immediately: the handler has
    // answered by the time mIsHandled is tested.
    Event_Net_GetProtocolDigest digestEvent;
    digestEvent.mConnection = &connection;
    ARVEventManager::GetInstance().EmitImmediate(&digestEvent);
    checkMsg(digestEvent.mIsHandled, "digestEvent.isHandled");
    if (!digestEvent.mIsHandled)
    {
        // Without the digest the server cannot check the definitions: the
        // log-on fails here, and the next tick completes it as failed like
        // any other (the failure report, then one Event_Net_Disconnected).
        debugf("DevNet", "BWNetDriver: %s", NoProtocolDigestText);
        QueueLogOnFailure(NoProtocolDigestText, NoProtocolDigestNumber);
        // A handler that is already finished sends this failure down the same path in TickDispatch
        // as a refusal by the server.
        aDriver->PendingLogOn = LoginHandler::finished(connection, LogOnStatus::LOG_ON_FAILED, NoProtocolDigestText);
        aDriver->bLogOnStarted = true;
        return;
    }

    aDriver->PendingLogOn = connection.logOnBegin(DRX::narrow(aServer), DRX::narrow(aAccountName),
                                                  DRX::narrow(aPassword), ReadCaCertPath());
    aDriver->bLogOnStarted = true;
}

void UBWNetDriver::QueueLogOnFailure(const char* aText, std::int32_t aNumber)
{
    DRX::SubjectEvent<void>* event = EventTypeRegistry::GetInstance().Create("Event_NetIn_LoginFailure");
    // Without a registered event type there is nothing to fill in, and the failure is still
    // reported by the next tick.
    if (event == nullptr)
        return;
    event->setProperty("ErrorStr", std::string(aText));
    event->setProperty("ErrorNum", aNumber);
    event->emit(ARVEventManager::GetInstance(), true);
}

void UBWNetDriver::SelectServer(const FString& aServerName)
{
    UBWNetDriver* driver = WorldDriver();
    // A server can be chosen only while the log-on is pending; before or after that the name is
    // ignored.
    if (driver != nullptr && driver->PendingLogOn)
        driver->PendingLogOn->selectServer(DRX::narrow(aServerName));
}

void UBWNetDriver::Destroy()
{
    // Connect may already have destroyed a driver that the collector later destructs, so the
    // second call must stop here.
    if (IsDestroyed())
        return;
    Super::Destroy();
    // The log-on handler may still reach the connection: it goes first.
    PendingLogOn.reset();
    delete BWServerConnection;
    // Nulling the pointers makes TickDispatch, ServerTime and GetNetworkAddress fall back instead
    // of using deleted objects.
    BWServerConnection = nullptr;
    delete MessageQueue;
    MessageQueue = nullptr;
}

void UBWNetDriver::CloseServerConnection()
{
    // A pending log-on is left alone: its handler stays in place and TickDispatch completes it.
    if (!bLogOnStarted || PendingLogOn || BWServerConnection == nullptr)
        return;
    // When TickDispatch calls this after a loss, the connection is already offline and only the
    // flag is cleared. A close during a session sends first, since disconnect ends it.
    if (BWServerConnection->online())
    {
        BWServerConnection->send();
        BWServerConnection->disconnect(true);
    }
    // From now on TickDispatch only drains the transport, so the loss is not reported again on
    // each tick.
    bLogOnStarted = false;
}

FString UBWNetDriver::GetNetworkAddress()
{
    // A destroyed driver has no endpoint and gives an empty string.
    return BWServerConnection != nullptr ? appFromUTF8(BWServerConnection->nub().address().toString()) : FString();
}

bool UBWNetDriver::Listen(FNetworkNotify* aNotify, const FURL& aURL, FString& aError)
{
    static_cast<void>(aNotify);
    static_cast<void>(aURL);
    // The caller gets the reason through aError along with the false result.
    aError = L"BWNetDriver never listens";
    return false;
}
