// The editor's handling of cached fonts: the property window's rows of a
// cached font (its face settings, read and written as the font file writes
// them) and its saver (the font file and its PNG pages). A change flushes
// the font's cache before it is made, so every text drawn with the font,
// the interface's included, renders its glyphs again with the new setting;
// a text the setting refuses changes nothing. Each change is one undo step
// ("Edit <setting>"), which sets the settings back (flushing the cache
// again). The fonts' files under the
// content folder are loaded for the content browser. Main thread only.
#pragma once

#include "platform/editor/UnEdClasses.h"

#include <vector>

// The content browser's type of cached fonts (those of a package, not the
// interface's own): a context menu with the property window.
class UGenericBrowserType_ARVCacheFont : public UGenericBrowserType
{
    DECLARE_CLASS(UGenericBrowserType_ARVCacheFont, UGenericBrowserType, CLASS_Intrinsic | CLASS_Transient, UnrealEd)

    void Init() override;
};

// Registers the describer and the saver of UARVCacheFont.
void RegisterCacheFontProperties();
// Loads every cached-font file under the content folder (each once); one
// that cannot be read is logged and skipped.
std::vector<UObject*> LoadContentCacheFonts();
