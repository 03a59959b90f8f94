// The engine's modal message box.
//
// Headless: the text goes to the log as a "Message" line and to the installed
// observer (a test, or a windowed front end), and the call returns at once as
// if the user had pressed OK. Main thread only.
#pragma once

#include <string>

void appMsgf(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));

using FMessageBoxObserver = void (*)(const std::string& aText);
extern FMessageBoxObserver GMessageBoxObserver;
