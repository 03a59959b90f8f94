// What of a login service reply may go into the log.
//
// A reply the client cannot use is logged for diagnosis, but it may still
// hold the session's secrets (a malformed server location carries the
// ticket and keys; an echoed request the password digest). The log gets a
// bounded copy with the values of those attributes masked and line breaks
// and other control characters escaped, so one reply is one log line.
// Pure function: any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Characters of a reply kept in the log: enough to recognise an error page
// or a wrong document, without copying a whole page into the log.
inline constexpr std::size_t LoginLogTextLimit = 1024;

// aText with the values of the attributes "Ticket", "SessionKey",
// "BWMailBox" and "Password" (under any prefix) replaced by "***", control
// characters written as \n, \r, \t or \xNN, cut after LoginLogTextLimit
// characters of the source with "..." appended.
std::string LoginLogText(std::string_view aText);
