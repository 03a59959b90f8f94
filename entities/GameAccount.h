// GameAccount: the client class of the server's "Account" entity, the
// player's own entity between log-on and playing a character.
//
// It keeps the account's character list in the server's order, shows the
// chosen character on the preview pawn of its alignment on the
// character-select level and moves that level's camera there, sends the
// visuals, delete and play requests, turns a failed creation into a readable
// error text, and owns the character-creation state. Indexes are 0-based;
// every index that is not below the count is ignored (showCharacter treats
// it as "none"). The list changes only when the server sends a new one.
//
// Everything outside the entity model (the level, cooked error texts, chat,
// bindings, loading screen, proxy) is reached through GameAccountHost.
// Outgoing and user-interface events are queued without subject, owned by
// the hub. Game thread only.
#pragma once

#include "entities/GameEntityBase.h"
#include "entities/GameAccountHost.h"
#include "events/GameEntitySubject.h"
#include "net/login/CharacterCreationHost.h"

#include "common/CookedDataListener.h"
#include "common/DRXPropertyTreeTypes.h"
#include "platform/engine/Core.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CharacterCreation;
class CookedErrorTextType;
class Event_NetIn_CharacterList;
class Event_NetIn_CharacterVisuals;
class Event_NetIn_CharacterCreateFailed;
class Event_NetIn_onCharacterLoadFailed;
class GameAccountPreview;
class GameBeing;

class GameAccount : public GameEntityBase
{
public:
    // The cooked category of the creation error texts.
    static constexpr std::int32_t ErrorTextCategory = 11;
    // What the player sees when the error text of a failed creation cannot
    // be loaded.
    static constexpr const char* UnknownCreateErrorText = "The character could not be created.";

    struct CharacterEntry
    {
        std::int32_t playerId = 0;
        std::string name;
        std::string extraName;
        std::int8_t alignment = 0;
        std::int8_t level = 0;
        std::int8_t gender = 0;
        std::int8_t archetype = 0;
        std::string worldLocation;
        std::int8_t title = 0;
        std::int32_t playerType = 0;
        std::int8_t playable = 0; // 0: cannot be played
        std::wstring bodySet;
        std::set<std::wstring> components; // not empty: the visuals are known
        FLinearColor tints[3];             // primary, secondary, skin
    };

    GameAccount();
    ~GameAccount() override;

    // An account has no appearance: asking is a programming error.
    bool isReadyForAppearance() const override;
    DRX::RefCountedObj<BaseAppearanceJob> createAppearanceJob(AppearanceBackend& aBackend) override;
    void connectEvents() override;
    void disconnectEvents() override;

    // Made on first use, through the host; owned by the account. Null where
    // the host cannot make one.
    CharacterCreation* getCharacterCreation();

    std::int32_t getCharacterCount() const { return static_cast<std::int32_t>(mCharacters.size()); }
    // Null when aIndex is not below the count.
    const CharacterEntry* getCharacter(std::int32_t aIndex) const;
    // The shown character's index, -1 for none.
    std::int32_t getSelected() const { return mSelected; }
    std::int32_t getPendingVisuals() const { return mPendingVisuals; }

    // Shows the character: at once when its visuals are known, otherwise
    // once they arrive (unless another selection or list comes first).
    void selectCharacter(std::int32_t aIndex);
    void showCharacter(std::int32_t aIndex);
    void requestCharacterVisuals(std::int32_t aIndex);
    void deleteCharacter(std::int32_t aIndex);
    // Sets the character save folder, sends the play request and loads the
    // character's special words and saved bindings. Not for unplayable ones.
    void playCharacter(std::int32_t aIndex);

    // The being previewing aAlignment's character, or null.
    GameBeing* findPreviewBeing(std::int32_t aAlignment) const;
    void activateAlignmentCamera(std::int32_t aAlignment);
    void fireConsoleEvent(const std::string& aName);

    void onCharacterList(Event_NetIn_CharacterList* aEvent, GameEntitySubject aSubject);
    void onCharacterVisuals(Event_NetIn_CharacterVisuals* aEvent, GameEntitySubject aSubject);
    void onCharacterCreateFailed(Event_NetIn_CharacterCreateFailed* aEvent, GameEntitySubject aSubject);
    void onCharacterLoadFailed(Event_NetIn_onCharacterLoadFailed* aEvent, GameEntitySubject aSubject);

    // 0xRRGGBBxx to a linear colour (each channel (c / 255) ^ 2.2, alpha 1).
    static FLinearColor TintFromServer(std::uint32_t aValue);

private:
    struct ErrorTextKey
    {
        using ElementType = CookedErrorTextType;
    };
    using ErrorTextListener = CookedDataListener<ErrorTextKey, DRX::TypedPropertyTree, GameAccount>;

    void clearCharacters();
    void onErrorTextReady(DRX::TypedPropertyTree* aRequest,
                          Event_Cache_ElementReady<std::int32_t, CookedErrorTextType>* aEvent, void* aSubject);
    void onErrorTextError(DRX::TypedPropertyTree* aRequest,
                          Event_Cache_ElementError<std::int32_t, CookedErrorTextType>* aEvent, void* aSubject);

    // What the character creation sees of the account.
    class CreationHost final : public CharacterCreationHost
    {
    public:
        explicit CreationHost(GameAccount& aAccount) : mAccount(aAccount) {}
        virtual ~CreationHost() = default;
        bool hasAccount() const override { return true; }
        CharacterPreview* findPreviewBeing(std::int32_t aAlignment) override;
        CharacterPreview* findBeing(std::int32_t aEntityId) override;
        void activateAlignmentCamera(std::int32_t aAlignment) override { mAccount.activateAlignmentCamera(aAlignment); }
        void fireConsoleEvent(const std::string& aName) override { mAccount.fireConsoleEvent(aName); }
        bool hasWorld() const override;
        void requestCharCreationElement() override;

    private:
        GameAccount& mAccount;
    };

    CharacterPreview* previewOf(const GameBeing* aBeing);

    CreationHost mCreationHost{*this};
    CharacterCreationPtr mCharacterCreation;
    std::map<std::int32_t, std::string> mCameraEvents;
    std::map<std::int32_t, std::string> mPreviewTags;
    std::vector<std::unique_ptr<CharacterEntry>> mCharacters;
    std::int32_t mPendingVisuals = -1;
    // Set once a character is to be played; the account sends nothing more
    // until the server hands it a character list again.
    bool mPlayRequested = false;
    std::int32_t mSelected = 0;
    ErrorTextListener mErrorTexts;
    // Adapters handed to the character creation, by entity id; each looks
    // its being up again on every call.
    std::map<std::int32_t, std::unique_ptr<GameAccountPreview>> mPreviews;
};
