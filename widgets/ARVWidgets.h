// ARVWidgets: the rich-text widget library (libARVWidgets.so), a single-line
// rich-text edit box ("ARVWidgets/RichTextEditbox") and a rich-text list item
// ("ARVWidgets/RichTextItemEntry") for the GUI library (CEGUI 0.8), with
// colour, underline and link mark-up (RichTextUtils.h), carat and selection
// handling, and link events.
//
// Two registration paths:
// - CEGUI::registerARVWidgets adds the two window factories to the current
//   GUI system. The interface calls it right after it creates each GUI
//   system and before it loads the scheme; a second call on the same system
//   hands the same factories again and the GUI library refuses the
//   duplicate (AlreadyExistsException).
// - The window renderer factories reach the GUI library as a window renderer
//   module: a scheme's <WindowRendererSet filename="ARVWidgets"/> has it call
//   getWindowRendererFactoryModule, or registerAllFactoriesFunction /
//   registerFactoryFunction directly. A renderer factory that is already
//   registered is logged and skipped.
//
// The library depends on the GUI library only, never on the game. It has no
// allocator of its own: on Linux the process has one global operator new,
// the program's, which puts every widget on the scalable allocator. All
// factories and constants are statics of the library; everything runs on
// the GUI (game) thread.
#pragma once

#include "widgets/ARVWidgetsExport.h"

#include <CEGUI/Base.h>
#include <CEGUI/String.h>

namespace CEGUI
{
    class FactoryModule;

    ARVWIDGETS_API void registerARVWidgets();
}

// The GUI library's entry points of a window renderer module, under their
// plain names (C linkage, C++ types, as the GUI library declares its own).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C"
{
    // Throws CEGUI::UnknownObjectException for a name that is not in the
    // module.
    ARVWIDGETS_API void registerFactoryFunction(const CEGUI::String& aTypeName);
    // Registers every renderer factory of the module; returns their number,
    // also when some were registered before.
    ARVWIDGETS_API CEGUI::uint registerAllFactoriesFunction();
    ARVWIDGETS_API CEGUI::FactoryModule& getWindowRendererFactoryModule();
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
