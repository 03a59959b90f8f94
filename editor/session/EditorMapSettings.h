// What the editor remembers of each map a designer worked on: the viewport's
// camera and the sizes of the frame's panes, kept when the map is left
// (another map loaded, the editor closed) and given back when it is loaded
// again. One file in the user's settings folder holds every map's section;
// it is written through a temporary file renamed over the old one, and a
// file with a bad value is refused whole (one log line with its file and
// line): then nothing is restored, the views keep their defaults, and the
// next map left writes the file anew. The frame owns it and gives it its
// panes (FEditorPanes); it hears the map loads from the event hub. No wx.
// Main thread only.
#pragma once

#include "platform/editor/UnEdEngine.h"
#include "platform/engine/Core.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct Event_Editor_PreLoadMap;
struct Event_Editor_PostLoadMap;

// The frame's panes by name ("ContentBrowser": the browser's width beside
// the viewport), in pixels.
class FEditorPanes
{
public:
    virtual ~FEditorPanes() = default;
    virtual std::vector<std::pair<FString, std::int32_t>> GetPaneSizes() const = 0;
    // A pane the frame does not have is passed over.
    virtual void SetPaneSize(const FString& aPane, std::int32_t aSize) = 0;
};

struct FEditorMapView
{
    FEditorCamera Camera;
    std::vector<std::pair<FString, std::int32_t>> Panes;
};

class FEditorMapSettings
{
public:
    // A pane is never remembered larger than a screen holds.
    static constexpr std::int32_t MaxPaneSize = 16384;
    // Maps a file keeps; past this, the ones left longest ago go first.
    static constexpr std::size_t MaxMaps = 256;
    // The camera stays inside the engine's world.
    static constexpr float MaxCameraDistance = 524288.0f;
    static constexpr float MinFOV = 5.0f;
    static constexpr float MaxFOV = 170.0f;

    // "<user folder>/Config/ARVEditorMaps.ini".
    static std::filesystem::path DefaultFile();

    // Reads aFile (a missing one is an empty list) and listens for map loads;
    // the map open now, if it has a section, gets its view at once.
    FEditorMapSettings(UUnrealEdEngine& aEditor, FEditorPanes& aPanes, std::filesystem::path aFile = DefaultFile());
    ~FEditorMapSettings();
    FEditorMapSettings(const FEditorMapSettings&) = delete;
    FEditorMapSettings& operator=(const FEditorMapSettings&) = delete;

    // The open map is left (the editor closes): its view is kept and the
    // file written. An untitled world keeps nothing.
    void MapLeft();
    // The view kept for aMap; null when there is none.
    const FEditorMapView* Find(const FString& aMap) const;
    const std::filesystem::path& GetFile() const { return mFile; }

    void onPreLoadMap(Event_Editor_PreLoadMap* aEvent, void* aSubject);
    void onPostLoadMap(Event_Editor_PostLoadMap* aEvent, void* aSubject);

private:
    bool Read(std::string& aError);
    bool Write(std::string& aError) const;
    void Restore();

    UUnrealEdEngine& mEditor;
    FEditorPanes& mPanes;
    std::filesystem::path mFile;
    // Oldest left first.
    std::vector<std::pair<FString, FEditorMapView>> mMaps;
};
