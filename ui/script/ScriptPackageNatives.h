// What the generated package code sees: the bound native types and the
// functions behind the script names.
#pragma once

#include "ui/script/ScriptGuard.h"
#include "ui/script/ScriptTypes.h"
#include "ui/script/WidgetExtensions.h"
#include "widgets/RichTextEditbox.h"
#include "widgets/RichTextItemEntry.h"

using namespace ARVScript; // NOLINT: the generated wrappers name the functions unqualified
using std::string;        // NOLINT: and the C++ string type so
