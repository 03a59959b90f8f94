#include "entities/BWResDir.h"

#include "common/DRXFileSystem.h"
#include "platform/engine/UnConfig.h"

FString GetBWResDir()
{
    FString BWResDir;
    const bool found =
        GConfig != nullptr && GConfig->GetString(TEXT("Editor.EditorEngine"), TEXT("BWResDirectory"), BWResDir, GEngineIni);
    checkMsg(found, "GConfig->GetString( TEXT(\"Editor.EditorEngine\"), TEXT(\"BWResDirectory\"), BWResDir, GEngineIni )");
    if (!found)
        return FString();
    return DRX::fromConfiguredPath(BWResDir);
}
