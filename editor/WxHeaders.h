// The wxWidgets headers the editor uses, in one place: wx defines a macro
// DECLARE_CLASS of its own (a 2.x compatibility alias), which would replace
// the engine's class declaration macro; it is kept out here.
#pragma once

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/toolbar.h>
#include <wx/vlbox.h>
#include <wx/window.h>
#include <wx/wizard.h>
#include <wx/xrc/xmlres.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")
