// The editor's source-control integration, as far as the game asks it: the
// state of a file and its check-out. Null when there is none (the headless
// default); the editor installs one.
#pragma once

#include "platform/engine/Core.h"

// File states; the others belong to the integration.
constexpr int SCC_ReadOnly = 2; // in the depot, not checked out

class FSourceControlIntegration
{
public:
    virtual ~FSourceControlIntegration() = default;
    virtual int GetFileState(const FString& aFile) = 0;
    // False when the file could not be checked out.
    virtual bool CheckOut(const FString& aFile) = 0;
};

extern FSourceControlIntegration* GSourceControl;
