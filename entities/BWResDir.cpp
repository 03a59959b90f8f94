/*
 * Reads the server resource folder from the engine configuration and turns object paths into
 * resource paths, keeping no state.
 */
#include "entities/BWResDir.h"

#include "common/DRXFileSystem.h"
#include "platform/engine/UnConfig.h"

FString GetBWResDir()
{
    FString BWResDir;
    // The null test comes first, so a missing configuration cache counts as a missing key.
    const bool found =
        GConfig != nullptr && GConfig->GetString(TEXT("Editor.EditorEngine"), TEXT("BWResDirectory"), BWResDir, GEngineIni);
    checkMsg(found, "GConfig->GetString( TEXT(\"Editor.EditorEngine\"), TEXT(\"BWResDirectory\"), BWResDir, GEngineIni )");
    if (!found)
        return FString();
    return DRX::fromConfiguredPath(BWResDir);
}

FString GetBWResourcePath(const FString& aObjectPath)
{
    FString path = L"models/";
    for (const wchar_t character : aObjectPath)
        path += character == L'.' ? L'/' : character;
    return path;
}
