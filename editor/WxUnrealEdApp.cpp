/*
 * Brings the editor up around the launch application's own start-up, then leaves control to the
 * toolkit's loop. Work is split by the base class's OnInit: what the engine needs beforehand is
 * set first, and what needs a running engine follows. The frame observer and the handler makers
 * are process-wide state, and they take effect only when registered before OnInit reaches them.
 */
#include "editor/WxUnrealEdApp.h"

#include "editor/EditorMapCheck.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorStartup.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxModeBarDefault.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnOutputDeviceError.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"

#include "editor/WxHeaders.h"

#include <csignal>
#include <filesystem>
#include <vector>

namespace
{
    WxUnrealEdApp::FFrameObserver GFrameObserver = nullptr;

    // The function-local static is built on first use, so a maker registered during another file's
    // static initialisation still finds a constructed list.
    std::vector<WxUnrealEdApp::FResourceHandlerMaker>& ResourceHandlers()
    {
        static std::vector<WxUnrealEdApp::FResourceHandlerMaker> makers;
        return makers;
    }

    void LoadResources()
    {
        wxXmlResource* resources = wxXmlResource::Get();
        if (resources == nullptr)
            appErrorf("%s", "NULL != xmlResource");
        // The XML resource object takes ownership of each handler added, so nothing here deletes
        // them.
        resources->InitAllHandlers();
        for (WxUnrealEdApp::FResourceHandlerMaker maker : ResourceHandlers())
            resources->AddHandler(maker());
        wxInitAllImageHandlers();
        const std::filesystem::path folder = FObjectPath::GetContentRoot() / "EditorResources";
        // With the error code a missing folder gives an empty iteration instead of an exception. A
        // file that fails to load is logged and the others are still tried.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".xrc" && !resources->Load(wxString::FromUTF8(entry.path().string())))
                debugf("Warning", "Editor resource %s not loaded", entry.path().string().c_str());
    }
}

void WxUnrealEdApp::SetFrameObserver(FFrameObserver aObserver)
{
    GFrameObserver = aObserver;
}

void WxUnrealEdApp::AddResourceHandler(FResourceHandlerMaker aMaker)
{
    ResourceHandlers().push_back(aMaker);
}

const std::vector<WxUnrealEdApp::FResourceHandlerMaker>& WxUnrealEdApp::GetResourceHandlers()
{
    return ResourceHandlers();
}

bool WxUnrealEdApp::OnInit()
{
    FEditorRegistry& registry = GEditorRegistry();
    PrepareEditorEngine(registry);
    // The interface's viewport waits headless for the level viewport's window.
    if (FViewport::Get() == nullptr)
    {
        // Opened before the base start-up so that the engine finds a viewport already there; an
        // existing one is kept as it is.
        FViewportSettings settings = FViewportSettings::FromConfig();
        settings.Windowed = false;
        FViewport::Open(settings);
    }
    if (!WxLaunchApp::OnInit())
        return false;
    UUnrealEdEngine* editor = GetEditorEngine();
    if (editor == nullptr)
    {
        debugf("Error", "The engine is not the editor's: [Engine.Engine] EditorEngine names another class");
        mInitResult = 1;
        return false;
    }
    InstallEditorCommands(registry, *editor);
    LoadResources();
    auto* frame = new WxEditorFrame(*editor, registry);
    // Region editing's bar; the engine's own modes have none of their own here.
    if (FEdMode* region = editor->ModeTools.FindMode(EM_RegionEdit))
        frame->AttachModeBar(*region, new WxModeBarDefault(frame, wxID_ANY));
    frame->Show();
    // The SIGTERM handler finds the frame through the top window, and sets the exit flag when no
    // editor frame is there.
    SetTopWindow(frame);
    // SIGTERM ends the editor as File > Exit does, asking and saving nothing;
    // the toolkit runs the handler from its loop, not in the signal.
    SetSignalHandler(SIGTERM, [](int) {
        if (auto* top = dynamic_cast<WxEditorFrame*>(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr))
            top->CloseWithoutQuestion();
        else
            GIsRequestingExit = true;
    });
    // A map that could not be read is said on screen, not only in the log.
    FString failure;
    // A map that fails to open does not fail the start-up: the frame stays, and an empty failure
    // text shows nothing.
    if (!OpenCommandLineMap(*editor, appCmdLine(), &failure))
    {
        if (!failure.empty())
            frame->ShowMessage(failure);
    }
    else if (GWorld != nullptr)
        OfferMapCheck(*frame, CheckMapForErrors(*GWorld));
    RunBatchSwitch(registry, *editor, appCmdLine());
    frame->RefreshViews();
    // If exit has been requested by now, the observer is not called, though OnInit still succeeds.
    if (GFrameObserver != nullptr && !GIsRequestingExit)
        GFrameObserver(*frame);
    return true;
}

int WxUnrealEdApp::OnExit()
{
    return WxLaunchApp::OnExit();
}
