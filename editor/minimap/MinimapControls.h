// The look-up of a control of a minimap window's XRC layout: a missing one
// is an internal error whose text names the member, the resource name and
// the class looked for. Main thread only.
#pragma once

#include "editor/WxEditorDialogs.h"

#include <string>

template <class T>
T* RequireMinimapControl(wxWindow& aWindow, const char* aName, const char* aMember, const char* aClass)
{
    const std::string check = std::string("NULL != (") + aMember + " = wxDynamicCast( FindWindow( XRCID(\"" + aName +
                              "\") ), " + aClass + " ))";
    return RequireControl<T>(aWindow, aName, check.c_str());
}
