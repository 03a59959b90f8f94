// A new asset from the new-asset dialog's choice: the factory makes the
// object in its package, and a body set or body component is written at
// once as its (empty) file under the object path "Package[.Group].Name", so
// that it lists, loads and composes as the content does. A component's
// Kismet data has no file kind of its own (a body component's SlotData line
// holds it): it lives in its package until the editor closes, and the
// caller says so. Main thread.
#pragma once

#include "platform/engine/UnFactory.h"

#include <string>

// Null with aError for a name that cannot be part of a path, a file that
// exists already, or a failed construction or save (nothing is kept).
UObject* CreateNewBodyAsset(UFactory& aFactory, const FString& aPackage, const FString& aGroup, const FString& aName,
                            std::wstring& aError);
