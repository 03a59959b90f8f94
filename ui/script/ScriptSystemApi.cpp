/*
 * Carries out the system, drag, image, portrait, website and module functions of the script
 * package. Work on the interface goes through the one installed ARVScriptUIHost, and a missing
 * host leads to a neutral result or to no action. Network requests leave as events queued on the
 * event manager. Images are traced from their name through CEGUI's image to the engine texture or
 * material behind it. Functions that return a stack index leave their result on top of the Lua
 * stack.
 */
#include "ui/script/ScriptSystemApi.h"

#include "common/DRXFileVersion.h"
#include "common/DRXString.h"
#include "common/ErrorHistory.h"
#include "entities/GameAccount.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "events/ARVEventManager.h"
#include "input/KeyMap.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnWorld.h"
#include "ui/render/UE3Renderer.h"
#include "ui/render/UE3Texture.h"
#include "ui/script/ScriptTypes.h"

#include <CEGUI/CEGUI.h>
#include <lua.hpp>
#include <tolua++.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <typeinfo>

extern char** environ;

namespace
{
    // Borrowed, not owned: nothing here deletes it. It is null before install is called and again
    // after install(nullptr), so callers test it each time.
    ARVScriptUIHost* GHost = nullptr;

    // Openers started and not yet reaped; each call reaps those that ended.
    std::vector<pid_t> GOpeners;

    bool SpawnXdgOpen(const std::string& aUrl)
    {
        // waitpid with WNOHANG answers 0 while the child still runs, its pid once it has ended and
        // -1 when it cannot be waited for. Both nonzero answers remove the entry. An opener that
        // ends later is collected at the next call.
        for (auto it = GOpeners.begin(); it != GOpeners.end();)
            it = ::waitpid(*it, nullptr, WNOHANG) != 0 ? GOpeners.erase(it) : it + 1;
        // argv wants writable char pointers, hence the local copies. The address is an argument of
        // its own and passes through no shell on the way to the program.
        std::string program = "xdg-open";
        std::string url = aUrl;
        char* argv[] = {program.data(), url.data(), nullptr};
        pid_t pid = 0;
        // posix_spawnp returns an error number, or 0 for success. Success means that the program
        // was started, not that a page was shown.
        if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
            return false;
        GOpeners.push_back(pid);
        return true;
    }
    ARVScript::WebsiteOpener GOpener = &SpawnXdgOpen;

    void Queue(std::unique_ptr<DRX::GenericEvent> aEvent)
    {
        aEvent->emit(ARVEventManager::GetInstance(), true);
        aEvent.release(); // the hub owns it now
    }

    // Expects the target table on top of the stack. The value is pushed over it, which puts the
    // table at -2, and lua_setfield takes the value off again, so calls can follow one another.
    void SetInteger(lua_State* aState, const char* aName, lua_Integer aValue)
    {
        lua_pushinteger(aState, aValue);
        lua_setfield(aState, -2, aName);
    }
    void SetString(lua_State* aState, const char* aName, const std::string& aValue)
    {
        lua_pushlstring(aState, aValue.data(), aValue.size());
        lua_setfield(aState, -2, aName);
    }

    std::string Narrow(const std::wstring& aText)
    {
        const auto text = DRX::narrow(aText);
        return std::string(text.data(), text.size());
    }

    bool GUIRunning()
    {
        return CEGUI::System::getSingletonPtr() != nullptr;
    }

    // The protected parts of the GUI library's classes that the drag and
    // image functions need, reached through member pointers of a derived
    // class (no object of it is ever made).
    struct DragAccess : CEGUI::DragContainer
    {
        // Naming the handler through DragAccess satisfies the protected access, yet the pointer
        // has the type of a DragContainer member and so fits a plain container. The call remains
        // virtual: an override in the container's own class runs.
        static void mouseDown(CEGUI::DragContainer& aContainer, CEGUI::MouseEventArgs& aArgs)
        {
            (aContainer.*(&DragAccess::onMouseButtonDown))(aArgs);
        }
        static void started(CEGUI::DragContainer& aContainer, CEGUI::WindowEventArgs& aArgs)
        {
            (aContainer.*(&DragAccess::onDragStarted))(aArgs);
        }
        static void ended(CEGUI::DragContainer& aContainer, CEGUI::WindowEventArgs& aArgs)
        {
            (aContainer.*(&DragAccess::onDragEnded))(aArgs);
        }
    };
    struct ImageAccess : CEGUI::BasicImage
    {
        static CEGUI::Texture* texture(const CEGUI::BasicImage& aImage) { return aImage.*(&ImageAccess::d_texture); }
        static const CEGUI::Rectf& area(const CEGUI::BasicImage& aImage) { return aImage.*(&ImageAccess::d_area); }
    };

    // "set:X image:Y" (the older image text) or "X/Y"; the image, or null.
    const CEGUI::BasicImage* FindImage(const std::string& aText)
    {
        if (!GUIRunning() || aText.empty())
            return nullptr;
        std::string name = aText;
        const auto set = aText.find("set:");
        const auto image = aText.find("image:");
        // "set:Icons image:Sword" has set at 0 and image at 10: six characters from 4 give "Icons
        // ", which is trimmed to "Icons", and the rest from 16 is "Sword", so the name becomes
        // "Icons/Sword". Text without both marks in this order is used as it stands.
        if (set != std::string::npos && image != std::string::npos && set < image)
        {
            std::string setName = aText.substr(set + 4, image - set - 4);
            setName.erase(setName.find_last_not_of(' ') + 1);
            name = setName + "/" + aText.substr(image + 6);
        }
        CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
        // ImageManager::get throws for an unknown name, so isDefined is asked first.
        if (!images.isDefined(name.c_str()))
            return nullptr;
        return dynamic_cast<const CEGUI::BasicImage*>(&images.get(name.c_str()));
    }

    // The texture of an imageset: that of any of its images.
    CEGUI::Texture* FindImagesetTexture(const std::string& aImageset)
    {
        if (!GUIRunning() || aImageset.empty())
            return nullptr;
        // The slash belongs to the prefix: without it "Icons" would also match "IconsLarge/Sword".
        const CEGUI::String prefix = CEGUI::String(aImageset.c_str()) + "/";
        CEGUI::ImageManager::ImageIterator images = CEGUI::ImageManager::getSingleton().getIterator();
        for (; !images.isAtEnd(); ++images)
        {
            if (images.getCurrentKey().compare(0, prefix.length(), prefix) != 0)
                continue;
            if (const auto* image = dynamic_cast<const CEGUI::BasicImage*>(images.getCurrentValue().first))
                return ImageAccess::texture(*image);
        }
        return nullptr;
    }

    // The material instance behind an imageset's texture: only a texture
    // loaded from a ".material" name has one.
    UMaterialInstanceConstant* FindImagesetMaterial(const std::string& aImageset)
    {
        // The cast of a null pointer is null again, so an unknown imageset and a texture of
        // another class both end in null.
        auto* texture = dynamic_cast<CEGUI::UE3Texture*>(FindImagesetTexture(aImageset));
        return texture != nullptr ? texture->getMaterial() : nullptr;
    }

    FString ConfiguredAddress(const wchar_t* aKey, const wchar_t* aDefault)
    {
        FString value;
        // An empty entry counts as missing, so clearing the key brings the default address back.
        if (GConfig != nullptr && GConfig->GetString(L"ARVGame.ARVWebsites", aKey, value, GEngineIni) &&
            !value.empty())
            return value;
        return aDefault;
    }

    // The bits used below are 1 for Control, 2 for Alt and 4 for Shift.
    bool KeyModifier(std::uint8_t aBit)
    {
        return (KeyMap::GetInstance().getModifiers() & aBit) != 0;
    }

    // Makes a text fit for one log line. Comparing as unsigned char keeps the bytes from 0x80 up,
    // the parts of UTF-8 characters, which as signed char would be negative and count as below
    // 0x20.
    std::string RemoveControls(std::string aText)
    {
        std::replace_if(aText.begin(), aText.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, '?');
        return aText;
    }
}

// Takes no ownership. The host has to be taken out with install(nullptr) before it is destroyed,
// as the functions here would go on using the old pointer.
void ARVScriptUIHost::install(ARVScriptUIHost* aHost)
{
    GHost = aHost;
}

ARVScriptUIHost* ARVScriptUIHost::get()
{
    return GHost;
}

void ScriptedHomeless::GetItemInfo(int aItemId)
{
    auto request = std::make_unique<Event_NetOut_requestItemData>();
    request->setProperty("aItemID", static_cast<std::int32_t>(aItemId));
    Queue(std::move(request));
}

namespace ARVScript
{
    void setWebsiteOpener(WebsiteOpener aOpener)
    {
        // Null brings the default back, so GOpener can be called without a test.
        GOpener = aOpener != nullptr ? aOpener : &SpawnXdgOpen;
    }

    bool isOpenableWebAddress(const std::string& aUrl)
    {
        std::string scheme;
        const auto colon = aUrl.find("://");
        if (colon == std::string::npos)
            return false;
        scheme = aUrl.substr(0, colon);
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
        if (scheme != "http" && scheme != "https")
            return false;
        // A control character or a blank could end the address early in the
        // program that receives it.
        return aUrl.size() > colon + 3 &&
               std::none_of(aUrl.begin(), aUrl.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
    }

    // True when at least one bit of the mask is set, not when all are: value 4 with mask 6 gives
    // true, and a mask of 0 gives false.
    bool isBitSet(int aValue, int aMask)
    {
        return (static_cast<std::uint32_t>(aValue) & static_cast<std::uint32_t>(aMask)) != 0;
    }

    double getSystemTime() { return GCurrentTime; }
    double worldGetDeltaSeconds() { return GWorld != nullptr ? GDeltaTime : 0.0; }
    double getServerTime() { return GWorld != nullptr ? GWorld->GetServerTime() : 0.0; }
    bool isShiftDown() { return KeyModifier(4); }
    bool isControlDown() { return KeyModifier(1); }
    bool isAltDown() { return KeyModifier(2); }

    void reloadUI()
    {
        // Reloads by a change to the state already current; a shortcut for equal states in
        // changeState would make this do nothing.
        if (ARVScriptUIHost* host = ARVScriptUIHost::get())
            host->changeState(host->getState());
    }
    void enterGameState()
    {
        if (ARVScriptUIHost* host = ARVScriptUIHost::get())
            host->enterGameState();
    }
    void enterStartupState()
    {
        if (ARVScriptUIHost* host = ARVScriptUIHost::get())
            host->enterStartupState();
    }

    std::string scriptExec(const std::string& aCode)
    {
        ARVScriptUIHost* host = ARVScriptUIHost::get();
        // Lua text is UTF-8; so is the GUI string's narrow form.
        return host != nullptr ? host->executeString(reinterpret_cast<const CEGUI::utf8*>(aCode.c_str())) : std::string();
    }

    void consoleExec(const std::string& aCommand)
    {
        // The command runs on the player's Actor, so the engine, a first local player and its
        // Actor must exist in turn; otherwise it is dropped without a report.
        ULocalPlayer* player = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
        if (player == nullptr || player->Actor == nullptr)
            return;
        player->Actor->ConsoleCommand(DRX::widen(aCommand), true);
    }

    // Returns the stack index of the pushed value, not a count of results, and pushes nil when no
    // window is found.
    int getWindow(lua_State* aState, const std::string& aName)
    {
        ARVScriptUIHost* host = ARVScriptUIHost::get();
        CEGUI::Window* window = host != nullptr && !aName.empty() ? host->getWindow(aName.c_str()) : nullptr;
        if (window == nullptr)
        {
            lua_pushnil(aState);
            return lua_gettop(aState);
        }
        // The package records each bound class under its run-time name.
        luaL_getmetatable(aState, typeid(*window).name());
        // A class that is not entered, such as one missing from the package's alias table, is
        // pushed as CEGUI::Window: scripts then get the members of a window but not those of the
        // derived class.
        const bool known = lua_istable(aState, -1);
        lua_pop(aState, 1);
        tolua_pushusertype(aState, window, known ? typeid(*window).name() : "CEGUI::Window");
        return lua_gettop(aState);
    }

    void disconnect()
    {
        if (GameProxyPlayer* proxy = GameProxyPlayer::GetInstance())
            proxy->getLogin().disconnect();
    }

    void quit()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        // An entity of type GameAccount leaves with the plain Disconnect event. Everything else,
        // no proxy and no entity included, takes the LogOff with its Disconnect flag set to 1.
        if (proxy != nullptr && dynamic_cast<GameAccount*>(proxy->getEntity()) != nullptr)
            Queue(std::make_unique<Event_NetOut_Disconnect>());
        else
        {
            auto request = std::make_unique<Event_NetOut_LogOff>();
            request->setProperty("Disconnect", static_cast<char>(1));
            Queue(std::move(request));
        }
        if (GEngine != nullptr)
            GEngine->Exec(L"EXIT");
    }

    std::string getAccountName()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? Narrow(proxy->getLogin().getAccountName()) : std::string();
    }

    std::string getServerName()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? Narrow(proxy->getLogin().getSelectedServerName()) : std::string();
    }

    void callForAid(int aRespawnerId)
    {
        auto request = std::make_unique<Event_NetOut_callForAid>();
        request->setProperty("respawnerID", static_cast<std::int32_t>(aRespawnerId));
        Queue(std::move(request));
    }

    void spaceQueuedResponse(int aAccept)
    {
        auto request = std::make_unique<Event_NetOut_onSpaceQueuedResponse>();
        // Whatever is not zero becomes 1, so 5 is sent as 1.
        request->setProperty("aAccept", static_cast<char>(aAccept != 0 ? 1 : 0));
        Queue(std::move(request));
    }

    void spaceQueueReadyResponse(int aAccept)
    {
        auto request = std::make_unique<Event_NetOut_onSpaceQueueReadyResponse>();
        request->setProperty("aAccept", static_cast<char>(aAccept != 0 ? 1 : 0));
        Queue(std::move(request));
    }

    void setRingTransporterDestination(int aRegionId, int aDestinationId)
    {
        auto request = std::make_unique<Event_NetOut_SetRingTransporterDestination>();
        // Properties are addressed by text, and the spelling differs between events (aRegionId
        // here, respawnerID in callForAid), so the compiler does not catch a misspelt name.
        request->setProperty("aRegionId", static_cast<std::int32_t>(aRegionId));
        request->setProperty("aDestinationId", static_cast<std::int32_t>(aDestinationId));
        Queue(std::move(request));
    }

    void dragStarted(CEGUI::Window* aWindow)
    {
        auto* container = dynamic_cast<CEGUI::DragContainer*>(aWindow);
        if (container == nullptr || !GUIRunning())
            return;
        // Plays a left press at the cursor before the drag start. CEGUI's press handler captures
        // the input and takes the grab point from the position, which the drag then uses to place
        // the container.
        CEGUI::MouseEventArgs down(container);
        down.position = container->getGUIContext().getMouseCursor().getPosition();
        down.button = CEGUI::LeftButton;
        down.sysKeys = CEGUI::LeftMouse;
        down.clickCount = 1;
        DragAccess::mouseDown(*container, down);
        CEGUI::WindowEventArgs started(container);
        DragAccess::started(*container, started);
    }

    void dragEnded(CEGUI::Window* aWindow)
    {
        if (aWindow == nullptr)
            return;
        // The end handler runs before releaseInput, since losing the input makes a DragContainer
        // forget its drop target, and the drop on it is reported by this handler. A window of
        // another class just has its input released.
        if (auto* container = dynamic_cast<CEGUI::DragContainer*>(aWindow))
        {
            CEGUI::WindowEventArgs ended(container);
            DragAccess::ended(*container, ended);
        }
        aWindow->releaseInput();
    }

    void dragAborted(CEGUI::Window* aWindow)
    {
        // The end handler is not called here, so the target hears of no drop.
        if (aWindow != nullptr)
            aWindow->releaseInput();
    }

    void dragCustom(int aValue1, int aValue2)
    {
        if (ARVScriptUIHost* host = ARVScriptUIHost::get())
            host->setDragInfo(7, aValue1, aValue2);
    }

    // Returns two values to Lua, the drag type and a table whose fields depend on it. It is a
    // plain Lua C function, so it returns the number of results and checks its own arguments.
    int getDragInfoResults(lua_State* aState)
    {
        tolua_Error error;
        if (!tolua_isnoobj(aState, 1, &error))
        {
            tolua_error(aState, "#ferror in function 'getDragInfo'.", &error);
            return 0;
        }
        lua_newtable(aState);
        ARVScriptUIHost* host = ARVScriptUIHost::get();
        const ARVScriptUIHost::DragInfo drag = host != nullptr ? host->getDragInfo() : ARVScriptUIHost::DragInfo{};
        switch (drag.mType)
        {
        case 1:
        case 4:
            SetInteger(aState, "id", drag.mValue1);
            break;
        case 2:
            // The script's action number is one higher than the stored one: 0 becomes 1.
            SetInteger(aState, "action", static_cast<lua_Integer>(drag.mValue1) + 1);
            break;
        case 3:
        {
            GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
            const InventoryBase* inventory = proxy != nullptr ? proxy->getFeatures().getInventory() : nullptr;
            // mValue1 is the item's id; container and slot are read from the inventory at the time
            // of the call, the quantity from the drag itself. If the item is gone, the table stays
            // empty, but type 3 is still returned.
            if (const InventoryBase::Item* item = inventory != nullptr ? inventory->findItemById(drag.mValue1) : nullptr)
            {
                SetInteger(aState, "container", item->mContainerId);
                SetInteger(aState, "slot", item->mSlotId);
                SetInteger(aState, "quantity", drag.mValue2);
            }
            break;
        }
        case 5:
            SetInteger(aState, "slot", drag.mValue1);
            SetInteger(aState, "quantity", drag.mValue2);
            break;
        case 6:
            SetInteger(aState, "mailId", drag.mValue1);
            break;
        case 7:
            SetInteger(aState, "value1", drag.mValue1);
            SetInteger(aState, "value2", drag.mValue2);
            break;
        default:
            break;
        }
        lua_pushinteger(aState, drag.mType);
        // Moves the type below the table, so that scripts receive the type first.
        lua_insert(aState, -2);
        return 2;
    }

    int withDefaultFlag(lua_State* aState, int aArguments, const char* aName, int (*aFull)(lua_State*))
    {
        // With aArguments 2, a call with two values gets false pushed as the third, and aFull then
        // finds the arguments of the full form on the stack.
        if (lua_gettop(aState) == aArguments)
        {
            lua_pushboolean(aState, 0);
            return aFull(aState);
        }
        // Reached with the flag too when an argument before it is wrong: the
        // check of the extra argument then passes and fills nothing, so the
        // report names the arguments as a whole.
        tolua_Error error;
        // Slot aArguments + 1 is the flag's, so the slot after it is tested. For aArguments 2,
        // four values make the check fail and fill error by itself; three values or one leave it
        // unfilled, and it is set here.
        if (tolua_isnoobj(aState, aArguments + 2, &error))
        {
            error.index = aArguments;
            error.array = 0;
            error.type = "valid arguments";
        }
        // tolua_error leaves by longjmp: no object with a destructor may live here.
        char text[128];
        std::snprintf(text, sizeof text, "#ferror in function '%s'.", aName);
        tolua_error(aState, text, &error);
        return 0;
    }

    int getExternalWindowIDForName(const std::string& aName)
    {
        ARVScriptUIHost* host = ARVScriptUIHost::get();
        return host != nullptr ? host->getExternalWindowIDForName(DRX::widen(aName)) : 0;
    }

    int getImageInfo(lua_State* aState, const std::string& aImage)
    {
        lua_newtable(aState);
        const CEGUI::BasicImage* image = FindImage(aImage);
        CEGUI::Texture* texture = image != nullptr ? ImageAccess::texture(*image) : nullptr;
        if (image == nullptr)
            return lua_gettop(aState);
        const CEGUI::String& name = image->getName();
        // "Icons/Sword" gives the imageset "Icons"; a name without a slash gives an empty one.
        const auto slash = name.find('/');
        const CEGUI::Rectf& area = ImageAccess::area(*image);
        // The engine texture's size, 16 bits; 1024 without one.
        const CEGUI::Sizef size = texture != nullptr ? texture->getSize() : CEGUI::Sizef(1024, 1024);
        SetString(aState, "imageset", slash != CEGUI::String::npos ? name.substr(0, slash).c_str() : "");
        SetInteger(aState, "offsetX", static_cast<lua_Integer>(area.left()));
        SetInteger(aState, "offsetY", static_cast<lua_Integer>(area.top()));
        SetInteger(aState, "atlasX", static_cast<std::uint16_t>(size.d_width));
        SetInteger(aState, "atlasY", static_cast<std::uint16_t>(size.d_height));
        // The edges are subtracted first and the result is cut afterwards: 0.5 to 10.25 gives 9.75
        // and so 9.
        SetInteger(aState, "sizeX", static_cast<lua_Integer>(area.right() - area.left()));
        SetInteger(aState, "sizeY", static_cast<lua_Integer>(area.bottom() - area.top()));
        return lua_gettop(aState);
    }

    void setMaterialScalarProperty(const std::string& aImageset, const std::string& aParameter, float aValue)
    {
        // The material instance belongs to the texture, so images of the same texture share the
        // change. An imageset without a material is left alone.
        if (UMaterialInstanceConstant* material = FindImagesetMaterial(aImageset))
            material->SetScalarParameterValue(FName(DRX::widen(aParameter).c_str()), aValue);
    }

    void setMaterialVectorProperty(const std::string& aImageset, const std::string& aParameter, float aR, float aG,
                                   float aB, float aA)
    {
        if (UMaterialInstanceConstant* material = FindImagesetMaterial(aImageset))
            material->SetVectorParameterValue(FName(DRX::widen(aParameter).c_str()), FLinearColor{aR, aG, aB, aA});
    }

    void setMaterialTextureProperty(const std::string& aImageset, const std::string& aParameter,
                                    const std::string& aImage)
    {
        UMaterialInstanceConstant* material = FindImagesetMaterial(aImageset);
        // Behind this test the image manager can be used directly: FindImagesetMaterial finds a
        // material only while the GUI runs.
        if (material == nullptr)
            return;
        const CEGUI::String name(aImage.c_str());
        const CEGUI::Image* image =
            CEGUI::ImageManager::getSingleton().isDefined(name) ? &CEGUI::ImageManager::getSingleton().get(name) : nullptr;
        const auto* basic = dynamic_cast<const CEGUI::BasicImage*>(image);
        auto* texture = basic != nullptr ? dynamic_cast<CEGUI::UE3Texture*>(ImageAccess::texture(*basic)) : nullptr;
        // An unknown image, or one without an engine texture, passes null as the parameter's value
        // instead of leaving the old texture.
        material->SetTextureParameterValue(FName(DRX::widen(aParameter).c_str()),
                                           texture != nullptr ? texture->getTexture() : nullptr);
    }

    PortraitManager* Portraits()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? proxy->getFeatures().getPortraitManager() : nullptr;
    }

    bool createCharacterPortrait(const std::string& aImageset, const std::string& aParameter, int aUnit, int aStyle,
                                 int aUpdate, float aWidth, float aHeight)
    {
        PortraitManager* portraits = Portraits();
        if (FindImagesetTexture(aImageset) == nullptr || portraits == nullptr)
            return false;
        // aUpdate is a flag: nonzero passes 30, zero passes 0. The request comes before
        // getPortraitTexture, which asks by the same unit and style.
        portraits->requestPortrait(aUnit, aStyle, aUpdate != 0 ? 30.0f : 0.0f, aWidth, aHeight, aImageset, aParameter);
        UTextureRenderTarget2D* target = portraits->getPortraitTexture(aUnit, aStyle);
        if (UMaterialInstanceConstant* material = FindImagesetMaterial(aImageset))
            material->SetTextureParameterValue(FName(DRX::widen(aParameter).c_str()), target);
        else if (auto* texture = dynamic_cast<CEGUI::UE3Texture*>(FindImagesetTexture(aImageset));
                 texture != nullptr && texture->getTexture() == nullptr)
        {
            // An imageset with neither a material nor a picture of its own
            // (a portrait frame) shows the portrait itself.
            texture->setRenderTarget(target);
        }
        // Tells whether the portrait has been drawn yet. False also stands for an unknown imageset
        // or a missing portrait manager.
        return portraits->isPortraitDrawn(aUnit, aStyle);
    }

    void releaseCharacterPortrait(const std::string& aImageset, const std::string& aParameter)
    {
        PortraitManager* portraits = Portraits();
        if (FindImagesetTexture(aImageset) == nullptr || portraits == nullptr)
            return;
        portraits->releasePortrait(aImageset, aParameter);
        // Chooses between material and texture by the same tests as createCharacterPortrait, so
        // that the target is taken away where it was set. The manager is told by imageset and
        // parameter, not by unit and style.
        if (UMaterialInstanceConstant* material = FindImagesetMaterial(aImageset))
            material->SetTextureParameterValue(FName(DRX::widen(aParameter).c_str()), nullptr);
        else if (auto* texture = dynamic_cast<CEGUI::UE3Texture*>(FindImagesetTexture(aImageset));
                 texture != nullptr && texture->getTexture() == nullptr)
            texture->setRenderTarget(nullptr);
    }

    void openWebsite(const std::string& aUrl)
    {
        // Checked before the viewport is touched, so a refused address does not leave full screen.
        // Its control characters are replaced for the log; the later message can print aUrl as it
        // is, having passed the check.
        if (!isOpenableWebAddress(aUrl))
        {
            debugf("Warning", "Web address refused (only http:// and https:// addresses are opened): %s",
                   RemoveControls(aUrl).c_str());
            return;
        }
        // The page opens beside the game, which leaves full screen for it.
        if (FViewport* viewport = FViewport::Get())
            viewport->SetWindowed();
        if (!GOpener(aUrl))
            debugf("Warning", "Web address not opened (xdg-open could not be started): %s", aUrl.c_str());
    }

    void openARVWebsite()
    {
        // A configured address goes through the same check as one from a script, so an entry
        // without http or https is refused.
        openWebsite(Narrow(ConfiguredAddress(L"HomePageURL", L"https://www.example.invalid/")));
    }

    void openManageAccountWebsite()
    {
        openWebsite(Narrow(ConfiguredAddress(L"ManageAccountURL", L"https://account.example.invalid/")));
    }

    int getVersionInfo(lua_State* aState)
    {
        lua_newtable(aState);
        const FileVersionInfo& version = FileVersionInfo::GetInstance().first;
        SetString(aState, "FileVersion", version.fileVersion());
        SetString(aState, "ProductVersion", version.productVersion());
        SetString(aState, "ProductName", Narrow(version.productName()));
        SetString(aState, "OriginalFilename", Narrow(version.originalFilename()));
        return lua_gettop(aState);
    }

    int getModuleNames(lua_State* aState)
    {
        lua_newtable(aState);
        ARVScriptUIHost* host = ARVScriptUIHost::get();
        if (host == nullptr)
            return lua_gettop(aState);
        int index = 0;
        for (const std::wstring& name : host->getModuleNames())
        {
            const std::string text = Narrow(name);
            lua_pushlstring(aState, text.data(), text.size());
            // The first key is 1, as Lua's lists and the # operator expect.
            lua_rawseti(aState, -2, ++index);
        }
        return lua_gettop(aState);
    }

    int getModuleInfo(lua_State* aState, const std::string& aName)
    {
        lua_newtable(aState);
        ARVScriptUIHost* host = ARVScriptUIHost::get();
        ARVScriptUIHost::ModuleInfo info;
        // The fields are read only after getModuleInfo has answered true; otherwise the table
        // stays empty.
        if (host != nullptr && host->getModuleInfo(DRX::widen(aName), info))
        {
            SetString(aState, "description", Narrow(info.mDescription));
            SetInteger(aState, "version", info.mVersion);
            SetInteger(aState, "layoutVersion", info.mLayoutVersion);
        }
        return lua_gettop(aState);
    }

    std::string getModuleMetadata(const std::string& aModule, const std::string& aKey)
    {
        ARVScriptUIHost* host = ARVScriptUIHost::get();
        return host != nullptr ? Narrow(host->getModuleMetadata(DRX::widen(aModule), DRX::widen(aKey)))
                               : std::string();
    }

    int getModuleSystemVersion() { return 1; }
    int getModuleSystemOldestVersion() { return 0; }

    CEGUI::Vector2f worldToPixel(ScriptedView* aView, const FVector& aPosition, bool& aInFront)
    {
        // Set first so that each early return leaves it false; the (0, 0) returned then is no
        // position.
        aInFront = false;
        if (aView == nullptr || aView->mView == nullptr)
        {
            FailAssert("NULL != mView", __FILE__, __LINE__);
            return CEGUI::Vector2f(0, 0);
        }
        const FSceneView& view = *aView->mView;
        const FClipPosition clip = view.Project(aPosition);
        // A W of 0 or less means that the point lies in or behind the camera's plane. Dividing by
        // it would fail at 0 and mirror the point below 0.
        if (clip.W <= 0.0f)
            return CEGUI::Vector2f(0, 0);
        // Says that the point is before the camera, not that it is on the screen: coordinates
        // outside the viewport are returned as they are.
        aInFront = true;
        // Clip coordinates divided by W run from -1 to 1 over the view. With a view of 1920 by
        // 1080 at origin 0, X/W = 0 gives x 960 and X/W = 1 gives 1920; Y/W = 1 gives y 0, since
        // clip Y points up and pixel rows count down.
        const float x = view.GetViewOriginX() + (clip.X / clip.W + 1.0f) * 0.5f * view.GetViewSizeX();
        const float y = view.GetViewOriginY() + (0.5f - (clip.Y / clip.W) * 0.5f) * view.GetViewSizeY();
        // Where the interface places a window over it: the viewport's pixel
        // through the interface's scale.
        const CEGUI::Vector2f scale = CEGUI::UE3Renderer::currentInterfaceScale();
        return CEGUI::Vector2f(x / scale.d_x, y / scale.d_y);
    }

    bool readImagePixels(const std::string& aImage, ImagePixels& aOut)
    {
        const CEGUI::BasicImage* image = FindImage(aImage);
        const auto* texture = image != nullptr ? dynamic_cast<CEGUI::UE3Texture*>(ImageAccess::texture(*image)) : nullptr;
        const UTexture2D* engineTexture = texture != nullptr ? texture->getTexture() : nullptr;
        if (engineTexture == nullptr)
            return false;
        const std::vector<std::uint8_t>& pixels = engineTexture->GetPixels();
        const std::int32_t sizeX = engineTexture->GetSizeX();
        const std::int32_t sizeY = engineTexture->GetSizeY();
        // The whole texture needs four bytes per pixel: 64 by 32 takes 8192. A shorter buffer is
        // refused, as the copy below would read past its end. The cast comes first so that the
        // product is formed in size_t.
        if (sizeX <= 0 || sizeY <= 0 || pixels.size() < static_cast<std::size_t>(sizeX) * sizeY * 4)
            return false;
        const CEGUI::Rectf& area = ImageAccess::area(*image);
        // The area clipped to the texture.
        const auto left = std::clamp(static_cast<std::int32_t>(area.left()), 0, sizeX);
        const auto top = std::clamp(static_cast<std::int32_t>(area.top()), 0, sizeY);
        // Right and bottom are clamped from left and top, not from 0, so width and height cannot
        // be negative. An area from -3 to 20 on a texture 16 wide becomes 0 to 16.
        const auto right = std::clamp(static_cast<std::int32_t>(area.right()), left, sizeX);
        const auto bottom = std::clamp(static_cast<std::int32_t>(area.bottom()), top, sizeY);
        // An area beyond the texture shrinks to nothing. Up to here aOut is untouched, so a false
        // answer leaves it as it was.
        if (right == left || bottom == top)
            return false;
        aOut.mWidth = right - left;
        aOut.mHeight = bottom - top;
        aOut.mPixels.resize(static_cast<std::size_t>(aOut.mWidth) * aOut.mHeight * 4);
        for (std::int32_t row = 0; row < aOut.mHeight; ++row)
        {
            // Copies row by row, since the texture's rows are sizeX wide and those of the result
            // mWidth. With sizeX 16, top 2 and left 4 the first row starts at byte (2 * 16 + 4) *
            // 4 = 144.
            const auto from = pixels.begin() + ((static_cast<std::ptrdiff_t>(top + row) * sizeX + left) * 4);
            std::copy(from, from + aOut.mWidth * 4, aOut.mPixels.begin() + static_cast<std::ptrdiff_t>(row) * aOut.mWidth * 4);
        }
        // The rendered offset shifts the image away from the point it is drawn at, so the hot
        // point is its negative: an offset of -5 gives 5.
        aOut.mHotX = static_cast<std::int32_t>(-image->getRenderedOffset().d_x);
        aOut.mHotY = static_cast<std::int32_t>(-image->getRenderedOffset().d_y);
        return true;
    }

    UMaterialInstanceConstant* findImagesetMaterial(const std::string& aImageset)
    {
        return FindImagesetMaterial(aImageset);
    }
}
