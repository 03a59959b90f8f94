/*
 * Connects the editor to the engine's launch through two function pointers, GToolkitLoop and
 * GCommandletRunner. Both routes go through ARVRegisterEditorFolders, which fills the editor
 * registry a single time per process. The toolkit route then enters appRunToolkitLoop; the
 * commandlet route prepares the editor engine from that registry, opens the viewport, initialises
 * the engine loop and runs the named commandlet.
 */
#include "launch/ARVEditorLaunch.h"

#include "editor/EditorRegistry.h"
#include "editor/EditorStartup.h"
#include "editor/WxLaunchApp.h"
#include "editor/bodies/BodiesEditor.h"
#include "editor/chunks/ChunksEditor.h"
#include "editor/content/ContentEditor.h"
#include "editor/export/ExportEditor.h"
#include "editor/materials/MaterialsEditor.h"
#include "editor/minimap/MinimapEditor.h"
#include "editor/pie/PlayInEditor.h"
#include "editor/spec/SpecEditor.h"
#include "editor/terrain/TerrainEditor.h"
#include "launch/ARVLaunch.h"
#include "launch/LaunchEngineLoop.h"
#include "platform/editor/UnCommandlet.h"
#include "platform/engine/UnViewport.h"

namespace
{
    int EditorToolkitLoop(void* aLaunch)
    {
        if (GIsEditor)
            ARVRegisterEditorFolders();
        return appRunToolkitLoop(aLaunch);
    }

    // What follows "run=<Name>" on the command line.
    FString CommandletParams(const FString& aCommandLine)
    {
        // With "ARVGame run=Cook -full x" the blank after "Cook" ends the name and "-full x" is
        // returned. A command line that ends with the name gives an empty string.
        const std::size_t at = aCommandLine.find(L"run=");
        if (at == FString::npos)
            return {};
        const std::size_t end = aCommandLine.find_first_of(L" \t", at);
        return end == FString::npos ? FString() : aCommandLine.substr(end + 1);
    }
}

void ARVRegisterEditorFolders()
{
    // The static's initialiser runs on the first call only, so a later call from the other route
    // adds no folder twice.
    static const bool registered = [] {
        FEditorRegistry& registry = GEditorRegistry();
        RegisterEditorShell(registry);
        RegisterChunksEditor(registry);
        RegisterTerrainEditor(registry);
        RegisterMinimapEditor(registry);
        RegisterContentEditor(registry);
        RegisterSpecEditor(registry);
        RegisterBodiesEditor(registry);
        RegisterMaterialsEditor(registry);
        RegisterExportEditor(registry);
        RegisterPlayInEditor(registry);
        return true;
    }();
    static_cast<void>(registered);
}

int ARVRunCommandlet(const FString& aName, const FString& aCommandLine)
{
    ARVRegisterEditorFolders();
    // The registry must be filled before it is handed over here, hence the registration first.
    PrepareEditorEngine(GEditorRegistry());
    // A commandlet shows nothing: the interface's viewport stays headless.
    FViewportSettings settings = FViewportSettings::FromConfig();
    settings.Windowed = false;
    FViewport::Open(settings);
    const int started = GEngineLoop.Init();
    // A non-zero start result becomes the result of the run, and the commandlet is not started.
    if (started != 0)
        return started;
    return appRunCommandlet(aName, CommandletParams(aCommandLine));
}

void ARVInstallEditor()
{
    GToolkitLoop = &EditorToolkitLoop;
    GCommandletRunner = &ARVRunCommandlet;
}
