// GameAccountEngineHost: the account entity's host in the program (launch/
// installs it at start-up). Character creation reads its skin tints from the
// game's configuration ([ARVGame.ServerConstants] "Skin" of GEngineIni, the
// file the game's settings live in); the previews are the client-only beings
// whose pawns stand in the current level with an actor tag, in the level's
// order; a failed character load leaves the account through the local
// player's disconnect. The cooked error texts and the char-creation element
// come from the cooked data's host (setCookedHost); without one an error
// text fails at once, so the player sees the placeholder text. Not built yet,
// so logged and not pretended: the level's console events, the chat's special
// words, the saved key bindings, the turn-in-place animation and the loading
// screen (the engine has none, so nothing to reset).
// Tools may add to character creation (addToCreation). Game thread only.
#pragma once

#include "entities/GameAccountHost.h"

#include <functional>

class GameAccountEngineHost final : public GameAccountHost
{
public:
    // What a tool adds to every new character creation (the cooked
    // definitions it stands in for); null adds nothing.
    using CreationAddition = std::function<void(CharacterCreation& aCreation)>;

    // The program's host, which launch/ installs.
    static GameAccountEngineHost& Program();

    void addToCreation(CreationAddition aAddition) { mCreationAddition = std::move(aAddition); }
    // Where the cooked error texts and character definitions come from; not
    // owned, null: none.
    void setCookedHost(GameAccountHost* aCooked) { mCooked = aCooked != this ? aCooked : nullptr; }

    std::vector<PreviewActor> getPreviewActors() const override;
    void fireConsoleEvent(std::string_view aName) override;
    void clearTurnInPlace(std::int32_t aEntityId) override;
    void requestErrorText(std::int32_t aErrorId) override;
    std::wstring getErrorText(const Event_Cache_ElementReady<std::int32_t, CookedErrorTextType>& aEvent) const override;
    void loadSpecialWords() override;
    void loadSavedBindings() override;
    void disconnectLocalPlayer() override;
    void resetLoadingScreen() override;
    CharacterCreationPtr makeCharacterCreation(CharacterCreationHost& aHost) override;
    bool hasWorld() const override;
    void requestCharCreationElement() override;

private:
    CreationAddition mCreationAddition;
    GameAccountHost* mCooked = nullptr;
};
