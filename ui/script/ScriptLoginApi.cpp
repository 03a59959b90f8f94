/*
 * Carries the login, character list and character creation calls of Lua to the objects that do the
 * work. Each call looks its target up afresh: the proxy player leads to the login object, or
 * through its bound entity to the account and on to the account's character creation. No pointer
 * is kept between calls, and a missing link makes the call do nothing or answer a default. Script
 * positions count from 1 and are shifted to 0-based on the way in, and back on the way out, while
 * codes such as gender pass unchanged. The info functions build a table on the Lua stack and
 * return its index.
 */
#include "ui/script/ScriptLoginApi.h"

#include "ui/script/ScriptGuard.h"
#include "entities/GameAccount.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/PlayerLogin.h"
#include "events/ARVEventManager.h"
#include "net/events/NetworkEvents.h"
#include "net/login/CharacterCreation.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnScriptEvent.h"
#include "platform/engine/UnWorld.h"

#include "common/DRXString.h"

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace
{
    // Null both without a proxy player and when the bound entity is missing or is not an account,
    // so the account functions fall silent as soon as something else is bound.
    GameAccount* BoundAccount()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? dynamic_cast<GameAccount*>(proxy->getEntity()) : nullptr;
    }

    // The match is exact, case included; for an unknown kind the callers count 0 choices or select
    // nothing.
    std::optional<CharacterCreation::Choice> CreationChoiceOf(const std::string& aKind)
    {
        if (aKind == "alignment")
            return CharacterCreation::Choice::Alignment;
        if (aKind == "archetype")
            return CharacterCreation::Choice::Archetype;
        if (aKind == "gender")
            return CharacterCreation::Choice::Gender;
        return std::nullopt;
    }

    // The account may itself answer null here, so callers test this one result instead of the
    // whole chain.
    CharacterCreation* BoundCreation()
    {
        GameAccount* account = BoundAccount();
        return account != nullptr ? account->getCharacterCreation() : nullptr;
    }

    // Expects the table on top of the stack. The pushed value moves it to -2, and lua_setfield
    // pops the value, so calls can follow one another. The explicit length keeps zero bytes inside
    // the text.
    void SetString(lua_State* aState, const char* aName, const std::string& aValue)
    {
        lua_pushlstring(aState, aValue.data(), aValue.size());
        lua_setfield(aState, -2, aName);
    }

    void SetInteger(lua_State* aState, const char* aName, std::int64_t aValue)
    {
        lua_pushinteger(aState, static_cast<lua_Integer>(aValue));
        lua_setfield(aState, -2, aName);
    }

    // ARGB with full alpha, as a signed 32-bit value (white is -1).
    std::int32_t Argb(const FLinearColor& aColour)
    {
        // Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.7
        // counts as 1 and gives 255. Without the clamp a bright channel would spill into its
        // neighbour's bits.
        auto channel = [](float aValue) {
            const float clamped = aValue < 0.0f ? 0.0f : (aValue > 1.0f ? 1.0f : aValue);
            return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
        };
        // The colour's own alpha is not used. Pure red becomes 0xFFFF0000, which is -65536 once
        // signed.
        const std::uint32_t value = 0xFF000000u | channel(aColour.R) << 16 | channel(aColour.G) << 8 | channel(aColour.B);
        return static_cast<std::int32_t>(value);
    }
}

namespace ARVScript
{
    void accountLogin(const std::string& aServer, const std::string& aAccount, const std::string& aPassword)
    {
        if (GameProxyPlayer* proxy = GameProxyPlayer::GetInstance())
            proxy->getLogin().accountLogin(DRX::widen(aServer), DRX::widen(aAccount), DRX::widen(aPassword));
    }

    std::string getConfiguredLoginServer()
    {
        FString value;
        // GConfig is tested before it is used; a missing entry and a missing configuration both
        // answer an empty text.
        if (GConfig == nullptr || !GConfig->GetString(L"Engine.Engine", L"LoginServer", value, GEngineIni))
            return {};
        return appToUTF8(value);
    }

    void selectServer(const std::string& aServerName)
    {
        if (GameProxyPlayer* proxy = GameProxyPlayer::GetInstance())
            proxy->getLogin().selectServer(DRX::widen(aServerName));
    }

    int getWorldCount()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? static_cast<int>(proxy->getLogin().getWorldCount()) : 0;
    }

    int getWorldInfo(lua_State* aState, int aWorld)
    {
        lua_newtable(aState);
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        // Position 0 must be stopped before the cast: 0 - 1 would become 4294967295 as an unsigned
        // index.
        if (proxy != nullptr && aWorld >= 1)
        {
            const DRX::TypedPropertyTree world = proxy->getLogin().getWorldInfo(static_cast<std::uint32_t>(aWorld - 1));
            DRX::String name;
            std::int32_t fullness = 0;
            std::int32_t busy = 0;
            // The three reads are separate statements so that all of them run; joined directly by
            // ||, the first success would skip the others and leave their values at the defaults.
            const bool hasName = world.getProperty("Name", name);
            const bool hasFullness = world.getProperty("Fullness", fullness);
            const bool hasBusy = world.getProperty("Busy", busy);
            // A world outside the list comes back as a record without data.
            if (hasName || hasFullness || hasBusy)
            {
                // One property found is enough to fill the record; the ones not found are written
                // as an empty name or 0.
                SetString(aState, "name", std::string(name.c_str(), name.size()));
                SetInteger(aState, "fullness", fullness);
                SetInteger(aState, "busy", busy);
            }
        }
        // The helpers leave the stack balanced, so the table is still on top and its index is the
        // stack height, whatever arguments lie beneath.
        return lua_gettop(aState);
    }

    int getCharacterCount()
    {
        GameAccount* account = BoundAccount();
        return account != nullptr ? account->getCharacterCount() : 0;
    }

    int getCharacterInfo(lua_State* aState, int aCharacter)
    {
        lua_newtable(aState);
        GameAccount* account = BoundAccount();
        // Positions below 1 arrive as -1. The range check is left to getCharacter, whose null
        // leaves the table empty.
        const GameAccount::CharacterEntry* entry = account != nullptr ? account->getCharacter(ARVScript::zeroBased(aCharacter)) : nullptr;
        if (entry != nullptr)
        {
            SetString(aState, "name", entry->name);
            SetString(aState, "extraName", entry->extraName);
            SetInteger(aState, "alignment", entry->alignment);
            SetInteger(aState, "level", entry->level);
            SetInteger(aState, "gender", entry->gender);
            SetString(aState, "worldLocation", entry->worldLocation);
            SetInteger(aState, "archetype", entry->archetype);
            SetInteger(aState, "title", entry->title);
            SetInteger(aState, "playerType", entry->playerType);
            SetInteger(aState, "playable", entry->playable);
            SetInteger(aState, "tintPrimary", Argb(entry->tints[0]));
            SetInteger(aState, "tintSecondary", Argb(entry->tints[1]));
            SetInteger(aState, "tintSkin", Argb(entry->tints[2]));
        }
        return lua_gettop(aState);
    }

    void selectCharacter(int aCharacter)
    {
        // Character 1 goes on as index 0; 0 and negative positions go on as -1, which is left to
        // the account to judge.
        if (GameAccount* account = BoundAccount())
            account->selectCharacter(ARVScript::zeroBased(aCharacter));
    }

    void deleteCharacter(int aCharacter)
    {
        if (GameAccount* account = BoundAccount())
            account->deleteCharacter(ARVScript::zeroBased(aCharacter));
    }

    void playCharacter(int aCharacter)
    {
        if (GameAccount* account = BoundAccount())
            account->playCharacter(ARVScript::zeroBased(aCharacter));
    }

    void logOff()
    {
        if (GameProxyPlayer* proxy = GameProxyPlayer::GetInstance())
            proxy->getLogin().logOff();
    }

    void playSound(const std::string& aName)
    {
        // The iterator below dereferences GWorld, so without a world the sound is dropped here.
        if (GWorld == nullptr)
            return;
        // What is played is the controller script's choice ("ClientPlaySound").
        const FString name = DRX::widen(aName);
        // The loop does not stop at the first match: each player controller in the world gets the
        // event, with a parameter block of its own.
        for (FActorIterator it(*GWorld); it; ++it)
            if (it->IsA(APlayerController::StaticClass()))
            {
                FScriptEventParms parms;
                parms.Text = name;
                CallScriptEvent(*it, L"ClientPlaySound", parms);
            }
    }

    void duelResponse(bool aAccept)
    {
        auto response = std::make_unique<Event_NetOut_DuelResponse>();
        // The cast makes the property a single char; the bare conditional would be an int.
        response->setProperty("aResponse", static_cast<char>(aAccept ? 1 : 0));
        // Until emit has returned, the unique_ptr would free the event if a step threw. Afterwards
        // it has to let go without deleting, or the hub would be left with a destroyed event.
        response->emit(ARVEventManager::GetInstance(), true);
        response.release(); // the hub owns it now
    }

    void startCharacterCreation()
    {
        if (CharacterCreation* creation = BoundCreation())
            creation->start();
    }

    void selectGender(int aGender)
    {
        // A gender code, not a list position, so it is passed on without the shift to 0-based;
        // alignment and archetype are handled the same way.
        if (CharacterCreation* creation = BoundCreation())
            creation->selectGender(aGender);
    }

    void selectAlignment(int aAlignment)
    {
        if (CharacterCreation* creation = BoundCreation())
            creation->selectAlignment(aAlignment);
    }

    void selectArchetype(int aArchetype)
    {
        if (CharacterCreation* creation = BoundCreation())
            creation->selectArchetype(aArchetype);
    }

    int getCreationChoiceCount(const std::string& aKind)
    {
        const CharacterCreation* creation = BoundCreation();
        const auto choice = CreationChoiceOf(aKind);
        // The choice is dereferenced only after both tests have passed. An unknown kind counts 0
        // choices, just as a missing creation does.
        return creation != nullptr && choice ? static_cast<int>(creation->offeredValues(*choice).size()) : 0;
    }

    void selectNextCreationChoice(const std::string& aKind)
    {
        CharacterCreation* creation = BoundCreation();
        // Both conditions are needed: the kind may be valid while no creation is bound, and the
        // other way round.
        if (const auto choice = CreationChoiceOf(aKind); creation != nullptr && choice)
            creation->selectNext(*choice);
    }

    int getVisualGroupCount()
    {
        const CharacterCreation* creation = BoundCreation();
        return creation != nullptr ? creation->getVisualGroupCount() : 0;
    }

    int getVisualChoiceCount(int aGroup)
    {
        const CharacterCreation* creation = BoundCreation();
        return creation != nullptr ? creation->getVisualChoiceCount(ARVScript::zeroBased(aGroup)) : 0;
    }

    // The 0-based choice is raised by one, so a stored 2 is answered as 3; 0 is the answer without
    // a character creation.
    int getVisualChoice(int aGroup)
    {
        // The game side answers 0 for a group it does not have, so 1 here.
        const CharacterCreation* creation = BoundCreation();
        return creation != nullptr ? creation->getVisualChoice(ARVScript::zeroBased(aGroup)) + 1 : 0;
    }

    std::string getVisualGroupText(int aGroup)
    {
        const CharacterCreation* creation = BoundCreation();
        // The range is checked here, before the text is fetched: with four groups, 4 asks for
        // index 3 and 5 answers an empty text.
        if (creation == nullptr || aGroup < 1 || aGroup > creation->getVisualGroupCount())
            return {};
        return DRX::narrow(creation->getVisualGroupText(ARVScript::zeroBased(aGroup)));
    }

    // Group and choice are shifted separately, so either can become -1 on its own; both are passed
    // on without a range check.
    void selectVisualChoice(int aGroup, int aChoice)
    {
        if (CharacterCreation* creation = BoundCreation())
            creation->selectVisualChoice(ARVScript::zeroBased(aGroup), ARVScript::zeroBased(aChoice));
    }

    // Without a creation there is one tint, which agrees with the defaults of its neighbours:
    // getSelectedSkinTint answers 1 and getSkinTint gives white.
    int getSkinTintCount()
    {
        const CharacterCreation* creation = BoundCreation();
        return creation != nullptr ? creation->getSkinTintCount() : 1;
    }

    CEGUI::Colour getSkinTint(int aTint)
    {
        const CharacterCreation* creation = BoundCreation();
        // Opaque white stands in for a position outside 1..count, so the caller always has a
        // colour to draw with.
        if (creation == nullptr || aTint < 1 || aTint > creation->getSkinTintCount())
            return CEGUI::Colour(1.0f, 1.0f, 1.0f, 1.0f);
        const CreationLinearColor tint = creation->getSkinTint(ARVScript::zeroBased(aTint));
        return CEGUI::Colour(tint.r, tint.g, tint.b, tint.a);
    }

    void selectSkinTint(int aTint)
    {
        CharacterCreation* creation = BoundCreation();
        // A position out of range leaves the selected tint as it was.
        if (creation != nullptr && aTint >= 1 && aTint <= creation->getSkinTintCount())
            creation->selectSkinTint(ARVScript::zeroBased(aTint));
    }

    int getSelectedSkinTint()
    {
        const CharacterCreation* creation = BoundCreation();
        // Raised by one to count as the script does, so the result can be handed straight to
        // getSkinTint.
        return creation != nullptr ? creation->getSelectedSkinTint() + 1 : 1;
    }

    void createCharacter(const std::string& aName, const std::string& aExtraName)
    {
        if (CharacterCreation* creation = BoundCreation())
            creation->createCharacter(DRX::widen(aName), DRX::widen(aExtraName));
    }

    void randomizeCreation()
    {
        if (CharacterCreation* creation = BoundCreation())
            creation->randomize();
    }

    // aSteps is an amount, not a position, so it is passed on unshifted.
    void rotateCreation(int aSteps)
    {
        if (CharacterCreation* creation = BoundCreation())
            creation->rotate(aSteps);
    }

    void toggleZoomCreation()
    {
        // The new state is derived from the creation's current one; no copy is kept here that
        // could drift from it.
        if (CharacterCreation* creation = BoundCreation())
            creation->setZoom(!creation->isZoomed());
    }
}
