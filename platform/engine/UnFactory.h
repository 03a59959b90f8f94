// Factories: the editor's makers of new assets (a body set, a font made
// from a TrueType face). The classes exist in both modes because the
// interface's font cache makes its fonts through one; the editor lists
// them by class. Main thread only.
#pragma once

#include "platform/engine/UnObject.h"

class UFactory : public UObject
{
    DECLARE_CLASS(UFactory, UObject, CLASS_Intrinsic | CLASS_Transient, Core)
};

class UTrueTypeFontFactory : public UFactory
{
    DECLARE_CLASS(UTrueTypeFontFactory, UFactory, CLASS_Intrinsic | CLASS_Transient, Editor)
};
