/*
 * Ties play in the editor into the editor's registry. What needs no engine is done during
 * registration itself: making the script manager, handing over the event handlers and binding the
 * commands. What needs an engine waits in an extension, which installs the play hooks and viewport
 * keys when it is constructed and removes them when it is destroyed.
 */
#include "editor/pie/PlayInEditor.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorRegistry.h"
#include "editor/pie/ARVPIEScriptManager.h"
#include "editor/pie/PIEConsoleExec.h"
#include "editor/pie/PIEHomelessHandlers.h"
#include "editor/pie/PlayInEditorHooks.h"
#include "editor/pie/PlayViewportKeys.h"
#include "platform/editor/UnEdEngine.h"

#include <memory>

namespace
{
    // The game's play steps for the engine's life.
    class FPlayInEditorExtension final : public FEditorExtension
    {
    public:
        explicit FPlayInEditorExtension(UUnrealEdEngine& aEditor) : mEditor(aEditor)
        {
            InstallPlayInEditorHooks(aEditor);
            InstallPlayViewportKeys();
        }
        ~FPlayInEditorExtension() override
        {
            RemovePlayViewportKeys();
            mEditor.SetPlayInEditorHooks(nullptr);
        }

    private:
        // Used again in the destructor, so the editor engine must still exist when the extension
        // goes.
        UUnrealEdEngine& mEditor;
    };

    bool PlayMapCommand(const std::vector<FString>&, FOutputDevice& aOut)
    {
        // A play that is requested but not yet running counts as playing, so the command cannot
        // ask twice.
        UUnrealEdEngine* editor = GetEditorEngine();
        if (editor == nullptr || editor->IsPlaying() || editor->bIsPlayRequested)
        {
            aOut.Log(L"PLAYMAP: the level is playing already");
            return false;
        }
        editor->PlayMap();
        return true;
    }
}

void RegisterPlayInEditor(FEditorRegistry& aRegistry)
{
    // The scripter hears the editor's script events from start-up on.
    ARVPIEScriptManager::GetInstance();
    ARVHomeless::setEditorHandlers(&PIEHomelessHandlers::GetInstance());
    // Once for the process, however often the registration runs.
    static const bool extension = [] {
        UUnrealEdEngine::RegisterExtension([](UUnrealEdEngine& aEditor) -> std::unique_ptr<FEditorExtension> {
            return std::make_unique<FPlayInEditorExtension>(aEditor);
        });
        return true;
    }();
    // Reads the variable once, so that compilers do not warn that it is unused.
    static_cast<void>(extension);
    aRegistry.RegisterExec(L"PLAYMAP", &PlayMapCommand);
    RegisterPlayConsoleExec(aRegistry);
    // The action makes no check of its own; the state function disables the entry under the same
    // two conditions that PLAYMAP tests.
    aRegistry.Commands.Bind(
        IDM_PLAY_IN_EDITOR, [](FEditorCommandContext& aContext) { aContext.Editor.PlayMap(); },
        [](const UUnrealEdEngine& aEditor, FEditorCommandState& aState) {
            aState.Enabled = !aEditor.IsPlaying() && !aEditor.bIsPlayRequested;
        });
}
