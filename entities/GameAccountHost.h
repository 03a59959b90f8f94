// GameAccountHost: what the account entity needs of the subsystems
// above the entity model: the character-select level (its preview pawns and
// console events), the cooked error texts, the chat, the key bindings, the
// loading screen and the local player proxy.
//
// Every operation has a neutral default (no previews, no level, nothing
// loaded), which the account sees while no implementation is installed: in
// tools and in tests. The installer keeps the object alive and uninstalls
// it before it goes. Game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CharacterCreation;
class CharacterCreationHost;
class CookedErrorTextType;
template <class K, class T>
struct Event_Cache_ElementReady;

// Deletes a CharacterCreation through the code that made it: the entity
// model does not link the login library that defines the class.
struct CharacterCreationDeleter
{
    void (*mDelete)(CharacterCreation*) = nullptr;
    void operator()(CharacterCreation* aCreation) const
    {
        if (mDelete != nullptr)
            mDelete(aCreation);
    }
};
using CharacterCreationPtr = std::unique_ptr<CharacterCreation, CharacterCreationDeleter>;

class GameAccountHost
{
public:
    virtual ~GameAccountHost() = default;

    // The installed implementation, or the neutral one.
    static GameAccountHost& Get();
    // Not owned; null restores the neutral implementation.
    static void Install(GameAccountHost* aHost);

    // Entity ids of the live preview dummies of the level, in the engine's
    // object order, with their actor tags ("praxis", "aru").
    struct PreviewActor
    {
        std::int32_t mEntityId = 0;
        std::string mTag;
    };
    virtual std::vector<PreviewActor> getPreviewActors() const { return {}; }
    // Activates every console event of the current level's game sequence
    // named aName.
    virtual void fireConsoleEvent(std::string_view aName) { (void)aName; }
    // Stops the turn-in-place animation of the entity's pawn.
    virtual void clearTurnInPlace(std::int32_t aEntityId) { (void)aEntityId; }

    // Cooked error texts (category 11): asks for the element of aErrorId; it
    // arrives as Event_Cache_ElementReady<std::int32_t, CookedErrorTextType>
    // or its error event. getErrorText is the text an arrived element holds.
    virtual void requestErrorText(std::int32_t aErrorId) { (void)aErrorId; }
    virtual std::wstring getErrorText(const Event_Cache_ElementReady<std::int32_t, CookedErrorTextType>& aEvent) const
    {
        (void)aEvent;
        return {};
    }

    // Playing a character: the chat's special words and the character's
    // saved key bindings (read from the character's save folder).
    virtual void loadSpecialWords() {}
    virtual void loadSavedBindings() {}

    // The local player proxy leaves the account (Event_NetOut_Disconnect and
    // the level's "gotoLogin" while an account is bound).
    virtual void disconnectLocalPlayer() {}
    // Clears the loading screen's active flag and pending tasks, when the
    // game viewport has one.
    virtual void resetLoadingScreen() {}
    // A new character creation that reaches its account through aHost
    // (which outlives it); null where the login library is not part of the
    // program.
    virtual CharacterCreationPtr makeCharacterCreation(CharacterCreationHost& aHost)
    {
        (void)aHost;
        return {};
    }
    // Whether the engine has a current world (character creation needs one).
    virtual bool hasWorld() const { return false; }
    // Asks for the char-creation element (category 7, key 1).
    virtual void requestCharCreationElement() {}
};
