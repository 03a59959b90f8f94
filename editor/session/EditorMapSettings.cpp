/*
 * Keeps a camera and pane sizes per map in mMaps and mirrors that list in one ini file. The
 * constructor reads the file, connects to the two load events and applies the open map's entry.
 * After that, the pre-load event stores the map being left and rewrites the file, and the
 * post-load event applies the new map's entry. The file is read once, so mMaps leads from then on
 * and Write puts out all of it. Reading refuses what is out of range while saving brings it into
 * range, so a changed limit must hold on both sides.
 */
#include "editor/session/EditorMapSettings.h"

#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnFileWrite.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapValue.h"
#include "platform/engine/UnWorld.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <sstream>

namespace
{
    // ReadValue and Write share the prefix, so a pane "ContentBrowser" of 300 pixels is written
    // and found again as "Pane.ContentBrowser=300".
    constexpr const wchar_t* PanePrefix = L"Pane.";

    // Each axis is tested alone, limit included: 524288 passes, 524289 fails, and so does NaN or
    // an infinity.
    bool SaneLocation(const FVector& aLocation)
    {
        return std::ranges::all_of(std::initializer_list<float>{aLocation.X, aLocation.Y, aLocation.Z}, [](float aValue) {
            return std::isfinite(aValue) && std::fabs(aValue) <= FEditorMapSettings::MaxCameraDistance;
        });
    }

    // Letters and digits only, so a name cannot hold an '=' or a line break that Read would split
    // at.
    bool SanePaneName(const FString& aName)
    {
        return !aName.empty() && aName.size() <= 64 &&
               std::ranges::all_of(aName, [](wchar_t aChar) { return std::iswalnum(static_cast<wint_t>(aChar)) != 0; });
    }

    // One "Key=Value" line into aView; false with the reason.
    bool ReadValue(const FString& aKey, const FString& aValue, FEditorMapView& aView, std::string& aError)
    {
        // The parse comes first in each test, so the range is checked on the parsed value. A value
        // refused for its range is already in aView by then; the constructor drops the whole list
        // after a failure.
        bool good = false;
        if (aKey == L"CameraLocation")
            good = MapValue::ParseVector(aValue, aView.Camera.Location) && SaneLocation(aView.Camera.Location);
        else if (aKey == L"CameraRotation")
            good = MapValue::ParseRotator(aValue, aView.Camera.Rotation);
        else if (aKey == L"CameraFOV")
            good = MapValue::ParseFloat(aValue, aView.Camera.FOV) && aView.Camera.FOV >= FEditorMapSettings::MinFOV &&
                   aView.Camera.FOV <= FEditorMapSettings::MaxFOV;
        else if (aKey.starts_with(PanePrefix))
        {
            // The prefix has five characters; a bare "Pane." leaves an empty name, which is
            // refused.
            const FString pane = aKey.substr(std::wstring_view(PanePrefix).size());
            if (!SanePaneName(pane))
            {
                aError = "bad pane name '" + appToUTF8(pane) + "'";
                return false;
            }
            std::int32_t size = 0;
            good = MapValue::ParseInt(aValue, size) && size >= 0 && size <= FEditorMapSettings::MaxPaneSize;
            if (good)
                aView.Panes.emplace_back(pane, size);
        }
        else
        {
            aError = "unknown setting '" + appToUTF8(aKey) + "'";
            return false;
        }
        if (!good)
            aError = "bad value '" + appToUTF8(aValue) + "' of " + appToUTF8(aKey);
        return good;
    }
}

std::filesystem::path FEditorMapSettings::DefaultFile()
{
    return std::filesystem::path(appUserDir()) / "Config" / "ARVEditorMaps.ini";
}

FEditorMapSettings::FEditorMapSettings(UUnrealEdEngine& aEditor, FEditorPanes& aPanes, std::filesystem::path aFile)
    : mEditor(aEditor), mPanes(aPanes), mFile(std::move(aFile))
{
    std::string error;
    if (!Read(error))
    {
        // Read fills mMaps line by line, so the sections ahead of the bad line are already in it.
        mMaps.clear();
        debugf("Warning", "%s refused: %s; the maps' views keep their defaults, and the file is written anew when a map is left",
               mFile.string().c_str(), error.c_str());
    }
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &FEditorMapSettings::onPreLoadMap);
    hub.Connect(this, &FEditorMapSettings::onPostLoadMap);
    Restore();
}

FEditorMapSettings::~FEditorMapSettings()
{
    // The hub was given this object's address; both connections must go before the object does.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &FEditorMapSettings::onPreLoadMap);
    hub.Disconnect(this, &FEditorMapSettings::onPostLoadMap);
}

const FEditorMapView* FEditorMapSettings::Find(const FString& aMap) const
{
    const auto found = std::ranges::find(mMaps, aMap, &std::pair<FString, FEditorMapView>::first);
    // Points into mMaps, so it holds only until the list changes, as it does in MapLeft.
    return found != mMaps.end() ? &found->second : nullptr;
}

void FEditorMapSettings::MapLeft()
{
    // An empty name would be written as "[]", which Read refuses along with the rest of the file.
    if (GWorld == nullptr || GWorld->MapName.empty())
        return;
    const FString map = GWorld->MapName;
    FEditorMapView view{mEditor.Camera, mPanes.GetPaneSizes()};
    // Only what Read takes back, or the whole file would be refused next
    // time: a camera outside the world is kept at the default place.
    if (!SaneLocation(view.Camera.Location))
        view.Camera.Location = FEditorCamera().Location;
    // Finiteness is tested first because NaN compares false with both limits and clamp would hand
    // it back. A FOV of 200 becomes 170, one of 2 becomes 5.
    view.Camera.FOV = std::isfinite(view.Camera.FOV) ? std::clamp(view.Camera.FOV, MinFOV, MaxFOV) : FEditorCamera().FOV;
    std::erase_if(view.Panes, [](const auto& aPane) { return !SanePaneName(aPane.first); });
    for (auto& [pane, size] : view.Panes)
        size = std::clamp(size, 0, MaxPaneSize);
    // Erased and appended, not updated in place, because the order of the list is the order of
    // leaving: A, B, C with A left again becomes B, C, A.
    std::erase_if(mMaps, [&](const auto& aEntry) { return aEntry.first == map; });
    mMaps.emplace_back(map, std::move(view));
    // One entry is added per call, so at 257 the range from the front covers just the oldest.
    if (mMaps.size() > MaxMaps)
        mMaps.erase(mMaps.begin(), mMaps.end() - static_cast<std::ptrdiff_t>(MaxMaps));
    std::string error;
    if (!Write(error))
        debugf("Warning", "The view of %s was not kept: %s", appToUTF8(map).c_str(), error.c_str());
}

void FEditorMapSettings::Restore()
{
    if (GWorld == nullptr)
        return;
    // An untitled world finds nothing, as no section can have an empty name.
    const FEditorMapView* view = Find(GWorld->MapName);
    if (view == nullptr)
        return;
    mEditor.Camera = view->Camera;
    for (const auto& [pane, size] : view->Panes)
        mPanes.SetPaneSize(pane, size);
}

void FEditorMapSettings::onPreLoadMap(Event_Editor_PreLoadMap*, void*)
{
    // Must run before the load replaces GWorld, since MapLeft takes the name from it.
    MapLeft();
}

void FEditorMapSettings::onPostLoadMap(Event_Editor_PostLoadMap*, void*)
{
    Restore();
}

bool FEditorMapSettings::Read(std::string& aError)
{
    std::string text;
    std::string reason;
    switch (appReadBoundedFile(mFile.string(), MaxConfigFileBytes, text, reason))
    {
    case EFileRead::Missing:
        return true;
    case EFileRead::Read:
        break;
    default:
        aError = reason;
        return false;
    }
    std::istringstream lines(text);
    // The entry of the section being read. Growing mMaps may move its entries, but view is taken
    // anew from each emplace_back, so the old pointer is not used again.
    FEditorMapView* view = nullptr;
    std::size_t number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        // Only the end is trimmed, which also takes the '\r' of Windows line ends. A leading blank
        // stays part of the key and makes it unknown.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        std::string error;
        if (line.front() == '[')
        {
            // Cut out before the brackets are checked. For a lone "[" the count wraps round,
            // substr stops at the end of the line, and the size test then refuses the empty name.
            const FString map = appFromUTF8(line.substr(1, line.size() - 2));
            if (line.size() < 3 || line.back() != ']' || Find(map) != nullptr)
                error = "bad or repeated section '" + line + "'";
            else if (mMaps.size() >= MaxMaps)
                error = "more than " + std::to_string(MaxMaps) + " maps";
            else
                view = &mMaps.emplace_back(map, FEditorMapView{}).second;
        }
        else if (const std::size_t equals = line.find('='); equals == std::string::npos || view == nullptr)
            error = view == nullptr ? "a setting outside a map's section" : "not a Key=Value line";
        else
            ReadValue(appFromUTF8(line.substr(0, equals)), appFromUTF8(line.substr(equals + 1)), *view, error);
        // The error text is the signal here, not ReadValue's result; the first bad line ends the
        // reading.
        if (!error.empty())
        {
            aError = "line " + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

bool FEditorMapSettings::Write(std::string& aError) const
{
    // Sections go out in list order, so the next Read gets back the order of leaving too.
    std::string text = "; The editor's view of each map: camera and pane sizes (pixels).\n";
    for (const auto& [map, view] : mMaps)
    {
        text += "[" + appToUTF8(map) + "]\n";
        text += "CameraLocation=" + appToUTF8(MapValue::Vector(view.Camera.Location)) + "\n";
        text += "CameraRotation=" + appToUTF8(MapValue::Rotator(view.Camera.Rotation)) + "\n";
        text += "CameraFOV=" + MapValue::FormatFloat(view.Camera.FOV) + "\n";
        for (const auto& [pane, size] : view.Panes)
            text += appToUTF8(PanePrefix + pane) + "=" + std::to_string(size) + "\n";
    }
    std::error_code error;
    // The folder may not exist yet. A failure here is not reported by itself; the save below gives
    // the result.
    std::filesystem::create_directories(mFile.parent_path(), error);
    return appSaveFileReplacing(mFile.string(), text, aError);
}
