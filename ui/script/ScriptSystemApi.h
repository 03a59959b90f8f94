// Script functions with which the interface looks after itself: debug
// output and small utilities, clocks and modifier keys, the interface state
// and script and console execution, leaving the game, window lookup and
// drag-and-drop, images, materials and portraits, web pages, the program's
// version and the interface modules, and a few single server requests.
//
// What they need of the interface manager (a higher target) goes through
// ARVScriptUIHost, which the manager installs while it lives; without one
// they answer their neutral result. Game thread only, inside a Lua call.
#pragma once

#include <CEGUI/String.h>

#include <cstdint>
#include <string>
#include <vector>

#include <CEGUI/Vector.h>

struct lua_State;
struct FVector;
class ScriptedView;

namespace CEGUI
{
    class Window;
}

class ARVScriptUIHost
{
public:
    // The item being dragged: a UIDragType code and two values.
    struct DragInfo
    {
        std::int32_t mType = 0;
        std::int32_t mValue1 = 0;
        std::int32_t mValue2 = 0;
    };
    struct ModuleInfo
    {
        std::wstring mDescription;
        int mVersion = 0;
        int mLayoutVersion = 0;
    };

    // The host stays the caller's; null removes it.
    static void install(ARVScriptUIHost* aHost);
    static ARVScriptUIHost* get();

    virtual int getState() const = 0;
    virtual void changeState(int aState) = 0;
    virtual void enterStartupState() = 0;
    virtual void enterGameState() = 0;
    virtual std::string executeString(const CEGUI::String& aSource) = 0;
    virtual CEGUI::Window* getWindow(const CEGUI::String& aName) const = 0;
    virtual void setDragInfo(std::int32_t aType, std::int32_t aValue1, std::int32_t aValue2) = 0;
    virtual DragInfo getDragInfo() const = 0;
    virtual std::vector<std::wstring> getModuleNames() const = 0;
    virtual bool getModuleInfo(const std::wstring& aName, ModuleInfo& aInfo) const = 0;
    virtual std::wstring getModuleMetadata(const std::wstring& aName, const std::wstring& aKey) const = 0;
    virtual int getExternalWindowIDForName(const std::wstring& aName) = 0;
    // The stage of an external window's movie: the movie's variable aName
    // (empty without a movie), and a command sent as the movie sends it
    // (false without a movie).
    virtual std::string getMovieVariable(const std::wstring& aWindow, const std::string& aName) const
    {
        (void)aWindow, (void)aName;
        return {};
    }
    virtual bool sendMovieCommand(const std::wstring& aWindow, const std::string& aCommand, const std::string& aArgument)
    {
        (void)aWindow, (void)aCommand, (void)aArgument;
        return false;
    }

protected:
    ~ARVScriptUIHost() = default;
};

// Script object "Debug": each returns its text and writes nothing.
class ScriptedDebug
{
public:
    static void log(std::string& aText) { (void)aText; }
    static void warn(std::string& aText) { (void)aText; }
    static void error(std::string& aText) { (void)aText; }
};

// Script object "ARVHomeless" (the script face of the holder of that name).
class ScriptedHomeless
{
public:
    // Asks the server for the item's data ("aItemID").
    static void GetItemInfo(int aItemId);
};

class UMaterialInstanceConstant;

namespace ARVScript
{
    // How a web address is opened: the program's default runs xdg-open with
    // the address as its one argument (no shell); a test puts a recorder in
    // place. Returns whether the opener could be started.
    using WebsiteOpener = bool (*)(const std::string& aUrl);
    void setWebsiteOpener(WebsiteOpener aOpener);
    // True for an http:// or https:// address without control characters:
    // the only addresses opened.
    bool isOpenableWebAddress(const std::string& aUrl);
    // The material instance behind a GUI imageset's texture; null when the
    // imageset is unknown or its texture was not loaded from a material.
    UMaterialInstanceConstant* findImagesetMaterial(const std::string& aImageset);

    // A GUI image's pixels ("X/Y" or "set:X image:Y"): RGBA8 of its area in
    // its texture, top row first, and its hot spot (the negated rendered
    // offset). False when the image is unknown, empty, or its texture keeps
    // no pixels.
    struct ImagePixels
    {
        std::vector<std::uint8_t> mPixels;
        std::int32_t mWidth = 0;
        std::int32_t mHeight = 0;
        std::int32_t mHotX = 0;
        std::int32_t mHotY = 0;
    };
    bool readImagePixels(const std::string& aImage, ImagePixels& aOut);

    bool isBitSet(int aValue, int aMask);
    double getSystemTime();
    double worldGetDeltaSeconds();
    double getServerTime();
    bool isShiftDown();
    bool isControlDown();
    bool isAltDown();

    void reloadUI();
    void enterGameState();
    void enterStartupState();
    std::string scriptExec(const std::string& aCode);
    void consoleExec(const std::string& aCommand);
    // Pushes the window (under its run-time class) or nil; returns its index.
    int getWindow(lua_State* aState, const std::string& aName);

    void disconnect();
    void quit();
    std::string getAccountName();
    std::string getServerName();

    void callForAid(int aRespawnerId);
    void spaceQueuedResponse(int aAccept);
    void spaceQueueReadyResponse(int aAccept);
    void setRingTransporterDestination(int aRegionId, int aDestinationId);

    void dragStarted(CEGUI::Window* aWindow);
    void dragEnded(CEGUI::Window* aWindow);
    void dragAborted(CEGUI::Window* aWindow);
    void dragCustom(int aValue1, int aValue2);
    // getDragInfo(): checks that no argument came, then returns the drag
    // type and the table (two results).
    int getDragInfoResults(lua_State* aState);

    int getExternalWindowIDForName(const std::string& aName);
    int getImageInfo(lua_State* aState, const std::string& aImage);
    void setMaterialScalarProperty(const std::string& aImageset, const std::string& aParameter, float aValue);
    void setMaterialVectorProperty(const std::string& aImageset, const std::string& aParameter, float aR, float aG,
                                   float aB, float aA);
    void setMaterialTextureProperty(const std::string& aImageset, const std::string& aParameter,
                                    const std::string& aImage);
    // True when the portrait shows something (PortraitManager::isPortraitDrawn):
    // the interface hides one with nothing to show.
    bool createCharacterPortrait(const std::string& aImageset, const std::string& aParameter, int aUnit, int aStyle,
                                 int aUpdate, float aWidth, float aHeight);
    void releaseCharacterPortrait(const std::string& aImageset, const std::string& aParameter);

    void openARVWebsite();
    void openManageAccountWebsite();
    void openWebsite(const std::string& aUrl);

    int getVersionInfo(lua_State* aState);
    int getModuleNames(lua_State* aState);
    int getModuleInfo(lua_State* aState, const std::string& aName);
    std::string getModuleMetadata(const std::string& aModule, const std::string& aKey);
    int getModuleSystemVersion();
    int getModuleSystemOldestVersion();

    // View:worldToPixel: the pixel of aPosition in the view's frame, in GUI
    // coordinates (divided by the interface's scale), and whether it lies
    // in front of the camera ((0, 0) and false behind it).
    CEGUI::Vector2f worldToPixel(ScriptedView* aView, const FVector& aPosition, bool& aInFront);
    // The wrapper of a method whose last argument is an optional in/out
    // flag: with aArguments arguments given, pushes false for it and calls
    // aFull (so both results come back); anything else is the method's
    // argument error.
    int withDefaultFlag(lua_State* aState, int aArguments, const char* aName, int (*aFull)(lua_State*));
}
