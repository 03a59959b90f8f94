// What editor commands ask of the editor's windows: message boxes and the
// engine's small dialogs. The wx frame implements it with its dialogs; a
// test implements it with scripted answers. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>
#include <vector>

// The lighting build's options, as its dialog offers them.
struct FLightingOptions
{
    // Build as the actors stand: a chunked world's actors are not moved into
    // their chunks first.
    bool bKeepActorsInTheirLevels = false;
};

class FEditorUI
{
public:
    virtual ~FEditorUI() = default;
    // A modal message (unattended runs: the log only).
    virtual void ShowMessage(const FString& aText) = 0;
    // The generic string-entry dialog; false on Cancel.
    virtual bool AskText(const FString& aTitle, const FString& aCaption, FString& aText) = 0;
    // The package / group / name dialog; false on Cancel.
    virtual bool AskPackageGroupName(FString& aPackage, FString& aGroup, FString& aName) = 0;
    // A map file to open or save as (under the map folder); false on Cancel.
    virtual bool AskMapFile(bool aSave, FString& aPath) = 0;
    // A file to write an export to, anywhere; aWildcard is the toolkit's
    // filter text; aPath comes in as the file the dialog starts at (may be
    // empty). False on Cancel (and where no dialog can be shown).
    virtual bool AskExportFile(const FString& aTitle, const FString& aWildcard, FString& aPath)
    {
        static_cast<void>(aTitle);
        static_cast<void>(aWildcard);
        static_cast<void>(aPath);
        return false;
    }
    // An existing file to read an import from, anywhere; aPath comes in as
    // the file the dialog starts at (may be empty). False on Cancel (and
    // where no dialog can be shown).
    virtual bool AskImportFile(const FString& aTitle, const FString& aWildcard, FString& aPath)
    {
        static_cast<void>(aTitle);
        static_cast<void>(aWildcard);
        static_cast<void>(aPath);
        return false;
    }
    // A yes / no question; true on yes. Unattended runs answer no.
    virtual bool AskYesNo(const FString& aQuestion)
    {
        static_cast<void>(aQuestion);
        return false;
    }
    // Puts aText on the system clipboard; false when it could not.
    virtual bool CopyToClipboard(const FString& aText)
    {
        static_cast<void>(aText);
        return false;
    }
    // The views show the world again (after a change they cannot hear of).
    virtual void RefreshViews() = 0;

    // A long command's progress, with a Cancel button where aCancellable:
    // shown by Begin, moved by Update (which answers false once Cancel was
    // pressed), hidden by End. Where no window can be shown it only logs and
    // never cancels.
    virtual void BeginProgress(const FString& aTitle, bool aCancellable = true)
    {
        static_cast<void>(aTitle);
        static_cast<void>(aCancellable);
    }
    virtual bool UpdateProgress(const FString& aText, std::int32_t aDone, std::int32_t aTotal)
    {
        static_cast<void>(aText);
        static_cast<void>(aDone);
        static_cast<void>(aTotal);
        return true;
    }
    virtual void EndProgress() {}
    // A list of lines under a title (the map check's findings); the log
    // only where no window can be shown.
    virtual void ShowList(const FString& aTitle, const std::vector<FString>& aLines)
    {
        static_cast<void>(aTitle);
        static_cast<void>(aLines);
    }
    // The lighting build's options; false on Cancel. Where no window can be
    // shown the options stay as they came and the build goes on.
    virtual bool AskLightingOptions(FLightingOptions& aOptions)
    {
        static_cast<void>(aOptions);
        return true;
    }
    // The time counted towards the next automatic save starts again at 0.
    virtual void RestartAutoSave() {}
};
