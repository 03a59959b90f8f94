// What libARVWidgets exports. The library is built with hidden visibility;
// only the widget classes, their constants and the registration functions
// carry ARVWIDGETS_API, so the program binds exactly those by name and the
// library's internals (factories, helpers) never clash with anything else
// in the process.
#pragma once

#define ARVWIDGETS_API __attribute__((visibility("default")))
