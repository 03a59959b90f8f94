// Packages: the outermost objects that group other objects by name. Only the
// transient package exists here ("Transient", rooted, created on first use):
// the outer of objects that are never saved.
#pragma once

#include "platform/engine/UnObject.h"

class UPackage : public UObject
{
    DECLARE_CLASS(UPackage, UObject, CLASS_Intrinsic, Core)
};
