/*
 * Drives a log-on through the web service by timers, so that the calling thread does not wait for
 * the HTTP transfer. The constructor posts the login request; pollTransfer puts the finished reply
 * into mReplyBuffers, and a one-shot timer leads to processReply, which acts by the reply's kind.
 * An account success leaves the log-on open until selectServer posts the second request, whose
 * answer starts the BaseApp stage. The two stored timer ids tell what is being waited for, and
 * done() guards the entry points because a timer or a caller can still come in after the log-on
 * ended.
 */
#include "net/login/LoginReplyHandler.h"

#include "common/DRXLog.h"
#include "events/ARVEventManager.h"
#include "events/EventTypeRegistry.h"
#include "net/login/LoginDigests.h"
#include "net/login/LoginLogText.h"
#include "net/login/LoginMessages.h"
#include "platform/engine/Core.h"
#include "platform/server/MercuryNub.h"
#include "platform/server/ServerConnection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <exception>
#include <limits>

namespace
{
    const char* const TransferErrorPrefix = "Error performing account login post ";
    const char* const UnknownReplyText = "Unknown reply from the login server!";
    const char* const InvalidLocationText = "Invalid server location from the login server!";
    const char* const UnresolvedHostText = "Unable to resolve hostname into ip address.";

    // A new event of a registered login result type, or null (after the
    // failed check) when the type was never registered.
    DRX::SubjectEvent<void>* createEvent(const char* aTypeName)
    {
        DRX::SubjectEvent<void>* event = EventTypeRegistry::GetInstance().Create(aTypeName);
        checkMsg(event != nullptr, "NULL != event.get()");
        return event;
    }

    void queueEvent(DRX::SubjectEvent<void>* aEvent)
    {
        aEvent->emit(ARVEventManager::GetInstance(), true);
    }

    // The IPv4 address (network order) of aHost: a dotted quad as it is,
    // anything else through a blocking name lookup. 0 when none.
    std::uint32_t resolveHost(const std::string& aHost)
    {
        in_addr address{};
        if (inet_pton(AF_INET, aHost.c_str(), &address) == 1)
            return address.s_addr;
        addrinfo hints{};
        // Asking for AF_INET alone is what makes the cast to sockaddr_in below valid; naming one
        // socket type keeps the same address from being listed once per type.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        if (aHost.empty() || getaddrinfo(aHost.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
            return 0;
        const std::uint32_t ip = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
        freeaddrinfo(found);
        return ip;
    }
}

// A failure in here goes through reportFailure and the constructor still returns normally, so the
// caller gets an object whose log-on has already ended. If the transfer itself could not be made,
// mTransfer stays null.
LoginReplyHandler::LoginReplyHandler(ServerConnection& aConnection, const LogOnRequest& aRequest, const Options& aOptions)
    : LoginHandler(aConnection), mBaseUrl(aRequest.server)
{
    LoginTransfer::Settings settings = aOptions.transfer;
    settings.caCertPath = aRequest.caCertPath;
    try
    {
        mTransfer = std::make_unique<LoginTransfer>(settings);
    }
    catch (const std::exception& aError)
    {
        reportFailure(std::string(TransferErrorPrefix) + aError.what(), -2);
        return;
    }
    postRequest("/ARVLogin/UserAuth", LoginMessages::writeLoginRequest(aRequest.accountName,
                                                                       LoginPasswordDigest(aRequest.password),
                                                                       aRequest.digestText));
}

LoginReplyHandler::~LoginReplyHandler()
{
    // The queued timers hold a plain pointer to this object, so none may be left to fire after it
    // is gone.
    connection().nub().timerQueue().cancelAll(this);
}

void LoginReplyHandler::selectServer(const std::string& aWorldName)
{
    // mTransfer is null when the constructor could not make it, and a non-zero poll timer means a
    // request is still running; postRequest relies on both having been ruled out.
    if (done() || mTransfer == nullptr || mTransferPollTimer != 0)
        return;
    postRequest("/ARVLogin/ServerSelection", LoginMessages::writeSelectServerRequest(aWorldName));
}

void LoginReplyHandler::postRequest(const std::string& aPath, std::string aBody)
{
    // An empty body means the document could not be written, and the test comes first so that
    // nothing is sent then.
    if (aBody.empty() || !mTransfer->start(mBaseUrl + aPath, std::move(aBody)))
    {
        reportFailure(std::string(TransferErrorPrefix) + "the request could not be started", -2);
        return;
    }
    // The id of this repeating timer also serves as the sign that a request is in flight, see
    // requestInFlight.
    mTransferPollTimer = addTimer(POLL_TRANSFER, true);
}

void LoginReplyHandler::handleTimeout(Mercury::TimerID aId, void* aArg)
{
    // Undoes the cast in addTimer: the pointer carries a TimerDuty number and is never
    // dereferenced.
    onTimer(aId, reinterpret_cast<std::intptr_t>(aArg));
}

int LoginReplyHandler::onTimer(Mercury::TimerID, std::intptr_t aDuty)
{
    // A log-on that ended (also through the second stage) waits only for
    // its release.
    if (done())
    {
        connection().nub().timerQueue().cancelAll(this);
        mBaseAppPollTimer = 0;
        mTransferPollTimer = 0;
        return 0;
    }
    switch (aDuty)
    {
    case PROCESS_REPLIES:
        processReplies();
        break;
    case POLL_BASEAPP:
        // Hands the game server's answer to the connection's BaseApp log-on,
        // which then ends this log-on (onBaseAppLoggedOn, onBaseAppFailure).
        connection().nub().processGameThreadMessages();
        break;
    case POLL_TRANSFER:
        pollTransfer();
        break;
    default:
        break;
    }
    return 0;
}

void LoginReplyHandler::pollTransfer()
{
    std::optional<LoginTransfer::Result> result = mTransfer->poll();
    if (!result)
        return;
    // The timer stops before the result is acted on, which clears the in-flight sign and lets
    // selectServer post again.
    cancelTimer(mTransferPollTimer);
    if (!result->succeeded)
    {
        reportFailure(TransferErrorPrefix + result->error, -2);
        return;
    }
    // The reply is not handled here but by a one-shot timer, 100000 microseconds (100 ms) later.
    // Its id is not kept, so only cancelAll can stop it.
    mReplyBuffers.push_back(std::move(result->reply));
    addTimer(PROCESS_REPLIES, false);
}

void LoginReplyHandler::processReplies()
{
    // done() is tested each round, because a reply that ends the log-on must leave the ones behind
    // it unprocessed.
    while (!mReplyBuffers.empty() && !done())
    {
        const std::string text = std::move(mReplyBuffers.front());
        mReplyBuffers.pop_front();
        processReply(text);
    }
}

void LoginReplyHandler::processReply(const std::string& aText)
{
    const LoginReply reply = LoginMessages::readReply(aText);
    switch (reply.kind)
    {
    case LoginReplyKind::Unreadable:
        DRX_LOG_DEBUG(DRX::Log::common(), "Message from LoginApp could not be deserialized by gsoap: \""
                                              << LoginLogText(aText) << "\"");
        reportFailure(aText.empty() ? "Empty reply from the login server!" : UnknownReplyText, -1);
        break;
    case LoginReplyKind::OtherType:
        DRX_LOG_DEBUG(DRX::Log::common(), "Message from LoginApp deserialized to an unknown type(" << reply.typeNumber
                                              << ") by gsoap: \"" << LoginLogText(aText) << "\"");
        reportFailure(UnknownReplyText, -1);
        break;
    case LoginReplyKind::LoginSuccess:
        onAccountLoginSuccess(reply);
        break;
    case LoginReplyKind::LoginError:
        DRX_LOG_ERROR(DRX::Log::common(), "LogOn Failure " << reply.error.number << ": "
                                                           << LoginLogText(reply.error.text.value_or("*missing*")));
        // The "*missing*" text is used only when the service sent none; a text that is present but
        // empty goes out empty, with the service's own number.
        reportFailure(reply.error.text.value_or("*missing*"), reply.error.number);
        break;
    case LoginReplyKind::ServerLocation:
        onServerSelectionSuccess(reply);
        break;
    case LoginReplyKind::ServerSelectionError:
        DRX_LOG_ERROR(DRX::Log::common(), "Server selection failure " << reply.error.number << ": "
                                                                      << LoginLogText(reply.error.text.value_or("*missing*")));
        reportFailure(reply.error.text.value_or("*missing*"), reply.error.number);
        break;
    }
}

// Publishes the account data without ending the log-on, which then waits for selectServer.
// Incomplete entries are dealt with one by one, so that a nameless one does not cost the rest.
void LoginReplyHandler::onAccountLoginSuccess(const LoginReply& aReply)
{
    DRX::TypedPropertyTree accountValues;
    for (const LoginNameValue& pair : aReply.accountValues)
    {
        if (!pair.name)
        {
            DRX_LOG_WARN(DRX::Log::common(), "LogOn: an account value without a name was left out");
            continue;
        }
        accountValues.setProperty(*pair.name, DRX::String(pair.value.value_or(std::string()).c_str()));
    }
    DRX::TypedPropertyList shardList;
    for (const LoginShard& shard : aReply.shards)
    {
        // A world without a name cannot be shown or chosen.
        if (!shard.name)
        {
            DRX_LOG_WARN(DRX::Log::common(), "LogOn: a world without a name was left out of the world list");
            continue;
        }
        DRX::TypedPropertyTree entry;
        entry.setProperty("Name", *shard.name);
        // An absent number goes out as 0, so a script cannot tell it from a world that really sent
        // 0.
        entry.setProperty("Fullness", shard.fullness.value_or(0));
        entry.setProperty("Busy", shard.busy.value_or(0));
        shardList.addProperty(entry);
    }

    DRX::SubjectEvent<void>* event = createEvent("Event_NetIn_AccountLoginSuccess");
    if (event == nullptr)
        return;
    event->setProperty("ExpireDate", aReply.expireDate);
    event->setProperty("AccountNVP", accountValues);
    event->setProperty("ShardList", shardList);
    queueEvent(event);
}

void LoginReplyHandler::onServerSelectionSuccess(const LoginReply& aReply)
{
    const LoginServerLocation& location = aReply.location;
    // The BaseApp log-on cannot go on without a port or a ticket.
    if (location.port == 0 || location.port > std::numeric_limits<std::uint16_t>::max() || !location.ticket)
    {
        DRX_LOG_ERROR(DRX::Log::common(), "Server selection: the server location has no usable port or no ticket");
        reportFailure(InvalidLocationText, -1);
        return;
    }
    const std::string host = location.ip.value_or(std::string());
    const std::uint32_t ip = resolveHost(host);
    if (ip == 0)
    {
        DRX_LOG_ERROR(DRX::Log::common(), "Unable to resolve hostname '" << LoginLogText(host) << "' into ip address.");
        reportFailure(UnresolvedHostText, -4);
        return;
    }

    const Mercury::Address address(ip, htons(static_cast<std::uint16_t>(location.port)), 0);
    // Set before the second stage starts, so that a failure in it finds the timer id to cancel.
    mBaseAppPollTimer = addTimer(POLL_BASEAPP, true);
    startBaseAppLogin(address, location.loginKey, *location.ticket,
                      std::string(location.sessionKey.begin(), location.sessionKey.end()));
    // The second stage may have refused at once (a ticket it cannot send).
    if (done())
    {
        cancelTimer(mBaseAppPollTimer);
        queueFailure(errorMessage(), -5);
        return;
    }

    DRX::SubjectEvent<void>* event = createEvent("Event_NetIn_ServerSelectSuccess");
    if (event == nullptr)
        return;
    queueEvent(event);
}

void LoginReplyHandler::onBaseAppFailure(LogOnStatusValue aStatus, const std::string& aMessage)
{
    if (done())
        return;
    cancelTimer(mBaseAppPollTimer);
    // The base class ends the log-on with the platform's status. The done() test has to come
    // before that, and it also keeps a log-on that already ended from queuing a second failure
    // event.
    LoginHandler::onBaseAppFailure(aStatus, aMessage);
    queueFailure(aMessage, -5);
}

void LoginReplyHandler::reportFailure(const std::string& aText, std::int32_t aNumber)
{
    if (done())
        return;
    // Ending the log-on first makes done() true, so a further call returns at the test above and
    // one failure gives one event.
    fail(LogOnStatus::LOG_ON_FAILED, aText);
    // Nothing runs for a log-on that ended.
    connection().nub().timerQueue().cancelAll(this);
    mTransferPollTimer = 0;
    mBaseAppPollTimer = 0;
    queueFailure(aText, aNumber);
}

void LoginReplyHandler::queueFailure(const std::string& aText, std::int32_t aNumber)
{
    DRX::SubjectEvent<void>* event = createEvent("Event_NetIn_LoginFailure");
    if (event == nullptr)
        return;
    event->setProperty("ErrorStr", aText);
    event->setProperty("ErrorNum", aNumber);
    queueEvent(event);
}

Mercury::TimerID LoginReplyHandler::addTimer(TimerDuty aDuty, bool aRepeating)
{
    const Mercury::TimerID id = connection().nub().timerQueue().add(TimerIntervalMicros, this,
                                                                   reinterpret_cast<void*>(static_cast<std::intptr_t>(aDuty)),
                                                                   aRepeating);
    // The members use 0 for no timer, so the queue's own constant for it is mapped to that.
    return id == Mercury::TIMER_ID_NONE ? 0 : id;
}

void LoginReplyHandler::cancelTimer(Mercury::TimerID& aId)
{
    if (aId != 0)
        connection().nub().timerQueue().cancel(aId);
    aId = 0;
}
