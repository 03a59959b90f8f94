// Text from outside the program (names the player typed, what the server or
// the login server sent) made safe to write into a log line: every byte
// sequence that is not printable UTF-8 is written as an escape, so a name
// cannot forge a log line, move the cursor of a terminal or hide what
// follows. Printable characters, non-ASCII ones included, stay as they are.
//
//   a control character, DEL or a C1 control   \x1B, \x7F, \u0085
//   a line or paragraph separator, a bidirectional override
//                                             \u2028, \u202E
//   a byte that is not part of valid UTF-8     \xFF
//   the backslash itself                       \\ (doubled)
//
// Any thread.
#pragma once

#include <string>
#include <string_view>

namespace DRX
{
    std::string logText(std::string_view aUtf8);
    // The UTF-8 form of aText, escaped likewise.
    std::string logText(std::wstring_view aText);
}
