// Localised texts: "<BASEDIR>/Localization/<Package>.int", ini files whose
// sections and keys name the texts. A file is read on its first use.
// Main thread only.
#pragma once

#include "platform/engine/Core.h"

// The text of aKey in aSection of aPackage's file; a text that is missing
// reads "<?INT?Package.Section.Key?>", so that it shows where it is missing.
FString Localize(const wchar_t* aSection, const wchar_t* aKey, const wchar_t* aPackage);
