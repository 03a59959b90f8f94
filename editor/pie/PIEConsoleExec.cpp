/*
 * Implements three console commands, STAT FPS, SHOT and VIEWMODE, and adds them to the registry it
 * is given. Each handler logs its outcome and returns false when it could not carry out the
 * command. The handlers keep no state of their own: the display flag, the view mode and the
 * screenshot request are held by the modules they call.
 */
#include "editor/pie/PIEConsoleExec.h"

#include "commands/ARVGameCommands.h"
#include "editor/EditorRegistry.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorldRenderer.h"

#include <cwctype>
#include <filesystem>
#include <string>

namespace
{
    // The engine's screenshot numbering: five digits.
    constexpr int MaxShotNumber = 99999;

    bool StatFPS(const std::vector<FString>&, FOutputDevice& aOut)
    {
        // The current state is read back at each call, so the toggle stays right if the display
        // was switched elsewhere.
        const bool on = !ARVGameCommands::isFrameTimeDisplayOn();
        ARVGameCommands::setFrameTimeDisplay(on);
        aOut.Log(on ? L"STAT FPS: the frame time is shown" : L"STAT FPS: the frame time is hidden");
        return true;
    }

    bool Shot(const std::vector<FString>&, FOutputDevice& aOut)
    {
        FViewport* viewport = FViewport::Get();
        if (viewport == nullptr || !viewport->HasWindow())
        {
            aOut.Log(L"SHOT: there is no window to take a screenshot of");
            return false;
        }
        const std::filesystem::path folder = std::filesystem::path(appUserDir()) / "Screenshots";
        std::error_code error;
        // The error code overloads report a failure without throwing out of the console command.
        std::filesystem::create_directories(folder, error);
        // Takes the lowest free number, so gaps left by deleted files are filled again.
        for (int number = 0; number <= MaxShotNumber; ++number)
        {
            std::string name = std::to_string(number);
            // Pads to five digits: 42 gives ScreenShot00042.png. MaxShotNumber keeps the number
            // within five digits; a longer one would make the unsigned 5 - size wrap around.
            const std::filesystem::path file = folder / ("ScreenShot" + std::string(5 - name.size(), '0') + name + ".png");
            if (std::filesystem::exists(file, error))
                continue;
            viewport->RequestScreenshot(file.string());
            aOut.Log(L"SHOT: the next frame is written to " + appFromUTF8(file.string()));
            return true;
        }
        aOut.Log(L"SHOT: every screenshot number is taken in " + appFromUTF8(folder.string()));
        return false;
    }

    bool ViewMode(const std::vector<FString>& aArguments, FOutputDevice& aOut)
    {
        // Works on a copy put in upper case, so wireframe matches WIREFRAME. No argument gives an
        // empty mode, which is refused with the list of modes; arguments after the first are
        // ignored.
        FString mode = aArguments.empty() ? FString() : aArguments.front();
        for (wchar_t& c : mode)
            c = static_cast<wchar_t>(std::towupper(c));
        if (mode == L"LIT")
            appSetWorldViewMode(EWorldViewMode::Lit);
        else if (mode == L"UNLIT")
            appSetWorldViewMode(EWorldViewMode::Unlit);
        else if (mode == L"WIREFRAME")
            appSetWorldViewMode(EWorldViewMode::Wireframe);
        else
        {
            aOut.Log(L"VIEWMODE: the modes are LIT, UNLIT and WIREFRAME, not \"" + mode + L"\"");
            return false;
        }
        aOut.Log(L"VIEWMODE: " + mode);
        return true;
    }
}

void RegisterPlayConsoleExec(FEditorRegistry& aRegistry)
{
    aRegistry.RegisterExec(L"STAT FPS", &StatFPS);
    aRegistry.RegisterExec(L"SHOT", &Shot);
    aRegistry.RegisterExec(L"VIEWMODE", &ViewMode);
}
