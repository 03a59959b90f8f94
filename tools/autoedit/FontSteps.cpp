/*
 * Makes a cached font through the new-asset dialog, sets its height in the property window, saves
 * it from the content browser's menu, and in a later session loads it again to compare the height.
 * The longer steps are small state machines: a phase kept in the lambda says which input comes
 * next, and the last phase waits for the effect. The steps pass no font pointer on; each finds the
 * font again by the path and file built from one package and name. Their order matters, as the
 * menu steps need the font listed in the browser and the height step needs its properties open.
 * The note written after a proven save tells the later session that there is a font to look for.
 */
#include "tools/autoedit/FontSteps.h"

#include "editor/CacheFontProperties.h"
#include "editor/EditorCommandIds.h"
#include "editor/EditorMenus.h"
#include "editor/WxContentBrowser.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxPropertyWindow.h"
#include "editor/materials/WxDlgNewGeneric.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEditableClass.h"
#include "platform/engine/UnObjectPath.h"
#include "ui/fonts/ARVCacheFontFile.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace Autoedit
{
    namespace
    {
        namespace fs = std::filesystem;

        // The factory's entry in the dialog's list (its class name).
        constexpr const char* FactoryEntry = "ARVTrueTypeCacheFontFactory";
        // Down presses that reach the factory from the list's first entry, at most.
        constexpr int MaxFactoryKeys = 16;

        // The same "package.name" text serves to load the font, to find its browser row and as the
        // value of the session's note.
        FString FontPath()
        {
            return appFromUTF8(std::string(FontPackage) + "." + FontName);
        }

        // The package is a folder below the content root and the font one file in it.
        fs::path FontFile()
        {
            return FObjectPath::GetContentRoot() / FontPackage / (std::string(FontName) + ".font");
        }

        // Null until the font's file exists, so callers can poll it without asking for a load that
        // must fail. A load error is dropped here; the check step loads the font itself to report
        // it.
        UARVCacheFont* SessionFont()
        {
            std::string error;
            return fs::exists(FontFile()) ? appLoadCacheFont(FontPath(), error) : nullptr;
        }

        // Only a dialog that is running modally counts, so one that is merely still in the window
        // list is not taken for the open one.
        WxDlgNewGeneric* NewDialog()
        {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<WxDlgNewGeneric*>(window); dialog != nullptr && dialog->IsModal())
                    return dialog;
            return nullptr;
        }

        // The dialog's controls of one kind, in their order.
        template <class T>
        std::vector<T*> Controls(wxWindow& aDialog)
        {
            // Looks at direct children only. Callers pick controls by index, so a change to the
            // order in which the dialog creates its fields changes what they type into.
            std::vector<T*> found;
            for (wxWindow* child : aDialog.GetChildren())
                if (auto* control = dynamic_cast<T*>(child))
                    found.push_back(control);
            return found;
        }

        // The optional tells "not listed" from row 0, so callers test whether it holds a value and
        // not the number. Entries without an object are passed over.
        std::optional<std::size_t> BrowserRow(WxEditorFrame& aFrame)
        {
            const std::vector<FBrowserEntry>& entries = aFrame.GetContentBrowser()->GetEntries();
            for (std::size_t row = 0; row < entries.size(); ++row)
                if (entries[row].Object != nullptr && entries[row].Object->GetPathName() == FontPath())
                    return row;
            return std::nullopt;
        }

        // Empty when the file cannot be opened, which the save step's search then treats as not
        // saved yet.
        std::string FileText()
        {
            std::ifstream in(FontFile());
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }

        // Package (first text field) and Name (third) typed, the factory
        // chosen with Down in its list, then OK; done once the font's file is
        // written and the browser lists it.
        FStep FontMade()
        {
            return {"font_made",
                    [phase = 0, downs = 0](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        aWhy = "the new-asset dialog never opened";
                        // Found again each tick instead of being kept, since the dialog goes away
                        // after OK.
                        WxDlgNewGeneric* dialog = NewDialog();
                        // Phases 0 to 6 work in the dialog; phase 7 expects it to be closed and
                        // must not wait for it.
                        if (phase < 7 && dialog == nullptr)
                            return EStep::Waiting;
                        const std::vector<wxTextCtrl*> fields = phase < 7 ? Controls<wxTextCtrl>(*dialog)
                                                                          : std::vector<wxTextCtrl*>{};
                        const std::vector<wxComboBox*> boxes = phase < 7 ? Controls<wxComboBox>(*dialog)
                                                                         : std::vector<wxComboBox*>{};
                        // Guards the fixed indexes below: text fields 0 and 2 and the first combo
                        // box.
                        if (phase < 7 && (fields.size() < 3 || boxes.empty()))
                            return Check(false, aWhy, "the dialog has no package, name or factory field");
                        switch (phase)
                        {
                        case 0:
                            Input().ClickWindow(*fields[0]);
                            break;
                        case 1:
                            Input().Text(FontPackage);
                            break;
                        case 2:
                            Input().ClickWindow(*fields[2]);
                            break;
                        case 3:
                            Input().Text(FontName);
                            break;
                        case 4:
                            // From the name to the factory's list.
                            Input().Key(WXK_TAB);
                            break;
                        case 5:
                            // The list's value is read again before each press, so the step stops
                            // on the entry wherever it stands. If the list starts on its first
                            // entry and the factory is the third, two ticks press Down and the
                            // next one finds it and moves on without a key. A 17th press is
                            // refused.
                            if (boxes[0]->GetValue() != FactoryEntry)
                            {
                                if (++downs > MaxFactoryKeys)
                                    return Check(false, aWhy, "Down never reached the cached font's factory");
                                Input().Key(WXK_DOWN);
                                return EStep::Waiting;
                            }
                            break;
                        case 6:
                        {
                            aWhy = "the dialog's fields do not hold what was typed";
                            // OK is held back until both fields show the full text, so a click
                            // cannot overtake typing that is still being handled.
                            if (fields[0]->GetValue() != FontPackage || fields[2]->GetValue() != FontName)
                                return EStep::Waiting;
                            wxWindow* ok = dialog->FindWindow(wxID_OK);
                            if (ok == nullptr)
                                return Check(false, aWhy, "the dialog has no OK button");
                            Input().ClickWindow(*ok);
                            break;
                        }
                        default:
                            aWhy = "the new font was not saved or the content browser does not list it";
                            // Both are needed: the file proves the save, and the browser row is
                            // what the menu steps click on.
                            return fs::exists(FontFile()) && BrowserRow(aFrame) ? EStep::Done : EStep::Waiting;
                        }
                        // Reached only by phases that sent their input or found their value; the
                        // waiting and failing paths return before it.
                        ++phase;
                        return EStep::Waiting;
                    },
                    false};
        }

        // A right-click on the font's browser row and the keys to aId in its
        // menu; then waited for by aDone.
        FStep BrowserMenuEntry(const std::string& aName, std::int32_t aId, std::function<bool()> aDone)
        {
            // Phase 0 brings the row into view and right-clicks it, phase 1 sends the keys once
            // the menu is up, and phase 2 polls aDone. Both later phases can fall back to phase 0,
            // so aDone must be fit to be asked many times and the entry must bear being chosen
            // again.
            return {aName,
                    [aId, aDone, phase = 0, scrolls = 0, ticks = 0](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        WxContentBrowser* browser = aFrame.GetContentBrowser();
                        if (phase == 0)
                        {
                            const std::optional<std::size_t> row = BrowserRow(aFrame);
                            if (!row)
                                return Check(false, aWhy, "the content browser lists no font");
                            // Only a row in view has a place to click, so scrolling takes a tick
                            // of its own and the row is looked up again on the next one.
                            if (!browser->IsRowVisible(*row))
                            {
                                // The fonts' rows come last: a click into the list, then End.
                                if (++scrolls > 2)
                                    return Check(false, aWhy, "the content browser does not show the font's row");
                                // The click is there to give the list the keyboard focus; without
                                // it End could go to another window.
                                const wxRect first = browser->GetItemRect(browser->GetVisibleRowsBegin());
                                Input().Click(FWindowInput::ScreenOf(*browser, first.GetPosition() + first.GetSize() / 2));
                                Input().Key(WXK_END);
                                return EStep::Waiting;
                            }
                            // A point of the row that the floating property window leaves free.
                            const wxRect rect = browser->GetItemRect(*row);
                            const WxPropertyWindow* window = WxPropertyWindow::Find();
                            // Stays an empty rectangle when no property window is shown. That
                            // contains no point, so the first point tried is taken.
                            const wxRect covered = window != nullptr && window->IsShown() ? window->GetScreenRect() : wxRect();
                            std::optional<wxPoint> free;
                            // Goes left from the row's right end in steps of 8 pixels, at half its
                            // height. For a row from x 0 to 199 the points are 191, 183 and so on;
                            // if the window covers everything from x 120 on, 119 is the first one
                            // free.
                            for (int x = rect.GetRight() - 8; x > rect.GetLeft() && !free; x -= 8)
                            {
                                const wxPoint screen = FWindowInput::ScreenOf(*browser, wxPoint(x, rect.GetTop() + rect.GetHeight() / 2));
                                if (!covered.Contains(screen))
                                    free = screen;
                            }
                            if (!free)
                                return Check(false, aWhy, "the property window covers the font's row");
                            Input().Click(*free, wxMOUSE_BTN_RIGHT);
                            phase = 1;
                            ticks = 0;
                            return EStep::Waiting;
                        }
                        if (phase == 1)
                        {
                            if (!FWindowInput::MenuShown())
                            {
                                aWhy = "the font's menu did not open";
                                // Stays in phase 1 while the menu may still open. Once the wait
                                // has run out, phase 0 finds the row and right-clicks it anew.
                                phase = MenuRetried(ticks) ? 0 : 1;
                                return EStep::Waiting;
                            }
                            // The font type's entries, then the standard ones.
                            auto* type = ConstructObject<UGenericBrowserType_ARVCacheFont>(
                                UGenericBrowserType_ARVCacheFont::StaticClass());
                            // Init comes before SupportInfo is read: the list of entries is taken
                            // from its first element.
                            type->Init();
                            std::vector<FMenuEntry> entries =
                                *static_cast<const std::vector<FMenuEntry>*>(type->SupportInfo.front().ContextMenu);
                            for (const FMenuEntry& entry : StandardObjectEntries())
                                entries.push_back(entry);
                            // The keys are worked out from this rebuilt list and not from the menu
                            // on screen, so its order must match the menu's. Each entry is passed
                            // as enabled.
                            const std::vector<int> keys = PopupKeysTo(entries, aId, std::vector<bool>(entries.size(), true));
                            if (keys.empty())
                                return Check(false, aWhy, "the font's menu has no entry " + std::to_string(aId));
                            Input().Keys(keys);
                            phase = 2;
                            ticks = 0;
                            return EStep::Waiting;
                        }
                        aWhy = "the menu entry's effect never came";
                        if (aDone())
                            return EStep::Done;
                        // Closed without its effect (the keys lost under load): again.
                        if (!FWindowInput::MenuShown() && MenuRetried(ticks))
                            phase = 0;
                        return EStep::Waiting;
                    },
                    false};
        }

        // The Height row's value clicked, the height typed over it, Enter;
        // done once the font has it, its cache flushed.
        FStep HeightTyped()
        {
            // Window, font and row are looked up again on each tick, and the step fails at once if
            // one is missing, so the property window has to stay open through all phases.
            return {"font_height_typed",
                    [phase = 0](WxEditorFrame&, std::string& aWhy) mutable {
                        WxPropertyWindow* window = WxPropertyWindow::Find();
                        UARVCacheFont* font = SessionFont();
                        if (window == nullptr || window->GetModels().empty() || font == nullptr)
                            return Check(false, aWhy, "the property window does not show the font");
                        const auto& rows = window->GetModels().front()->GetRows();
                        std::size_t row = 0;
                        // Without a Height row this stops at the size of the list, which gives a
                        // null property below instead of a read past the end.
                        while (row < rows.size() && rows[row].Row.Path != L"Height")
                            ++row;
                        wxPropertyGrid* grid = window->GetGrid();
                        wxPGProperty* property = row < rows.size() ? grid->GetPropertyByName(WxPropertyWindow::RowName(0, row))
                                                                   : nullptr;
                        if (property == nullptr)
                            return Check(false, aWhy, "the property window has no Height row");
                        switch (phase)
                        {
                        case 0:
                        {
                            // Scrolls first, because the rectangle below is only worth clicking
                            // once the row is in view.
                            grid->EnsureVisible(property);
                            const wxRect rect = grid->GetPropertyRect(property, property);
                            // The x lies 12 pixels right of the splitter, inside the value column.
                            // The row's y is turned from the scrolled content to the window: with
                            // y 400, a scroll of 300 and a height of 20, the click lands at y 110.
                            const wxPoint value(grid->GetSplitterPosition() + 12,
                                                grid->CalcScrolledPosition(rect.GetPosition()).y + rect.GetHeight() / 2);
                            Input().Click(FWindowInput::ScreenOf(*grid, value));
                            break;
                        }
                        case 1:
                            // Selects the old value so that the typed text replaces it instead of
                            // being added to it.
                            Input().Key('A', wxMOD_CONTROL);
                            break;
                        case 2:
                            Input().Text(FontHeight);
                            break;
                        case 3:
                            // Enter commits the text; until then it is only in the grid's editor.
                            Input().Key(WXK_RETURN);
                            break;
                        default:
                            aWhy = "the typed height did not reach the font";
                            // Three effects of one edit: the new value stored, the cached
                            // characters dropped and the font marked as modified. The last also
                            // gives the save step something to clear.
                            return appGetCacheFontSetting(*font, "Height") == appFromUTF8(FontHeight) &&
                                           font->Characters.empty() && IsObjectModified(*font)
                                       ? EStep::Done
                                       : EStep::Waiting;
                        }
                        ++phase;
                        return EStep::Waiting;
                    },
                    false};
        }
    }

    void AppendFontEditSteps(std::vector<FStep>& aSteps)
    {
        // Ends as soon as the dialog is up, which is where the next step takes over.
        aSteps.push_back(MenuEntry("font_new", IDM_NEW_OBJECT, [](WxEditorFrame&) { return NewDialog() != nullptr; }));
        aSteps.back().bShot = false;
        aSteps.push_back(FontMade());
        // The browser dock may show another page by now.
        aSteps.push_back(MenuEntry("font_browser_shown", IDM_CONTENT_BROWSER, [](WxEditorFrame& aFrame) {
            return aFrame.GetContentBrowser()->IsShownOnScreen() && BrowserRow(aFrame).has_value();
        }));
        aSteps.back().bShot = false;
        // Done when the window's first model edits the very object SessionFont returns, so it
        // relies on a repeated load giving back the same font.
        aSteps.push_back(BrowserMenuEntry("font_properties", IDM_BROWSER_PROPERTIES, [] {
            const WxPropertyWindow* window = WxPropertyWindow::Find();
            UARVCacheFont* font = SessionFont();
            return window != nullptr && font != nullptr && !window->GetModels().empty() &&
                   window->GetModels().front()->GetObject() == font;
        }));
        aSteps.push_back(HeightTyped());
        // The floating window stands over the browser; without a window
        // manager (Xvfb) it has no title bar, so the step does what its
        // close button would.
        aSteps.push_back({"font_properties_closed",
                          [closed = false](WxEditorFrame&, std::string& aWhy) mutable {
                              WxPropertyWindow* window = WxPropertyWindow::Find();
                              // Close is sent once; the later ticks only wait for the window to be
                              // gone or hidden.
                              if (!closed && window != nullptr)
                              {
                                  window->Close();
                                  closed = true;
                              }
                              aWhy = "the property window stayed";
                              return window == nullptr || !window->IsShown() ? EStep::Done : EStep::Waiting;
                          },
                          false});
        // The modified mark must be gone and the file must hold the height as a whole line. The
        // line breaks on both sides matter: with a height of 12, neither "Height 120" nor a longer
        // key that ends in Height would match.
        aSteps.push_back(BrowserMenuEntry("font_saved", IDM_BROWSER_SAVE, [] {
            UARVCacheFont* font = SessionFont();
            if (font == nullptr || IsObjectModified(*font) ||
                FileText().find(std::string("\nHeight ") + FontHeight + "\n") == std::string::npos)
                return false;
            // Written only after the file has been checked, so the note stands for a font that was
            // really saved.
            WriteNote("font", appToUTF8(FontPath()));
            return true;
        }));
    }

    void AppendFontCheckSteps(std::vector<FStep>& aSteps)
    {
        // A missing note reads as empty text, and the step then passes without loading anything.
        aSteps.push_back({"font_found", [](WxEditorFrame&, std::string& aWhy) {
                              // Nothing to find when the session before made no font.
                              if (ReadNotes()["font"].empty())
                                  return EStep::Done;
                              std::string error;
                              // Loads directly, not through SessionFont, so that a missing or
                              // unreadable font fails with the loader's own message.
                              const UARVCacheFont* font = appLoadCacheFont(FontPath(), error);
                              if (font == nullptr)
                                  return Check(false, aWhy, "the session's font did not load: " + error);
                              return Check(appGetCacheFontSetting(*font, "Height") == appFromUTF8(FontHeight), aWhy,
                                           "the font's height is not the one typed");
                          },
                          false});
    }
}
