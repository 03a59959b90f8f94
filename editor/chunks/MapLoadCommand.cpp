#include "editor/chunks/MapLoadCommand.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdExec.h"
#include "platform/engine/UnURL.h"

#include <cwctype>
#include <filesystem>

namespace
{
    // The value of "KEY=value" when the word starts with aKey (any case).
    bool ValueOf(const FString& aWord, const FString& aKey, FString& aValue)
    {
        if (aWord.size() < aKey.size() ||
            !std::equal(aKey.begin(), aKey.end(), aWord.begin(),
                        [](wchar_t aA, wchar_t aB) { return std::towupper(aA) == std::towupper(aB); }))
            return false;
        aValue = aWord.substr(aKey.size());
        return true;
    }
}

bool MapLoadCommand(const std::vector<FString>& aArguments, FOutputDevice& aOut)
{
    UUnrealEdEngine* editor = GetEditorEngine();
    FString file;
    bool playWorld = false;
    for (std::size_t i = 0; i < aArguments.size(); ++i)
    {
        FString value;
        if (ValueOf(aArguments[i], L"FILE=", value))
        {
            // FILE="name": the quoted name is a word of its own.
            if (value.empty() && i + 1 < aArguments.size())
                value = aArguments[++i];
            file = value;
        }
        else if (ValueOf(aArguments[i], L"PLAYWORLD=", value))
            playWorld = true;
    }
    // The editor's own loads quote the name; the cache knows it without
    // its extension.
    if (file.size() >= 2 && file.front() == L'"' && file.back() == L'"')
        file = file.substr(1, file.size() - 2);
    file = appWithoutMapExtension(file);
    std::filesystem::path found;
    if (editor == nullptr || file.empty() || !editor->PackageCache.FindPackageFile(file, found))
    {
        aOut.Log(L"MAP LOAD: no map '" + file + L"' in the map folder");
        return false;
    }
    std::string error;
    if (!editor->LoadMap(editor->PackageCache.MapNameOf(found), error, playWorld))
    {
        aOut.Log(L"MAP LOAD: " + appFromUTF8(error));
        return false;
    }
    return true;
}
