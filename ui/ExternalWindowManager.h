// Windows of the interface that show another engine's content, today Flash
// movies: ARVExternalWindowManager gives each external window name a numeric
// id, keeps one module per id that draws the window's area (the GUI
// renderer asks it) and takes the window's input, owns the Flash engine and
// answers the commands movies send to the game.
//
// Movies are opened by name from the movie folder of the content (a name is
// one path component: no separators, no "..", no control characters; a
// refused name is logged and opens nothing). Only movies opened that way
// may run level-script events or sounds.
//
// Main thread only: movie commands arrive during the Flash engine's advance
// at frame start or during input.
#pragma once

#include "platform/flash/GFxPlayer.h"
#include "ui/render/UE3Renderer.h"
#include "ui/script/ScriptTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace CEGUI
{
    class EventArgs;
    class KeyEventArgs;
    class MouseEventArgs;
}
struct Event_Sys_FrameStart;

// What movies reach in the world: the level script's console events and the
// sounds the world owns. The world layer installs the program's host; a
// sound is an opaque token the host made, which the manager keeps under the
// movie's handle and only ever hands back. Main thread only.
class ExternalWindowGameHost
{
public:
    struct Sound;
    virtual ~ExternalWindowGameHost() = default;
    // Activates the current map's console events of that name.
    virtual void fireConsoleEvent(const std::string& aName) = 0;
    // A sound event started for the world, destroying itself when it ends;
    // null when none started (no audio device, unknown event).
    virtual Sound* playSound(const std::string& aEventName) = 0;
    // Whether the audio device still holds the sound. A token that was
    // destroyed is only compared, never followed.
    virtual bool isSoundAlive(const Sound* aSound) const = 0;
    // Only for a sound that is alive.
    virtual void stopSound(Sound& aSound) = 0;
    virtual void keyOffSound(Sound& aSound, const std::string& aParameter) = 0;
    virtual void updateSound(Sound& aSound, const std::string& aParameter, float aValue) = 0;
};

// Draws and takes the input of one external window.
class ExternalWindowModule
{
public:
    ExternalWindowModule(std::wstring aName, int aId) : mName(std::move(aName)), mId(aId) {}
    virtual ~ExternalWindowModule() = default;

    const std::wstring& getName() const { return mName; }
    int getId() const { return mId; }

    // The window's area in screen pixels.
    virtual void render(float aX, float aY, float aWidth, float aHeight) = 0;
    virtual void onMouseButtonDown(const CEGUI::MouseEventArgs& aEvent) = 0;
    virtual void onMouseButtonUp(const CEGUI::MouseEventArgs& aEvent) = 0;
    // Relative to the window: 0 to 1.
    virtual void onMouseMove(float aX, float aY) = 0;
    virtual void tick(const CEGUI::EventArgs& aEvent) = 0;
    virtual void onCharacter(const CEGUI::KeyEventArgs& aEvent) = 0;
    virtual void onKeyDown(const CEGUI::KeyEventArgs& aEvent) = 0;
    virtual void onKeyUp(const CEGUI::KeyEventArgs& aEvent) = 0;

private:
    std::wstring mName;
    int mId;
};

// A module playing one Flash movie on the manager's engine; every operation
// does nothing while there is no engine or no movie.
class ARVExternalWindowManager;

class FlashExternalWindowModule : public ExternalWindowModule
{
public:
    FlashExternalWindowModule(int aId, std::wstring aName);
    ~FlashExternalWindowModule() override;

    // The virtual key a GUI key reaches the movie as (32 for keys the table
    // lacks).
    std::uint32_t virtualKeyOf(std::uint32_t aScanCode) const;

    // Closes the current movie, then opens the movie file aName of the
    // movie folder. A refused name opens nothing (logged).
    void loadMovie(const std::string& aName);
    // Closes the current movie, if any, on the manager's engine.
    void unloadMovie() { closeMovie(); }
    GFxMovieView* getMovie() const { return mMovie; }

    void render(float aX, float aY, float aWidth, float aHeight) override;
    void onMouseButtonDown(const CEGUI::MouseEventArgs& aEvent) override;
    void onMouseButtonUp(const CEGUI::MouseEventArgs& aEvent) override;
    void onMouseMove(float aX, float aY) override;
    void tick(const CEGUI::EventArgs& aEvent) override;
    void onCharacter(const CEGUI::KeyEventArgs& aEvent) override;
    void onKeyDown(const CEGUI::KeyEventArgs& aEvent) override;
    void onKeyUp(const CEGUI::KeyEventArgs& aEvent) override;

private:
    void closeMovie();
    void sendMouseButton(GFxEvent::EType aType, const CEGUI::MouseEventArgs& aEvent);

    // Held from construction: a module may be destroyed while the manager
    // itself goes at exit.
    ARVExternalWindowManager& mManager;
    GFxMovieView* mMovie = nullptr;
    std::int32_t mMouseX = 0;
    std::int32_t mMouseY = 0;
    std::map<std::uint32_t, std::uint32_t> mKeys;
};

class ARVExternalWindowManager final : public ExternalInputHandler,
                                       public GFxCommandHandler,
                                       public CEGUI::UE3ExternalWindowHost
{
public:
    // Pruning of dead sound handles, at most this often.
    static constexpr std::uint32_t PruneIntervalMs = 10000;

    // Made and initialised on first use; destroyed at process exit.
    static ARVExternalWindowManager& GetInstance();
    ~ARVExternalWindowManager() override;

    // The folder movie names are opened in (the content's "Movies" folder of
    // the interface).
    void setMovieFolder(std::string aFolder) { mMovieFolder = std::move(aFolder); }
    const std::string& getMovieFolder() const { return mMovieFolder; }
    // The path of a movie name in the movie folder; empty (and logged, with
    // the reason) for a name that is not one safe path component or a file
    // whose real path leaves the folder (a link out of it).
    std::string movieFilePath(const std::string& aName) const;
    // Whether aMovie was opened from the movie folder through a module.
    bool isShippedMovie(const GFxMovieView* aMovie) const;
    void addShippedMovie(const GFxMovieView* aMovie) { mShippedMovies.insert(aMovie); }
    void removeShippedMovie(const GFxMovieView* aMovie) { mShippedMovies.erase(aMovie); }

    int getExternalWindowIDForName(const std::wstring& aName);
    ExternalWindowModule* findModule(const std::wstring& aName) const;
    ExternalWindowModule* findModuleById(int aId) const;
    // Takes ownership; an id that has a module keeps it.
    void registerModule(int aId, std::unique_ptr<ExternalWindowModule> aModule);

    void initialise();
    void shutdown();
    void setEnabled(bool aEnabled);
    bool isInitialised() const { return mInitialised; }
    GFxEngine* getFlashEngine() const { return mFlash.get(); }

    // Null until the world installs its host; movies then reach nothing.
    void setGameHost(ExternalWindowGameHost* aHost) { mGameHost = aHost; }
    ExternalWindowGameHost* getGameHost() const { return mGameHost; }
    // The sounds movies started under a handle, as the manager keeps them.
    const std::map<std::uint32_t, ExternalWindowGameHost::Sound*>& getSoundHandles() const { return mSoundHandles; }
    // Drops every handle whose sound the host no longer holds.
    void pruneSoundHandles();

    void onFrameStart(const Event_Sys_FrameStart* aEvent, void*);

    // Movie commands (see the command table in the source).
    void Callback(GFxMovieView* aMovie, const char* aCommand, const char* aArgument) override;

    bool renderExternalWindow(int aId, float aX, float aY, float aWidth, float aHeight) override;

    void onMouseButtonDown(int aId, const CEGUI::MouseEventArgs& aEvent) override;
    void onMouseButtonUp(int aId, const CEGUI::MouseEventArgs& aEvent) override;
    void onMouseMove(int aId, float aX, float aY) override;
    void tick(int aId, const CEGUI::EventArgs& aEvent) override;
    void onCharacter(int aId, const CEGUI::KeyEventArgs& aEvent) override;
    void onKeyDown(int aId, const CEGUI::KeyEventArgs& aEvent) override;
    void onKeyUp(int aId, const CEGUI::KeyEventArgs& aEvent) override;

private:
    ARVExternalWindowManager();
    // Commands that reach level scripts or sounds: only shipped movies.
    bool mayReachGame(const GFxMovieView* aMovie, const char* aCommand) const;
    void runSoundCommand(const std::string& aCommand, const std::string& aArgument);
    // The live sound of a handle, or null.
    ExternalWindowGameHost::Sound* liveSound(const std::string& aHandle) const;

    std::map<std::wstring, int> mWindowIds;
    std::map<int, std::unique_ptr<ExternalWindowModule>> mModules;
    int mNextId = 1;
    bool mInitialised = false;
    std::unique_ptr<GFxEngine> mFlash;
    std::uint64_t mNextPruneTime = 0;
    std::string mMovieFolder;
    std::set<const GFxMovieView*> mShippedMovies;
    ExternalWindowGameHost* mGameHost = nullptr;
    // Not owned: the world destroys a sound when it ends.
    std::map<std::uint32_t, ExternalWindowGameHost::Sound*> mSoundHandles;
};
