/*
 * Runs the interface's external windows, each known by a number, and the Flash movies that play in
 * some of them. Names become ids, ids lead to modules, and drawing and input calls go by id to the
 * module, which passes them to its movie. In the other direction movies call Callback, which turns
 * their commands into hub events or into calls on the game host. The manager owns the engine and
 * the modules, and its shutdown must destroy the modules while the engine still exists. The set of
 * shipped movies decides which movies may fire game events or play sounds.
 */
#include "ui/ExternalWindowManager.h"

#include "common/DRXFileSystem.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "events/UIChatEvents.h"
#include "events/UIMinigameEvents.h"
#include "events/UITravelEvents.h"
#include "events/WorldEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnLog.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{
    constexpr std::int32_t ArcwayEventBase = 6100;

    std::uint64_t TickCount()
    {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    // The argument's fields, split at spaces and commas.
    std::vector<std::string> Fields(const std::string& aArgument)
    {
        std::vector<std::string> fields;
        std::size_t start = 0;
        while ((start = aArgument.find_first_not_of(" ,", start)) != std::string::npos)
        {
            // For the last field end is npos: substr takes the rest and the next search ends the
            // loop. Runs of separators yield no empty fields, so "3, 7,,12" gives 3, 7 and 12.
            const std::size_t end = aArgument.find_first_of(" ,", start);
            fields.push_back(aArgument.substr(start, end - start));
            start = end;
        }
        return fields;
    }

    // The leading decimal digits (with a sign) of aText; 0 when none, and
    // clamped to the range of the type.
    std::int32_t LeadingInteger(const std::string& aText)
    {
        // strtoll stops at the first character that is no digit and saturates on overflow, so
        // "12abc" gives 12 and "99999999999" is clamped to 2147483647.
        const long long value = std::strtoll(aText.c_str(), nullptr, 10);
        return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    }

    // A movie's sound handle: an unsigned decimal, 0 when none, clamped.
    std::uint32_t SoundHandle(const std::string& aText)
    {
        // Read as a signed 64-bit value first, so that a negative number becomes 0 instead of
        // wrapping to a large handle; "5000000000" becomes 4294967295.
        const long long value = std::strtoll(aText.c_str(), nullptr, 10);
        return static_cast<std::uint32_t>(std::clamp<long long>(value, 0, UINT32_MAX));
    }
}

// --- FlashExternalWindowModule ----------------------------------------------

FlashExternalWindowModule::FlashExternalWindowModule(int aId, std::wstring aName)
    : ExternalWindowModule(std::move(aName), aId), mManager(ARVExternalWindowManager::GetInstance())
{
    // Maps scan codes to the virtual key codes handed to the movie. Zero is listed here (11 to 48)
    // because the digit loop's formula would give it scan code 1, which is taken.
    mKeys = {{1, 27},   {12, 189}, {13, 187}, {14, 8},   {15, 9},   {26, 219}, {27, 221}, {28, 13},  {29, 17},
             {39, 186}, {42, 16},  {43, 220}, {51, 188}, {52, 190}, {53, 191}, {54, 16},  {56, 18},  {57, 32},
             {58, 20},  {71, 103}, {72, 104}, {73, 105}, {75, 100}, {76, 101}, {77, 102}, {79, 97},  {80, 98},
             {81, 99},  {82, 96},  {200, 38}, {203, 37}, {205, 39}, {208, 40}, {11, 48}};
    for (std::uint32_t digit = 1; digit <= 9; ++digit)
        mKeys[1 + digit] = 48 + digit;
    static constexpr const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBN"};
    static constexpr std::uint32_t firsts[] = {16, 30, 44};
    // The letters of a row have consecutive scan codes from the row's first, and their virtual
    // keys are the capital letters' own codes: 16 gives Q (81), 17 gives W (87).
    for (int row = 0; row < 3; ++row)
        for (std::size_t key = 0; rows[row][key] != '\0'; ++key)
            mKeys[firsts[row] + static_cast<std::uint32_t>(key)] = static_cast<std::uint32_t>(rows[row][key]);
}

FlashExternalWindowModule::~FlashExternalWindowModule()
{
    closeMovie();
}

std::uint32_t FlashExternalWindowModule::virtualKeyOf(std::uint32_t aScanCode) const
{
    // A scan code absent from the table yields 32, the value the table holds for scan code 57, so
    // the movie still gets a key event.
    const auto found = mKeys.find(aScanCode);
    return found != mKeys.end() ? found->second : 32;
}

void FlashExternalWindowModule::closeMovie()
{
    if (mMovie == nullptr)
        return;
    ARVExternalWindowManager& manager = mManager;
    // isShippedMovie compares bare pointers, so the entry goes before the engine closes the movie;
    // a stale one could match a later movie at the same address.
    manager.removeShippedMovie(mMovie);
    if (GFxEngine* flash = manager.getFlashEngine())
        flash->CloseMovie(mMovie);
    mMovie = nullptr;
}

void FlashExternalWindowModule::loadMovie(const std::string& aName)
{
    // The old movie is closed first, so a name that is refused or fails to open leaves the window
    // without a movie.
    closeMovie();
    ARVExternalWindowManager& manager = mManager;
    GFxEngine* flash = manager.getFlashEngine();
    if (flash == nullptr)
        return;
    const std::string path = manager.movieFilePath(aName);
    if (path.empty())
        return;
    mMovie = flash->OpenMovie(path, true, true);
    if (mMovie != nullptr)
        manager.addShippedMovie(mMovie);
}

void FlashExternalWindowModule::render(float aX, float aY, float aWidth, float aHeight)
{
    GFxEngine* flash = mManager.getFlashEngine();
    if (flash != nullptr && mMovie != nullptr)
        flash->DrawMovie(mMovie, aX, aY, aWidth, aHeight);
}

void FlashExternalWindowModule::onMouseMove(float aX, float aY)
{
    if (mManager.getFlashEngine() == nullptr || mMovie == nullptr)
        return;
    const GFxViewport viewport = mMovie->GetViewport();
    // The position comes as a fraction and is scaled to the movie's viewport: 0.5 across a width
    // of 800 gives 400. It is kept because sendMouseButton reuses it as the place of the click.
    mMouseX = static_cast<std::int32_t>(aX * static_cast<float>(viewport.Width));
    mMouseY = static_cast<std::int32_t>(aY * static_cast<float>(viewport.Height));
    mMovie->HandleEvent({GFxEvent::MouseMove, mMouseX, mMouseY, 0, 0});
}

void FlashExternalWindowModule::sendMouseButton(GFxEvent::EType aType, const CEGUI::MouseEventArgs& aEvent)
{
    if (mManager.getFlashEngine() == nullptr || mMovie == nullptr)
        return;
    mMovie->HandleEvent({aType, mMouseX, mMouseY, aEvent.button == CEGUI::RightButton ? 1 : 0, 0});
}

void FlashExternalWindowModule::onMouseButtonDown(const CEGUI::MouseEventArgs& aEvent)
{
    sendMouseButton(GFxEvent::MouseDown, aEvent);
}

void FlashExternalWindowModule::onMouseButtonUp(const CEGUI::MouseEventArgs& aEvent)
{
    sendMouseButton(GFxEvent::MouseUp, aEvent);
}

// Does nothing: the manager's onFrameStart advances the engine once for each frame event,
// whichever windows are ticked.
void FlashExternalWindowModule::tick(const CEGUI::EventArgs&)
{
}

void FlashExternalWindowModule::onCharacter(const CEGUI::KeyEventArgs& aEvent)
{
    if (mManager.getFlashEngine() != nullptr && mMovie != nullptr)
        mMovie->HandleEvent({GFxEvent::Char, 0, 0, 0, static_cast<std::uint32_t>(aEvent.codepoint)});
}

void FlashExternalWindowModule::onKeyDown(const CEGUI::KeyEventArgs& aEvent)
{
    if (mManager.getFlashEngine() != nullptr && mMovie != nullptr)
        mMovie->HandleEvent({GFxEvent::KeyDown, 0, 0, 0, virtualKeyOf(static_cast<std::uint32_t>(aEvent.scancode))});
}

void FlashExternalWindowModule::onKeyUp(const CEGUI::KeyEventArgs& aEvent)
{
    if (mManager.getFlashEngine() != nullptr && mMovie != nullptr)
        mMovie->HandleEvent({GFxEvent::KeyUp, 0, 0, 0, virtualKeyOf(static_cast<std::uint32_t>(aEvent.scancode))});
}

// --- ARVExternalWindowManager -----------------------------------------------

ARVExternalWindowManager& ARVExternalWindowManager::GetInstance()
{
    static ARVExternalWindowManager manager;
    return manager;
}

ARVExternalWindowManager::ARVExternalWindowManager()
{
    initialise();
}

ARVExternalWindowManager::~ARVExternalWindowManager()
{
    if (mInitialised)
        shutdown();
}

void ARVExternalWindowManager::initialise()
{
    if (mInitialised)
        return;
    // Guards against a second engine and a second connection of onFrameStart; shutdown clears it,
    // after which initialise can build both again.
    mInitialised = true;
    mFlash = std::make_unique<GFxEngine>();
    mFlash->SetCommandHandler(this);
    ARVEventManager::GetInstance().Connect(this, &ARVExternalWindowManager::onFrameStart);
}

void ARVExternalWindowManager::shutdown()
{
    if (!mInitialised)
        return;
    mInitialised = false;
    ARVEventManager::GetInstance().Disconnect(this, &ARVExternalWindowManager::onFrameStart);
    // Modules close their movies on the engine, which goes last.
    mModules.clear();
    // Ids are forgotten but mNextId goes on counting, so a name asked for again gets a new number,
    // not an old one that now means another window.
    mWindowIds.clear();
    mShippedMovies.clear();
    mSoundHandles.clear();
    mFlash.reset();
}

void ARVExternalWindowManager::setEnabled(bool aEnabled)
{
    if (!aEnabled)
        shutdown();
    if (mFlash != nullptr)
        mFlash->SetEnabled(aEnabled);
}

std::string ARVExternalWindowManager::movieFilePath(const std::string& aName) const
{
    // The name is tested before it is joined to the folder; an empty result tells the caller of a
    // refusal, and the reason is in the log.
    if (const char* problem = DRX::pathComponentProblem(aName))
    {
        debugf("Warning", "Flash movie \"%s\" refused: %s", aName.c_str(), problem);
        return {};
    }
    if (mMovieFolder.empty())
    {
        debugf("Warning", "Flash movie \"%s\" not opened: no movie folder", aName.c_str());
        return {};
    }
    std::string path = DRX::joinPath(mMovieFolder, aName);
    if (const std::string problem = appLinkProblem(path, mMovieFolder); !problem.empty())
    {
        debugf("Warning", "Flash movie \"%s\" refused: %s", aName.c_str(), problem.c_str());
        return {};
    }
    return path;
}

bool ARVExternalWindowManager::isShippedMovie(const GFxMovieView* aMovie) const
{
    return aMovie != nullptr && mShippedMovies.count(aMovie) != 0;
}

int ARVExternalWindowManager::getExternalWindowIDForName(const std::wstring& aName)
{
    if (const auto found = mWindowIds.find(aName); found != mWindowIds.end())
        return found->second;
    // Every new name gets an id, even one with no module behind it; calls with such an id do
    // nothing until registerModule supplies one.
    const int id = mNextId++;
    mWindowIds.emplace(aName, id);
    if (aName == L"Minigame")
    {
        auto module = std::make_unique<FlashExternalWindowModule>(id, aName);
        // The window starts on the content's movie of its name, when there
        // is one; a feature may load another.
        const std::string movie = DRX::narrow(aName) + ".arvmovie";
        if (!mMovieFolder.empty() && std::filesystem::is_regular_file(DRX::joinPath(mMovieFolder, movie)))
            module->loadMovie(movie);
        mModules[id] = std::move(module);
    }
    return id;
}

ExternalWindowModule* ARVExternalWindowManager::findModule(const std::wstring& aName) const
{
    const auto found = mWindowIds.find(aName);
    return found != mWindowIds.end() ? findModuleById(found->second) : nullptr;
}

ExternalWindowModule* ARVExternalWindowManager::findModuleById(int aId) const
{
    const auto found = mModules.find(aId);
    return found != mModules.end() ? found->second.get() : nullptr;
}

void ARVExternalWindowManager::registerModule(int aId, std::unique_ptr<ExternalWindowModule> aModule)
{
    if (aModule != nullptr)
        mModules.try_emplace(aId, std::move(aModule));
}

void ARVExternalWindowManager::onFrameStart(const Event_Sys_FrameStart* aEvent, void*)
{
    if (mFlash != nullptr && aEvent != nullptr)
        mFlash->Advance(aEvent->mDeltaTime);
    const std::uint64_t now = TickCount();
    // Pruning waits for the interval, so dead entries may stay a while, which is why liveSound
    // checks for itself.
    if (now >= mNextPruneTime)
    {
        mNextPruneTime = now + PruneIntervalMs;
        pruneSoundHandles();
    }
}

// Asked for the commands that act on the game host; window, text and arcway commands emit their
// events without it. A null movie is never in the set and is refused.
bool ARVExternalWindowManager::mayReachGame(const GFxMovieView* aMovie, const char* aCommand) const
{
    if (isShippedMovie(aMovie))
        return true;
    debugf("Warning", "Flash command \"%s\" refused: the movie %s is not one of the game's", aCommand,
           aMovie != nullptr ? aMovie->GetPath().c_str() : "(none)");
    return false;
}

void ARVExternalWindowManager::Callback(GFxMovieView* aMovie, const char* aCommand, const char* aArgument)
{
    if (aCommand == nullptr)
        return;
    const std::string command(aCommand);
    const std::string argument(aArgument != nullptr ? aArgument : "");
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    if (command == "openwindow" || command == "closewindow")
    {
        // The keypad's movie opens and closes the keypad window, any other
        // movie the minigame window.
        const auto* keypad = dynamic_cast<const FlashExternalWindowModule*>(findModule(L"RKP"));
        // The test for a null movie matters: a keypad window with no movie open would otherwise
        // match a call that came with none.
        if (aMovie != nullptr && keypad != nullptr && keypad->getMovie() == aMovie)
        {
            auto* event = new Event_UI_RKPVisibility;
            event->mVisible = command == "openwindow";
            hub.Emit(event);
        }
        else
        {
            auto* event = new Event_UI_MinigameVisibility;
            event->mVisible = command == "openwindow";
            hub.Emit(event);
        }
    }
    else if (command == "displaytext")
    {
        auto* event = new Event_UI_MinigameText;
        event->mText = argument;
        // A text that is not UTF-8 would show as a run of replacement
        // characters, or not at all: the player is told it was refused.
        if (appToUTF8(appFromUTF8(argument)) != argument)
        {
            // Bytes that are not UTF-8 change on the way to the wide form and back, which is what
            // the comparison detects. The logged excerpt takes the same way, so the log line stays
            // valid text.
            debugf("Warning", "Flash command displaytext refused: its text of %zu bytes is not UTF-8 (\"%s\")",
                   argument.size(), appToUTF8(appFromUTF8(appLogQuote(argument, 64))).c_str());
            event->mText = "The minigame's text cannot be shown: it is not UTF-8 text.";
        }
        hub.Emit(event);
    }
    else if (command == "dialArcwayAddress")
    {
        auto* event = new Event_World_DialArcwayAddress;
        const std::vector<std::string> fields = Fields(argument);
        // Fields past the seventh are dropped and glyphs without a field keep the event's initial
        // value: "3 14 22" sets the first three. A field that is no number counts as 0.
        for (std::size_t glyph = 0; glyph < 7 && glyph < fields.size(); ++glyph)
            event->mGlyphs[glyph] = LeadingInteger(fields[glyph]);
        hub.Emit(event);
    }
    else if (command == "runArcwayEvent")
    {
        auto* event = new Event_World_ArcwayEvent;
        // Summed in 64 bits, as an argument of 2147483647 plus the base would overflow 32; the
        // clamp then brings 2147489747 back to 2147483647. An argument of 5 gives 6105.
        const std::int64_t code = static_cast<std::int64_t>(LeadingInteger(argument)) + ArcwayEventBase;
        event->mEventCode = static_cast<std::int32_t>(std::clamp<std::int64_t>(code, INT32_MIN, INT32_MAX));
        hub.Emit(event);
    }
    else if (command == "runKismetEvent")
    {
        // mayReachGame comes first so that a refused movie is logged even when no game host is
        // set.
        if (mayReachGame(aMovie, aCommand) && mGameHost != nullptr)
            mGameHost->fireConsoleEvent(argument);
    }
    else if (command == "playsound" || command == "playsoundhandle" || command == "stopsoundhandle" ||
             command == "keyoffsoundhandle" || command == "updatesoundhandle")
    {
        if (mayReachGame(aMovie, aCommand) && mGameHost != nullptr)
            runSoundCommand(command, argument);
    }
}

ExternalWindowGameHost::Sound* ARVExternalWindowManager::liveSound(const std::string& aHandle) const
{
    const auto found = mSoundHandles.find(SoundHandle(aHandle));
    // The caller must have checked mGameHost. An ended sound may still be listed until the next
    // pruning, so the host is asked before the pointer is handed out.
    if (found == mSoundHandles.end() || !mGameHost->isSoundAlive(found->second))
        return nullptr;
    return found->second;
}

void ARVExternalWindowManager::runSoundCommand(const std::string& aCommand, const std::string& aArgument)
{
    // The split serves the commands with a handle; playsound passes its argument unsplit, so an
    // event name with spaces or commas stays whole.
    const std::vector<std::string> fields = Fields(aArgument);
    if (aCommand == "playsound")
    {
        // The whole argument names the event.
        mGameHost->playSound(aArgument);
        return;
    }
    if (fields.empty())
        return;
    if (aCommand == "playsoundhandle")
    {
        if (fields.size() < 2)
            return;
        // The movie chooses the handle. One already in use is pointed at the new sound, without
        // the earlier one being stopped here; when playSound returns null, the old entry stays.
        if (ExternalWindowGameHost::Sound* sound = mGameHost->playSound(fields[1]))
            mSoundHandles[SoundHandle(fields[0])] = sound;
        return;
    }
    ExternalWindowGameHost::Sound* sound = liveSound(fields[0]);
    if (sound == nullptr)
        return;
    // A command with too few fields falls through without effect. For updatesoundhandle, "7 volume
    // 0.5" passes volume and 0.5 for the sound of handle 7, and a missing third field counts as 0.
    if (aCommand == "stopsoundhandle")
        mGameHost->stopSound(*sound);
    else if (aCommand == "keyoffsoundhandle" && fields.size() >= 2)
        mGameHost->keyOffSound(*sound, fields[1]);
    else if (aCommand == "updatesoundhandle" && fields.size() >= 2)
        mGameHost->updateSound(*sound, fields[1], fields.size() >= 3 ? std::strtof(fields[2].c_str(), nullptr) : 0.0f);
}

void ARVExternalWindowManager::pruneSoundHandles()
{
    std::erase_if(mSoundHandles, [this](const auto& aEntry)
                  { return mGameHost == nullptr || !mGameHost->isSoundAlive(aEntry.second); });
}

bool ARVExternalWindowManager::renderExternalWindow(int aId, float aX, float aY, float aWidth, float aHeight)
{
    ExternalWindowModule* module = findModuleById(aId);
    if (module == nullptr)
        return false;
    module->render(aX, aY, aWidth, aHeight);
    // True means a module exists for the id, not that anything was drawn: a module without a movie
    // draws nothing.
    return true;
}

// This and the input handlers below drop events for an id that has no module.
void ARVExternalWindowManager::onMouseButtonDown(int aId, const CEGUI::MouseEventArgs& aEvent)
{
    if (ExternalWindowModule* module = findModuleById(aId))
        module->onMouseButtonDown(aEvent);
}

void ARVExternalWindowManager::onMouseButtonUp(int aId, const CEGUI::MouseEventArgs& aEvent)
{
    if (ExternalWindowModule* module = findModuleById(aId))
        module->onMouseButtonUp(aEvent);
}

void ARVExternalWindowManager::onMouseMove(int aId, float aX, float aY)
{
    if (ExternalWindowModule* module = findModuleById(aId))
        module->onMouseMove(aX, aY);
}

void ARVExternalWindowManager::tick(int aId, const CEGUI::EventArgs& aEvent)
{
    if (ExternalWindowModule* module = findModuleById(aId))
        module->tick(aEvent);
}

void ARVExternalWindowManager::onCharacter(int aId, const CEGUI::KeyEventArgs& aEvent)
{
    if (ExternalWindowModule* module = findModuleById(aId))
        module->onCharacter(aEvent);
}

void ARVExternalWindowManager::onKeyDown(int aId, const CEGUI::KeyEventArgs& aEvent)
{
    if (ExternalWindowModule* module = findModuleById(aId))
        module->onKeyDown(aEvent);
}

void ARVExternalWindowManager::onKeyUp(int aId, const CEGUI::KeyEventArgs& aEvent)
{
    if (ExternalWindowModule* module = findModuleById(aId))
        module->onKeyUp(aEvent);
}
