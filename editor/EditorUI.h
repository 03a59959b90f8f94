// What editor commands ask of the editor's windows: message boxes and the
// engine's small dialogs. The wx frame implements it with its dialogs; a
// test implements it with scripted answers. Main thread only.
#pragma once

#include "platform/engine/Core.h"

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
    // The views show the world again (after a change they cannot hear of).
    virtual void RefreshViews() = 0;
};
