/*
 * Watches the toolkit's events before any window handles them and takes over the key presses and
 * releases made inside a level viewport during play. FilterEvent chooses between ending play, the
 * modal console and the game's input, translating codes through PlayViewportVirtualKey. One filter
 * object, held by Filter(), lives from InstallPlayViewportKeys to RemovePlayViewportKeys, and both
 * may be called repeatedly.
 */
#include "editor/pie/PlayViewportKeys.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdExec.h"
#include "ui/ARVInputRouting.h"

#include "editor/WxHeaders.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/eventfilter.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <array>
#include <memory>
#include <utility>

namespace
{
    // Toolkit keys whose code is not the game's virtual key. Letters,
    // digits, space, Enter, Backspace and Tab share their codes.
    constexpr std::array<std::pair<int, std::uint32_t>, 20> KeyTable{{
        {WXK_LEFT, 37},    {WXK_UP, 38},        {WXK_RIGHT, 39},      {WXK_DOWN, 40},   {WXK_SHIFT, 160},
        {WXK_CONTROL, 162}, {WXK_ALT, 164},     {WXK_PAGEUP, 33},     {WXK_PAGEDOWN, 34}, {WXK_END, 35},
        {WXK_HOME, 36},    {WXK_INSERT, 45},    {WXK_DELETE, 46},     {WXK_NUMPAD0, 96}, {WXK_NUMPAD1, 97},
        {WXK_NUMPAD2, 98}, {WXK_NUMPAD3, 99},   {WXK_NUMPAD4, 100},   {WXK_NUMPAD5, 101}, {WXK_NUMPAD6, 102},
    }};
    // The game's function keys: F1 is 112.
    constexpr std::uint32_t VirtualKeyF1 = 112;
    constexpr int FunctionKeyCount = 24;

    // Climbs from the event's window through its parents, so a child control of the viewport
    // counts as the viewport too. A null source, or one that is no window, fails the cast and
    // gives false.
    bool InLevelViewport(const wxObject* aObject)
    {
        for (const wxWindow* window = dynamic_cast<const wxWindow*>(aObject); window != nullptr;
             window = window->GetParent())
            if (window->GetName() == wxT("LevelViewport"))
                return true;
        return false;
    }

    class FPlayKeyFilter final : public wxEventFilter
    {
    public:
        int FilterEvent(wxEvent& aEvent) override
        {
            const wxEventType type = aEvent.GetEventType();
            UUnrealEdEngine* editor = GetEditorEngine();
            // The filter sees events of every kind, so the type is tested first; the cast to
            // wxKeyEvent below relies on it.
            if ((type != wxEVT_KEY_DOWN && type != wxEVT_KEY_UP) || editor == nullptr || !editor->IsPlaying() ||
                !InLevelViewport(aEvent.GetEventObject()))
                return Event_Skip;
            const int code = static_cast<wxKeyEvent&>(aEvent).GetKeyCode();
            if (type == wxEVT_KEY_DOWN && code == WXK_ESCAPE)
                editor->RequestEndPlayMap();
            else if (type == wxEVT_KEY_DOWN && code == WXK_TAB)
                RunConsole(*editor);
            else if (const std::uint32_t key = PlayViewportVirtualKey(code); key != 0)
            {
                if (type == wxEVT_KEY_DOWN)
                    ARVInputRouting::GetInstance().onKeyDown(key);
                else
                    ARVInputRouting::GetInstance().onKeyUp(key);
            }
            // Keys with no game code stop here too, so during play the viewport's own handlers see
            // none of these presses or releases.
            return Event_Processed;
        }

    private:
        static void RunConsole(UUnrealEdEngine& aEditor)
        {
            // The dialog takes the keyboard, so releases of keys still held would no longer come
            // from the viewport and the game would go on seeing them as down.
            ARVInputRouting::GetInstance().releaseAllKeys();
            const wxString line = wxGetTextFromUser(wxT("Command"), wxT("Play console"));
            if (line.empty())
                return;
            FEditorLogDevice log;
            if (!aEditor.PlayerExec(line.ToStdWstring(), log))
                log.Log(L"Unknown command: " + line.ToStdWstring());
        }
    };

    std::unique_ptr<FPlayKeyFilter>& Filter()
    {
        static std::unique_ptr<FPlayKeyFilter> filter;
        return filter;
    }
}

std::uint32_t PlayViewportVirtualKey(int aToolkitKey)
{
    if ((aToolkitKey >= 'A' && aToolkitKey <= 'Z') || (aToolkitKey >= '0' && aToolkitKey <= '9') ||
        aToolkitKey == WXK_SPACE || aToolkitKey == WXK_RETURN || aToolkitKey == WXK_BACK || aToolkitKey == WXK_TAB)
        return static_cast<std::uint32_t>(aToolkitKey);
    // F3 is WXK_F1 + 2 and so gives 114; F24, the last accepted, gives 135.
    if (aToolkitKey >= WXK_F1 && aToolkitKey < WXK_F1 + FunctionKeyCount)
        return VirtualKeyF1 + static_cast<std::uint32_t>(aToolkitKey - WXK_F1);
    for (const auto& [toolkit, game] : KeyTable)
        if (toolkit == aToolkitKey)
            return game;
    return 0;
}

void InstallPlayViewportKeys()
{
    if (wxTheApp == nullptr || Filter() != nullptr)
        return;
    Filter() = std::make_unique<FPlayKeyFilter>();
    wxEvtHandler::AddFilter(Filter().get());
}

void RemovePlayViewportKeys()
{
    if (Filter() == nullptr)
        return;
    // The toolkit keeps only a pointer to the filter, so it must be unhooked before the object is
    // destroyed.
    wxEvtHandler::RemoveFilter(Filter().get());
    Filter().reset();
}
