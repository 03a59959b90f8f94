// Script functions of the start-up screens: sign-in, the world list, the
// account's character list, character creation and log-off.
//
// They act on the local player's proxy (GameProxyPlayer::GetInstance). The
// character functions need the account to be the bound entity; otherwise
// they do nothing and answer their neutral result. Indexes are 1-based in
// Lua and 0-based below. The creation functions work on the account's
// character creation and answer their neutral result where the program has
// none. Game thread only, inside a Lua call.
#pragma once

#include <CEGUI/Colour.h>

#include <string>

struct lua_State;

namespace ARVScript
{
    // The password goes straight to the log-on and is kept nowhere here.
    void accountLogin(const std::string& aServer, const std::string& aAccount, const std::string& aPassword);
    // The sign-in server the program was started for ([Engine.Engine]
    // LoginServer of the engine ini); empty when none was given.
    std::string getConfiguredLoginServer();
    void selectServer(const std::string& aServerName);
    int getWorldCount();
    // Pushes the result table; returns its stack index.
    int getWorldInfo(lua_State* aState, int aWorld);

    int getCharacterCount();
    int getCharacterInfo(lua_State* aState, int aCharacter);
    void selectCharacter(int aCharacter);
    void deleteCharacter(int aCharacter);
    void playCharacter(int aCharacter);

    void logOff();
    // "ClientPlaySound" with aName on every player controller of the world.
    void playSound(const std::string& aName);
    // Answers a duel challenge: "aResponse" 1 accepts, 0 declines.
    void duelResponse(bool aAccept);

    void startCharacterCreation();
    void selectGender(int aGender);
    void selectAlignment(int aAlignment);
    void selectArchetype(int aArchetype);
    // aKind "alignment", "archetype" or "gender": how many values the
    // creation data offers for it now (0 for another kind), and a step to
    // the next of them.
    int getCreationChoiceCount(const std::string& aKind);
    void selectNextCreationChoice(const std::string& aKind);
    int getVisualGroupCount();
    int getVisualChoiceCount(int aGroup);
    int getVisualChoice(int aGroup);
    std::string getVisualGroupText(int aGroup);
    void selectVisualChoice(int aGroup, int aChoice);
    int getSkinTintCount();
    // White outside 1 to getSkinTintCount().
    CEGUI::Colour getSkinTint(int aTint);
    void selectSkinTint(int aTint);
    int getSelectedSkinTint();
    // Names go out as typed: the server judges them.
    void createCharacter(const std::string& aName, const std::string& aExtraName);
    void randomizeCreation();
    void rotateCreation(int aSteps);
    void toggleZoomCreation();
}
