/*
 * Implements a GUI window whose picture and input belong to an external handler, and the functions
 * through which scripts bind handlers to widgets. The window keeps a numeric id: it stamps that id
 * on its geometry buffer, and it passes the id with mouse, key and update calls to one handler
 * shared by the external windows. The binding functions find the scripted window for a widget and
 * leave the bookkeeping to it. A refused subscription starts as a CEGUI::ScriptException and
 * leaves as a Lua error that names the called function. RegisterWindowTypes has to run before a
 * window of the external type can be created by name.
 */
#include "ui/script/WidgetExtensions.h"

#include "ui/script/ScriptGuard.h"
#include "ui/script/ScriptedWindow.h"

#include "ui/render/UE3GeometryBuffer.h"

#include <CEGUI/CEGUI.h>

const CEGUI::String CEGUI::ExternalWindow::WidgetTypeName("ExternalWindow");
const CEGUI::String CEGUI::ExternalWindow::EventNamespace("ExternalWindow");

namespace CEGUI
{
    ExternalWindow::ExternalWindow(const String& aType, const String& aName) : Window(aType, aName) {}

    // The slot is returned by reference, so a handler is installed by assigning to the result and
    // removed by assigning null. It starts out null and never deletes what it points to.
    ExternalInputHandler*& ExternalWindow::inputHandler()
    {
        static ExternalInputHandler* handler = nullptr;
        return handler;
    }

    // An id of 0 means that no external window is attached: target() then gives null and no quad
    // is built.
    void ExternalWindow::setExternalWindowID(std::uint32_t aID)
    {
        mExternalWindowID = aID;
        // The quad carries the id: build it again.
        invalidate();
    }

    // Looked up again for each event, so a change of id or handler takes effect with the next one.
    ExternalInputHandler* ExternalWindow::target() const
    {
        return mExternalWindowID != 0 ? inputHandler() : nullptr;
    }

    void ExternalWindow::populateGeometryBuffer()
    {
        // Only the game's renderer draws external windows.
        auto* buffer = dynamic_cast<UE3GeometryBuffer*>(&getGeometryBuffer());
        if (buffer == nullptr)
            return;
        // The id is set before the early return below, so a window put back to id 0 or shrunk to
        // nothing also updates the id on the buffer.
        buffer->setExternalWindowId(static_cast<int>(mExternalWindowID));
        const Sizef size = getPixelSize();
        if (mExternalWindowID == 0 || size.d_width <= 0.0f || size.d_height <= 0.0f)
            return;
        // Two triangles share the diagonal from top right to bottom left. A window of 200 by 100
        // gives (0,0) (200,0) (0,100) and (200,0) (200,100) (0,100).
        const Vector2f corners[6] = {{0, 0}, {size.d_width, 0}, {0, size.d_height},
                                     {size.d_width, 0}, {size.d_width, size.d_height}, {0, size.d_height}};
        Vertex vertices[6];
        for (int i = 0; i < 6; ++i)
        {
            vertices[i].position = Vector3f(corners[i].d_x, corners[i].d_y, 0.0f);
            // The coordinates run from 0 to 1 across the window: with 200 by 100 the corner
            // (200,100) becomes (1,1). The size check above keeps these divisions from dividing by
            // zero.
            vertices[i].tex_coords = Vector2f(corners[i].d_x / size.d_width, corners[i].d_y / size.d_height);
            vertices[i].colour_val = Colour(1, 1, 1, 1);
        }
        // The quad uses no GUI texture; the id set above is what links it to the external window.
        buffer->setActiveTexture(nullptr);
        buffer->appendGeometry(vertices, 6);
    }

    // Calls the given handler method with this window's id and counts the event as handled.
    // Without a target it leaves the event as it was, so the window then behaves like a plain one.
    template <class Args>
    void ExternalWindow::forward(Args& aEvent, void (ExternalInputHandler::*aOperation)(int, const Args&))
    {
        if (ExternalInputHandler* handler = target())
        {
            (handler->*aOperation)(static_cast<int>(mExternalWindowID), aEvent);
            ++aEvent.handled;
        }
    }

    // As in the other input overrides, the base class goes first, so subscribers to the GUI event
    // run before the external handler. Forwarding does not depend on whether they marked the event
    // as handled.
    void ExternalWindow::onMouseButtonDown(MouseEventArgs& aEvent)
    {
        Window::onMouseButtonDown(aEvent);
        // Keys reach the active window only.
        if (target() != nullptr)
            activate();
        forward(aEvent, &ExternalInputHandler::onMouseButtonDown);
    }

    void ExternalWindow::onMouseButtonUp(MouseEventArgs& aEvent)
    {
        Window::onMouseButtonUp(aEvent);
        forward(aEvent, &ExternalInputHandler::onMouseButtonUp);
    }

    // Does not use forward() because the handler takes a position relative to the window instead
    // of the event itself.
    void ExternalWindow::onMouseMove(MouseEventArgs& aEvent)
    {
        Window::onMouseMove(aEvent);
        ExternalInputHandler* handler = target();
        const Sizef size = getPixelSize();
        if (handler == nullptr || size.d_width <= 0.0f || size.d_height <= 0.0f)
            return;
        // Screen pixels become window pixels and then fractions of the size: in a window of 200 by
        // 100, local (50,25) is sent as (0.25, 0.25). The fractions are not clamped.
        const Vector2f local = CoordConverter::screenToWindow(*this, aEvent.position);
        handler->onMouseMove(static_cast<int>(mExternalWindowID), local.d_x / size.d_width, local.d_y / size.d_height);
        ++aEvent.handled;
    }

    void ExternalWindow::onCharacter(KeyEventArgs& aEvent)
    {
        Window::onCharacter(aEvent);
        forward(aEvent, &ExternalInputHandler::onCharacter);
    }

    void ExternalWindow::onKeyDown(KeyEventArgs& aEvent)
    {
        Window::onKeyDown(aEvent);
        // Taken after the base call, so that what the base class and its subscribers counted
        // survives the reset for Escape. If the count was 0 here, forwarding makes it 1 and Escape
        // puts it back to 0.
        const uint handled = aEvent.handled;
        forward(aEvent, &ExternalInputHandler::onKeyDown);
        // The movie sees Escape too, but the window around it closes on it.
        if (aEvent.scancode == Key::Escape)
            aEvent.handled = handled;
    }

    void ExternalWindow::onKeyUp(KeyEventArgs& aEvent)
    {
        Window::onKeyUp(aEvent);
        forward(aEvent, &ExternalInputHandler::onKeyUp);
    }

    // Gives the external window its time step along with the GUI's own update; a window without a
    // target skips the tick.
    void ExternalWindow::updateSelf(float aElapsed)
    {
        Window::updateSelf(aElapsed);
        if (ExternalInputHandler* handler = target())
            handler->tick(static_cast<int>(mExternalWindowID), UpdateEventArgs(this, aElapsed));
    }
}

namespace
{
    // The subscribe wrappers report a refused binding under the function's
    // own name.
    template <class Bind>
    void Subscribe(const char* aFunction, Bind aBind)
    {
        // Only ScriptException is translated. Any other exception passes through unchanged.
        try
        {
            aBind();
        }
        catch (const CEGUI::ScriptException& exception)
        {
            throw ARVScript::LuaError(std::string("Exception of type 'CEGUI::ScriptException' was thrown by function '") +
                                      aFunction + "'\nMessage: " + exception.getMessage().c_str());
        }
    }

    // Never returns. aWhat must end with the opening quote of the handler name, as in "Cannot bind
    // function 'OnClick' to nil event for window 'Root'". A null window gives an empty name
    // instead of being dereferenced. Call it inside Subscribe, which turns the exception into a
    // Lua error.
    [[noreturn]] void NilEvent(const char* aWhat, const std::string& aHandler, CEGUI::Window* aWindow)
    {
        throw CEGUI::ScriptException(CEGUI::String(aWhat) + ARVScript::ToGUIString(aHandler) +
                                     "' to nil event for window '" +
                                     (aWindow != nullptr ? aWindow->getName() : CEGUI::String()) + "'");
    }
}

namespace ARVScript
{
    CEGUI::String ToGUIString(const std::string& aText)
    {
        CEGUI::String text;
        text.reserve(aText.size());
        // The step through unsigned char matters where char is signed: byte 0xE9 would otherwise
        // be -23 and widen to a huge code point. UTF-8 is not decoded, so the bytes C3 A9 become
        // two code points.
        for (const char c : aText)
            text += static_cast<CEGUI::utf32>(static_cast<unsigned char>(c));
        return text;
    }

    // An empty event name counts as nil here. It is refused before the scripted window is looked
    // up, so the message can name both the handler and the window.
    void SubscribeWindowEvent(CEGUI::Window* aWindow, const std::string& aEvent, const std::string& aHandler)
    {
        Subscribe("SubscribeWindowEvent", [&] {
            if (aEvent.empty())
                NilEvent("Cannot bind function '", aHandler, aWindow);
            ScriptedWindow::find(aWindow)->subscribeEvent(aWindow, ToGUIString(aEvent), aHandler);
        });
    }

    // The binding is made under the event's mName, not its address, and the matching unsubscribe
    // passes the same name.
    void SubscribeWindowEvent(CEGUI::Window* aWindow, UIGameEvent* aEvent, const std::string& aHandler)
    {
        Subscribe("SubscribeWindowEvent", [&] {
            if (aEvent == nullptr)
                NilEvent("Cannot bind function '", aHandler, aWindow);
            ScriptedWindow::find(aWindow)->subscribeGameEvent(aWindow, aEvent->mName, aHandler);
        });
    }

    void SubscribeWindowEvent(CEGUI::Window* aWindow, UIBindableAction* aAction, const std::string& aHandler)
    {
        Subscribe("SubscribeWindowEvent", [&] {
            if (aAction == nullptr)
                NilEvent("Cannot bind function '", aHandler, aWindow);
            ScriptedWindow::find(aWindow)->subscribeAction(aWindow, aAction->mName, aHandler);
        });
    }

    // Both the command object and its command pointer can be null, and either one is reported as a
    // nil event.
    void SubscribeWindowEvent(CEGUI::Window* aWindow, UISlashCommand* aCommand, const std::string& aHandler)
    {
        Subscribe("SubscribeWindowEvent", [&] {
            if (aCommand == nullptr || aCommand->mCommand == nullptr)
                NilEvent("Cannot bind function '", aHandler, aWindow);
            ScriptedWindow::find(aWindow)->subscribeCommand(aWindow, aCommand->mCommand, aHandler);
        });
    }

    // Unlike subscribing, a missing event is quietly ignored here and in the other unsubscribe
    // forms.
    void UnsubscribeWindowEvent(CEGUI::Window* aWindow, const std::string& aEvent)
    {
        if (!aEvent.empty())
            ScriptedWindow::find(aWindow)->unsubscribeEvent(aWindow, ToGUIString(aEvent));
    }

    void UnsubscribeWindowEvent(CEGUI::Window* aWindow, UIGameEvent* aEvent)
    {
        if (aEvent != nullptr)
            ScriptedWindow::find(aWindow)->unsubscribeGameEvent(aWindow, aEvent->mName);
    }

    void UnsubscribeWindowEvent(CEGUI::Window* aWindow, UIBindableAction* aAction)
    {
        if (aAction != nullptr)
            ScriptedWindow::find(aWindow)->unsubscribeAction(aWindow, aAction->mName);
    }

    void UnsubscribeWindowEvent(CEGUI::Window* aWindow, UISlashCommand* aCommand)
    {
        if (aCommand != nullptr && aCommand->mCommand != nullptr)
            ScriptedWindow::find(aWindow)->unsubscribeCommand(aWindow, aCommand->mCommand);
    }

    // Only the event name is checked; an empty namespace is handed on as it is.
    void SubscribeWindowGlobalEvent(CEGUI::Window* aWindow, const std::string& aNamespace, const std::string& aEvent,
                                    const std::string& aHandler)
    {
        Subscribe("SubscribeWindowGlobalEvent", [&] {
            if (aEvent.empty())
                NilEvent("Cannot bind global function '", aHandler, aWindow);
            ScriptedWindow::find(aWindow)->subscribeGlobalEvent(aWindow, ToGUIString(aNamespace), ToGUIString(aEvent),
                                                                aHandler);
        });
    }

    void UnsubscribeWindowGlobalEvent(CEGUI::Window* aWindow, const std::string& aNamespace, const std::string& aEvent)
    {
        if (!aEvent.empty())
            ScriptedWindow::find(aWindow)->unsubscribeGlobalEvent(aWindow, ToGUIString(aNamespace), ToGUIString(aEvent));
    }

    // Compares addresses, so it tells whether both are the same window object; two nulls are
    // equal.
    bool WindowCompare(CEGUI::Window* aWindow, CEGUI::Window* aOther)
    {
        return aWindow == aOther;
    }

    void appendRichText(CEGUI::RichTextEditbox* aEditbox, const std::string& aText)
    {
        aEditbox->appendText(ToGUIString(aText));
    }

    // The colour travels as property text, so the box must have a property of this name that can
    // parse it.
    void setNormalTextColour(CEGUI::MultiLineEditbox* aEditbox, const std::string& aColour)
    {
        aEditbox->setProperty("NormalTextColour", ToGUIString(aColour));
    }

    void setSelectedTextColour(CEGUI::MultiLineEditbox* aEditbox, const std::string& aColour)
    {
        aEditbox->setProperty("SelectedTextColour", ToGUIString(aColour));
    }

    // With aAutoDelete true the list box deletes the item when it is removed; with false the
    // caller must. aData is stored as a plain pointer and is not freed with the item.
    CEGUI::ListboxTextItem* createListboxTextItem(const std::string& aText, unsigned int aID, void* aData,
                                                  bool aDisabled, bool aAutoDelete)
    {
        return new CEGUI::ListboxTextItem(ToGUIString(aText), aID, aData, aDisabled, aAutoDelete);
    }

    CEGUI::Window* createItemEntry(const std::string& aType)
    {
        try
        {
            CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(ToGUIString(aType));
            if (dynamic_cast<CEGUI::ItemEntry*>(window) == nullptr)
            {
                // The window manager already tracks the new window, so it has to be destroyed
                // there and not with delete.
                CEGUI::WindowManager::getSingleton().destroyWindow(window);
                // Caught just below, so a type of the wrong kind ends in the same null as an
                // unknown type.
                throw CEGUI::UnknownObjectException(ToGUIString(aType) + " is not an item entry window");
            }
            return window;
        }
        catch (const CEGUI::UnknownObjectException&)
        {
            return nullptr;
        }
    }

    void RegisterWindowTypes()
    {
        CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
        // Makes a repeated call harmless, since adding a type that is already present is refused
        // by the GUI library.
        if (!factories.isFactoryPresent(CEGUI::ExternalWindow::WidgetTypeName))
            factories.addFactory<CEGUI::TplWindowFactory<CEGUI::ExternalWindow>>();
    }
}
