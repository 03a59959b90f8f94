// The outcome of a log-on: the status that ServerConnection::logOnComplete
// gives, set by the log-on stages (the web login service's answer, the game
// server's answer to the log-on request, the client's own failures).
#pragma once

#include <cstdint>

// X(name, value, text key): every status that has a text of its own; the
// client shows "LoginMessage_<text key>" of the "Errors" section of its
// "Engine" localisation. Values 0-13 are the client's, 64-80 the server's.
#define LOG_ON_STATUSES(X)                                                 \
    X(NOT_SET, 0, "None")                                                  \
    X(LOGGED_ON, 1, "LoggedOn")                                            \
    X(CONNECTION_FAILED, 2, "ConnectionFailed")                            \
    X(DNS_LOOKUP_FAILED, 3, "DNSLookupFailed")                             \
    X(UNKNOWN_ERROR, 4, "UnknownError")                                    \
    X(CANCELLED, 5, "Cancelled")                                           \
    X(ALREADY_ONLINE_LOCALLY, 6, "AlreadyOnlineLocally")                   \
    X(NO_SUCH_USER, 7, "NoSuchUser")                                       \
    X(INVALID_PASSWORD, 8, "InvalidPassword")                              \
    X(ALREADY_LOGGED_IN, 9, "UserAlreadyLoggedIn")                         \
    X(BAD_DIGEST, 10, "DefsDigestMismatch")                                \
    X(DATABASE_REJECTION, 11, "DatabaseRejection")                         \
    X(SERVER_DATABASE, 12, "ServerDatabase")                               \
    X(ILLEGAL_CHARACTERS, 13, "IllegalChars")                              \
    X(LOGIN_MALFORMED_REQUEST, 64, "LoginMalformedRequest")                \
    X(LOGIN_BAD_PROTOCOL_VERSION, 65, "LoginBadProtocolVersion")           \
    X(LOGIN_REJECTED_NO_SUCH_USER, 66, "LoginRejectedNoSuchUser")          \
    X(LOGIN_REJECTED_INVALID_PASSWORD, 67, "LoginRejectedInvalidPassword") \
    X(LOGIN_REJECTED_ALREADY_LOGGED_IN, 68, "LoginRejectedAlreadyLoggedIn") \
    X(LOGIN_REJECTED_BAD_DIGEST, 69, "LoginRejectedBadDigest")             \
    X(LOGIN_REJECTED_DB_GENERAL_FAILURE, 70, "LoginRejectedDbGeneralFailure") \
    X(LOGIN_REJECTED_DB_NOT_READY, 71, "LoginRejectedDbNotReady")          \
    X(LOGIN_REJECTED_ILLEGAL_CHARACTERS, 72, "LoginRejectedIllegalCharacters") \
    X(LOGIN_REJECTED_BASEAPPMGR_NOT_READY, 73, "LoginRejectedBaseappmgrNotReady") \
    X(LOGIN_REJECTED_UPDATER_NOT_READY, 74, "LoginRejectedUpdaterNotReady") \
    X(LOGIN_REJECTED_NO_BASEAPPS, 75, "LoginRejectedNoBaseapps")           \
    X(LOGIN_REJECTED_BASEAPP_OVERLOAD, 76, "LoginRejectedBaseappOverload") \
    X(LOGIN_REJECTED_CELLAPP_OVERLOAD, 77, "LoginRejectedCellappOverload") \
    X(LOGIN_REJECTED_BASEAPP_TIMEOUT, 78, "LoginRejectedBaseappTimeout")   \
    X(LOGIN_REJECTED_BASEAPPMGR_TIMEOUT, 79, "LoginRejectedBaseappmgrTimeout") \
    X(LOGIN_REJECTED_DBMGR_OVERLOAD, 80, "LoginRejectedDbmgrOverload")

// A status byte; values outside the table are possible (a server's own
// codes, LOG_ON_FAILED) and have no text key of their own.
using LogOnStatusValue = std::uint8_t;

namespace LogOnStatus
{
#define LOG_ON_STATUS_CONSTANT(aName, aValue, aKey) inline constexpr LogOnStatusValue aName = aValue;
    LOG_ON_STATUSES(LOG_ON_STATUS_CONSTANT)
#undef LOG_ON_STATUS_CONSTANT

    // A log-on stage failed on the client's side (the web login's failures).
    inline constexpr LogOnStatusValue LOG_ON_FAILED = 254;

    // "None", "LoggedOn", ...; null for a status without a text of its own.
    const char* textKey(LogOnStatusValue aStatus);
}
