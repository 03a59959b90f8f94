/*
 * Runs the character-select stage from server events and user calls. Once connectEvents has
 * subscribed the handlers, onCharacterList rebuilds mCharacters, and selectCharacter either shows
 * an entry at once or requests its visuals and leaves the index in mPendingVisuals.
 * onCharacterVisuals stores the reply in the matching entry and hands the awaited one to
 * showCharacter, which dresses the preview pawn, moves the camera and informs the user interface.
 * playCharacter raises mPlayRequested, which blocks further visuals, delete and play requests
 * until clearCharacters lowers it. Creation failures take their own path through mErrorTexts and
 * end as a message for the player.
 */
#include "entities/GameAccount.h"

#include "entities/BaseAppearanceJob.h"
#include "entities/CharacterSaveFolders.h"
#include "entities/EntityEventHelpers.h"
#include "entities/EntityManager.h"
#include "entities/GameAccountHost.h"
#include "entities/GameAccountPreview.h"
#include "entities/GameBeing.h"

#include "common/DRXLog.h"
#include "common/DRXPropertyList.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/UILoginEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnPawn.h"

#include <cmath>
#include <utility>

namespace
{
    // The alignments of the character-select level's two previews.
    constexpr std::int32_t AlignmentPraxis = 1;
    // Also the camera position used when no character is shown, see the end of showCharacter.
    constexpr std::int32_t AlignmentARU = 2;

    template <class E>
    void QueueRequest(std::int32_t aPlayerId)
    {
        // The unique_ptr still owns the request while its property is set, so an exception there
        // frees it.
        auto request = std::make_unique<E>();
        request->setProperty("PlayerId", aPlayerId);
        request->emit(ARVEventManager::GetInstance(), true);
        request.release(); // the hub owns it now
    }

    template <class Tree>
    std::string ReadString(const Tree& aTree, std::string_view aName)
    {
        DRX::String value;
        aTree.getProperty(aName, value);
        return std::string(value.c_str());
    }
}

// Both maps are keyed by alignment, so a new alignment needs an entry in each. An alignment found
// in neither gets no preview pawn and no camera move, yet its character can still be selected.
GameAccount::GameAccount()
    : mCameraEvents{{AlignmentPraxis, "gotoPraxis"}, {AlignmentARU, "gotoARU"}},
      mPreviewTags{{AlignmentPraxis, "praxis"}, {AlignmentARU, "aru"}},
      mErrorTexts(this, &GameAccount::onErrorTextReady, &GameAccount::onErrorTextError)
{
}

GameAccount::~GameAccount()
{
    clearCharacters();
}

bool GameAccount::isReadyForAppearance() const
{
    checkMsg(false, "FALSE");
    return false;
}

DRX::RefCountedObj<BaseAppearanceJob> GameAccount::createAppearanceJob(AppearanceBackend&)
{
    checkMsg(false, "FALSE");
    return {};
}

// The base class connects first and disconnects last, so its own subscriptions enclose the four
// made here. Each Connect needs its matching Disconnect below.
void GameAccount::connectEvents()
{
    GameEntityBase::connectEvents();
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &GameAccount::onCharacterList);
    hub.Connect(this, &GameAccount::onCharacterVisuals);
    hub.Connect(this, &GameAccount::onCharacterCreateFailed);
    hub.Connect(this, &GameAccount::onCharacterLoadFailed);
}

void GameAccount::disconnectEvents()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &GameAccount::onCharacterList);
    hub.Disconnect(this, &GameAccount::onCharacterVisuals);
    hub.Disconnect(this, &GameAccount::onCharacterCreateFailed);
    hub.Disconnect(this, &GameAccount::onCharacterLoadFailed);
    GameEntityBase::disconnectEvents();
}

CharacterCreation* GameAccount::getCharacterCreation()
{
    // The test is repeated on every call, so a null result from the host is not remembered: the
    // next call asks again.
    if (!mCharacterCreation)
        mCharacterCreation = GameAccountHost::Get().makeCharacterCreation(mCreationHost);
    return mCharacterCreation.get();
}

const GameAccount::CharacterEntry* GameAccount::getCharacter(std::int32_t aIndex) const
{
    // The negative test must come before the cast, which would turn -1 into a huge unsigned index.
    // Callers rely on the null: showCharacter(-1) uses it to mean "none".
    if (aIndex < 0 || aIndex >= getCharacterCount())
        return nullptr;
    return mCharacters[static_cast<std::size_t>(aIndex)].get();
}

// Destroys the entries, so pointers obtained from getCharacter must not be kept across this call.
// Dropping the pending index matters too, since after a new list the same number may mean another
// character. mSelected is left as it is.
void GameAccount::clearCharacters()
{
    mCharacters.clear();
    mPendingVisuals = -1;
    mPlayRequested = false;
}

void GameAccount::onCharacterList(Event_NetIn_CharacterList* aEvent, GameEntitySubject)
{
    clearCharacters();
    DRX::TypedPropertyList list;
    aEvent->getProperty("CharacterList", list);
    for (const auto& element : list)
    {
        DRX::TypedPropertyTree tree;
        // A skipped element leaves no gap: from a record, a non-record and a record, the last one
        // gets index 1, not 2. Indexes therefore count accepted entries, not positions in the
        // server's list.
        if (!element.getProperty(tree))
        {
            DRX_LOG_WARN(DRX::Log::common(), "Account: a character list entry that is not a record was skipped");
            continue;
        }
        auto entry = std::make_unique<CharacterEntry>();
        tree.getProperty("playerId", entry->playerId, 0);
        entry->name = ReadString(tree, "name");
        entry->extraName = ReadString(tree, "extraName");
        entry->alignment = DRX::readInt8(tree, "alignment");
        entry->level = DRX::readInt8(tree, "level");
        entry->gender = DRX::readInt8(tree, "gender");
        entry->archetype = DRX::readInt8(tree, "archetype");
        entry->title = DRX::readInt8(tree, "title");
        tree.getProperty("playerType", entry->playerType, 0);
        entry->worldLocation = ReadString(tree, "worldLocation");
        entry->playable = DRX::readInt8(tree, "playable");
        mCharacters.push_back(std::move(entry));
    }
    // An empty list has nothing to select, so the previews are hidden and the "none" selection is
    // queued ahead of the list update. With a filled list no character is chosen here.
    if (mCharacters.empty())
        showCharacter(-1);
    QueueOwned(std::make_unique<Event_UI_CharacterListUpdate>());
}

void GameAccount::selectCharacter(std::int32_t aIndex)
{
    // Cleared before the index is checked, so even an invalid selection cancels the wait for an
    // earlier character and its late reply will not be shown.
    mPendingVisuals = -1;
    const CharacterEntry* entry = getCharacter(aIndex);
    if (entry == nullptr)
        return;
    // Components serve as the "visuals known" mark. A character whose reply held no components is
    // therefore requested again at each selection.
    if (!entry->components.empty())
        showCharacter(aIndex);
    else
        requestCharacterVisuals(aIndex);
}

void GameAccount::requestCharacterVisuals(std::int32_t aIndex)
{
    const CharacterEntry* entry = getCharacter(aIndex);
    if (entry == nullptr || mPlayRequested)
        return;
    // Set before the request goes out, so the index is already in place whenever the reply is
    // handled.
    mPendingVisuals = aIndex;
    QueueRequest<Event_NetOut_RequestCharacterVisuals>(entry->playerId);
}

FLinearColor GameAccount::TintFromServer(std::uint32_t aValue)
{
    // Moves one byte to the bottom, scales it to 0..1 and applies the power curve. For 0xFF800000
    // red is 1.0, green is (128 / 255) ^ 2.2, about 0.22, and blue is 0; the lowest byte is not
    // read.
    const auto channel = [aValue](int aShift) {
        return std::pow(static_cast<float>((aValue >> aShift) & 0xFFu) / 255.0f, 2.2f);
    };
    return {channel(24), channel(16), channel(8), 1.0f};
}

void GameAccount::onCharacterVisuals(Event_NetIn_CharacterVisuals* aEvent, GameEntitySubject)
{
    std::int32_t playerId = 0;
    aEvent->getProperty("PlayerId", playerId, 0);
    std::int32_t index = -1;
    // The reply names the character by player id, while the rest of the class works with indexes,
    // so the id is translated back here. The first match wins.
    for (std::size_t i = 0; i < mCharacters.size(); ++i)
    {
        if (mCharacters[i]->playerId == playerId)
        {
            index = static_cast<std::int32_t>(i);
            break;
        }
    }
    if (index < 0)
    {
        DRX_LOG_WARN(DRX::Log::common(), "Account: visuals for the unknown character " << playerId << " were dropped");
        mPendingVisuals = -1;
        return;
    }
    CharacterEntry& entry = *mCharacters[static_cast<std::size_t>(index)];
    entry.bodySet = DRX::widen(ReadString(*aEvent, "BodySet"));
    // Emptied first so that a repeated reply replaces the old set instead of adding to it.
    entry.components.clear();
    DRX::TypedPropertyList components;
    aEvent->getProperty("Components", components);
    for (const auto& element : components)
    {
        DRX::String component;
        if (element.getProperty(component))
            entry.components.insert(DRX::widen(std::string(component.c_str())));
    }
    // The order fixes the meaning of tints[0] to tints[2]; showCharacter passes them on to
    // AppearanceTint in the same order.
    const char* tintNames[3] = {"primaryTint", "secondaryTint", "skinTint"};
    for (int i = 0; i < 3; ++i)
    {
        std::uint32_t value = 0;
        aEvent->getProperty(tintNames[i], value, 0u);
        entry.tints[i] = TintFromServer(value);
    }
    // Visuals that were not being waited for are only stored; the preview on screen does not
    // change.
    if (index == mPendingVisuals)
        showCharacter(index);
    mPendingVisuals = -1;
}

// Works in one of two ways. A valid index dresses and reveals the preview of that alignment; any
// other index hides all previews and records -1. Both end with a camera move and a selection
// event.
void GameAccount::showCharacter(std::int32_t aIndex)
{
    const CharacterEntry* entry = getCharacter(aIndex);
    if (entry != nullptr)
    {
        // Without a preview being only the dressing is skipped; the selection, the camera and the
        // event below still follow.
        if (GameBeing* being = findPreviewBeing(entry->alignment))
        {
            if (being->getPawn() != nullptr)
                being->getPawn()->SetHidden(false);
            // Lives to the end of this block, so the tint and the appearance are both set inside
            // one transaction, which closes before the selection is announced.
            GameEntityBase::AppearanceTransaction transaction(*being);
            being->setTint(AppearanceTint{entry->tints[0], entry->tints[1], entry->tints[2]});
            being->setAppearance(entry->bodySet, entry->components);
        }
        mSelected = aIndex;
        activateAlignmentCamera(entry->alignment);
        // The event counts from 1: index 0 is sent as 1. "None" is sent as -1 rather than 0.
        QueueOwned(std::make_unique<Event_UI_CharacterSelectionUpdate>(Event_UI_CharacterSelectionUpdate{aIndex + 1}));
        return;
    }
    mSelected = -1;
    // Goes through the host's whole actor list rather than the two tags, and skips actors whose
    // being or pawn does not exist.
    for (const GameAccountHost::PreviewActor& actor : GameAccountHost::Get().getPreviewActors())
    {
        GameBeing* being = GameAccountPreview::FindBeing(actor.mEntityId);
        if (being != nullptr && being->getPawn() != nullptr)
            being->getPawn()->SetHidden(true);
    }
    activateAlignmentCamera(AlignmentARU);
    QueueOwned(std::make_unique<Event_UI_CharacterSelectionUpdate>(Event_UI_CharacterSelectionUpdate{-1}));
}

GameBeing* GameAccount::findPreviewBeing(std::int32_t aAlignment) const
{
    // The lookup runs from alignment to tag, from tag to actor, and from the actor's entity id to
    // the being. The first actor with the tag decides, even if its being is not found.
    const auto tag = mPreviewTags.find(aAlignment);
    if (tag == mPreviewTags.end())
        return nullptr;
    for (const GameAccountHost::PreviewActor& actor : GameAccountHost::Get().getPreviewActors())
    {
        if (actor.mTag == tag->second)
            return GameAccountPreview::FindBeing(actor.mEntityId);
    }
    return nullptr;
}

void GameAccount::activateAlignmentCamera(std::int32_t aAlignment)
{
    const auto event = mCameraEvents.find(aAlignment);
    if (event != mCameraEvents.end())
        fireConsoleEvent(event->second);
}

void GameAccount::fireConsoleEvent(const std::string& aName)
{
    GameAccountHost::Get().fireConsoleEvent(aName);
}

void GameAccount::deleteCharacter(std::int32_t aIndex)
{
    if (mPlayRequested)
        return;
    // Only asks the server. The entry stays in mCharacters, and indexes stay valid, until a new
    // list arrives.
    if (const CharacterEntry* entry = getCharacter(aIndex))
        QueueRequest<Event_NetOut_DeleteCharacter>(entry->playerId);
}

void GameAccount::playCharacter(std::int32_t aIndex)
{
    const CharacterEntry* entry = getCharacter(aIndex);
    if (entry == nullptr || entry->playable == 0 || mPlayRequested)
        return;
    // From here the server answers as the played character: an account call
    // sent after this one would be read against the character's methods.
    mPlayRequested = true;
    // The crash package takes the name once the character is in the world.
    CharacterSaveFolders::SetCharacterName(DRX::widen(entry->name));
    QueueRequest<Event_NetOut_PlayCharacter>(entry->playerId);
    GameAccountHost& host = GameAccountHost::Get();
    host.loadSpecialWords();
    host.loadSavedBindings();
}

void GameAccount::onCharacterCreateFailed(Event_NetIn_CharacterCreateFailed* aEvent, GameEntitySubject)
{
    std::int32_t errorId = 0;
    if (!aEvent->getProperty("ErrorID", errorId))
    {
        // Without the id no text can be looked up; the player still learns
        // that the creation failed.
        checkMsg(false, "aEvent->getProperty( \"ErrorID\", errorId )");
        QueueOwned(std::make_unique<Event_UI_CharacterCreateFailed>(Event_UI_CharacterCreateFailed{UnknownCreateErrorText}));
        return;
    }
    // The wait is registered before the text is requested, so an answer that comes back at once
    // still finds its listener.
    mErrorTexts.wait(errorId, new DRX::TypedPropertyTree(*aEvent));
    GameAccountHost::Get().requestErrorText(errorId);
}

void GameAccount::onErrorTextReady(DRX::TypedPropertyTree*,
                                         Event_Cache_ElementReady<std::int32_t, CookedErrorTextType>* aEvent, void*)
{
    const std::wstring text = GameAccountHost::Get().getErrorText(*aEvent);
    QueueOwned(std::make_unique<Event_UI_CharacterCreateFailed>(Event_UI_CharacterCreateFailed{DRX::narrow(text)}));
}

// Ends the failed lookup with the same fallback message as a missing id, so the player is told in
// either case.
void GameAccount::onErrorTextError(DRX::TypedPropertyTree*,
                                         Event_Cache_ElementError<std::int32_t, CookedErrorTextType>*, void*)
{
    QueueOwned(std::make_unique<Event_UI_CharacterCreateFailed>(Event_UI_CharacterCreateFailed{UnknownCreateErrorText}));
}

void GameAccount::onCharacterLoadFailed(Event_NetIn_onCharacterLoadFailed*, GameEntitySubject)
{
    DRX_LOG_WARN(DRX::Log::common(), "Account: the server could not load the character; leaving the account for the sign-in");
    GameAccountHost& host = GameAccountHost::Get();
    host.disconnectLocalPlayer();
    host.resetLoadingScreen();
}

// Keeps one adapter per entity id. operator[] creates an empty slot on first use, which is then
// filled; slots are not erased, so a returned pointer stays valid as long as the account.
CharacterPreview* GameAccount::previewOf(const GameBeing* aBeing)
{
    if (aBeing == nullptr)
        return nullptr;
    const std::int32_t id = aBeing->getEntityId();
    auto& preview = mPreviews[id];
    if (!preview)
        preview = std::make_unique<GameAccountPreview>(id);
    return preview.get();
}

// Finding the same being by alignment or by entity id gives the same adapter, because both ways
// end in previewOf.
CharacterPreview* GameAccount::CreationHost::findPreviewBeing(std::int32_t aAlignment)
{
    return mAccount.previewOf(mAccount.findPreviewBeing(aAlignment));
}

CharacterPreview* GameAccount::CreationHost::findBeing(std::int32_t aEntityId)
{
    return mAccount.previewOf(GameAccountPreview::FindBeing(aEntityId));
}

bool GameAccount::CreationHost::hasWorld() const
{
    return GameAccountHost::Get().hasWorld();
}

void GameAccount::CreationHost::requestCharCreationElement()
{
    GameAccountHost::Get().requestCharCreationElement();
}
