/*
 * Maps a tool button index to a bitmap name, and a bitmap name to a path under the content root,
 * without checking that the file exists.
 */
#include "editor/terrain/TerrainPanelBitmaps.h"

#include "editor/terrain/TerrainToolButtons.h"

#include "platform/engine/UnObjectPath.h"

#include <string_view>

std::wstring TerrainToolBitmap(std::int32_t aButton, bool aActive)
{
    std::wstring_view name = aButton >= 0 && aButton < NumTerrainToolButtons ? TerrainToolButtonNames[aButton] : L"";
    constexpr std::wstring_view Prefix = L"Terrain ";
    if (name.substr(0, Prefix.size()) == Prefix)
        name.remove_prefix(Prefix.size());
    std::wstring stem = L"TerrainEdit_";
    for (wchar_t letter : name)
        if (letter != L' ')
            stem += letter;
    // An index outside the table became an empty name above, so it ends here instead of reading
    // past the array.
    if (name.empty())
        stem += L"None";
    return aActive ? stem + L"_Active" : stem;
}

std::filesystem::path PanelBitmapFile(const std::wstring& aName)
{
    return FObjectPath::GetContentRoot() / "EditorResources" / "wxres" / (aName + L".bmp");
}
