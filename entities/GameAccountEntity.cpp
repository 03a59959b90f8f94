/*
 * Turns the account's server events into a list of characters, a dressed preview and
 * user-interface events, and turns user choices into queued requests. Entries in mCharacters start
 * without visuals; selectCharacter requests these when needed, and mPendingVisuals links the
 * request to the reply that onCharacterVisuals handles. showCharacter is the common end of both
 * routes and also handles the "none" state. Level, camera, error texts and bindings are reached
 * through GameAccountEntityHost, while the character creation sees the account only through the
 * nested CreationHost. Handlers run between connectEvents and disconnectEvents.
 */
#include "entities/GameAccountEntity.h"

#include "entities/BaseAppearanceJob.h"
#include "entities/CharacterSaveFolders.h"
#include "entities/EntityEventHelpers.h"
#include "entities/EntityManager.h"
#include "entities/GameAccountEntityHost.h"
#include "entities/GameAccountEntityPreview.h"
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
    // Doubles as the default camera when the selection is empty.
    constexpr std::int32_t AlignmentARU = 2;

    // Takes the event by value, so callers give up their pointer at the call. Ownership is let go
    // only after Emit has returned, and the event must not be touched after that.
    template <class E>
    void Queue(std::unique_ptr<E> aEvent)
    {
        ARVEventManager::GetInstance().Emit(aEvent.get());
        aEvent.release(); // the hub owns it now
    }

    template <class E>
    void QueueRequest(std::int32_t aPlayerId)
    {
        // Requests carry the server's player id rather than the list index, so they do not depend
        // on the order of the list.
        auto request = std::make_unique<E>();
        request->setProperty("PlayerId", aPlayerId);
        request->emit(ARVEventManager::GetInstance(), true);
        request.release(); // the hub owns it now
    }

    // The server's 8-bit fields; a missing or differently typed one gives 0.
    std::int8_t ReadInt8(const DRX::TypedPropertyTree& aTree, std::string_view aName)
    {
        // Two stored types are accepted: a char is taken as it is, otherwise a 32-bit integer is
        // tried and cut down to its low eight bits. A stored 7 stays 7, but 200 comes out as -56,
        // so fields read this way should stay within -128..127.
        char narrow = 0;
        if (aTree.getProperty(aName, narrow))
            return static_cast<std::int8_t>(narrow);
        std::int32_t wide = 0;
        aTree.getProperty(aName, wide, 0);
        return static_cast<std::int8_t>(wide);
    }

    template <class Tree>
    std::string ReadString(const Tree& aTree, std::string_view aName)
    {
        // The copy is made through c_str(), so the text ends at the first zero character.
        DRX::String value;
        aTree.getProperty(aName, value);
        return std::string(value.c_str());
    }
}

// The keys are the alignment numbers the server sends in each character record. findPreviewBeing
// and activateAlignmentCamera treat a number missing from its map as "do nothing", not as an
// error.
GameAccountEntity::GameAccountEntity()
    : mCameraEvents{{AlignmentPraxis, "gotoPraxis"}, {AlignmentARU, "gotoARU"}},
      mPreviewTags{{AlignmentPraxis, "praxis"}, {AlignmentARU, "aru"}},
      mErrorTexts(this, &GameAccountEntity::onErrorTextReady, &GameAccountEntity::onErrorTextError)
{
}

GameAccountEntity::~GameAccountEntity()
{
    clearCharacters();
}

// The check fails on every call; false is what a caller gets if execution goes on after it.
bool GameAccountEntity::isReadyForAppearance() const
{
    checkMsg(false, "FALSE");
    return false;
}

DRX::RefCountedObj<BaseAppearanceJob> GameAccountEntity::createAppearanceJob(AppearanceBackend&)
{
    checkMsg(false, "FALSE");
    return {};
}

void GameAccountEntity::connectEvents()
{
    GameAccount::connectEvents();
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &GameAccountEntity::onCharacterList);
    hub.Connect(this, &GameAccountEntity::onCharacterVisuals);
    hub.Connect(this, &GameAccountEntity::onCharacterCreateFailed);
    hub.Connect(this, &GameAccountEntity::onCharacterLoadFailed);
}

// Undoes connectEvents in reverse: the handlers of this class go first, then those of the base
// class.
void GameAccountEntity::disconnectEvents()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &GameAccountEntity::onCharacterList);
    hub.Disconnect(this, &GameAccountEntity::onCharacterVisuals);
    hub.Disconnect(this, &GameAccountEntity::onCharacterCreateFailed);
    hub.Disconnect(this, &GameAccountEntity::onCharacterLoadFailed);
    GameAccount::disconnectEvents();
}

// Creates the object on the first call that succeeds and returns the same one afterwards. The
// caller gets a plain pointer and must not delete it.
CharacterCreation* GameAccountEntity::getCharacterCreation()
{
    if (!mCharacterCreation)
        mCharacterCreation = GameAccountEntityHost::Get().makeCharacterCreation(mCreationHost);
    return mCharacterCreation.get();
}

const GameAccountEntity::CharacterEntry* GameAccountEntity::getCharacter(std::int32_t aIndex) const
{
    // Checked as a signed number before the cast, because a negative index would otherwise become
    // a very large one. With three characters, 0 to 2 pass, while -1 and 3 give null.
    if (aIndex < 0 || aIndex >= getCharacterCount())
        return nullptr;
    return mCharacters[static_cast<std::size_t>(aIndex)].get();
}

// The pending index goes together with the entries it refers to; left in place, it could match a
// different character in the next list.
void GameAccountEntity::clearCharacters()
{
    mCharacters.clear();
    mPendingVisuals = -1;
}

void GameAccountEntity::onCharacterList(Event_NetIn_CharacterList* aEvent, GameEntitySubject)
{
    // The old entries go before the new list is read, so nothing of them survives even if the
    // event brings no usable record.
    clearCharacters();
    DRX::TypedPropertyList list;
    aEvent->getProperty("CharacterList", list);
    for (const auto& element : list)
    {
        DRX::TypedPropertyTree tree;
        if (!element.getProperty(tree))
        {
            DRX_LOG_WARN(DRX::Log::common(), "Account: a character list entry that is not a record was skipped");
            continue;
        }
        // A fresh entry has no components yet, so the first selection after each new list asks for
        // the visuals again.
        auto entry = std::make_unique<CharacterEntry>();
        tree.getProperty("playerId", entry->playerId, 0);
        entry->name = ReadString(tree, "name");
        entry->extraName = ReadString(tree, "extraName");
        entry->alignment = ReadInt8(tree, "alignment");
        entry->level = ReadInt8(tree, "level");
        entry->gender = ReadInt8(tree, "gender");
        entry->archetype = ReadInt8(tree, "archetype");
        entry->title = ReadInt8(tree, "title");
        tree.getProperty("playerType", entry->playerType, 0);
        entry->worldLocation = ReadString(tree, "worldLocation");
        entry->playable = ReadInt8(tree, "playable");
        mCharacters.push_back(std::move(entry));
    }
    // Queues a "none" selection before the list update, so the two events are emitted in that
    // order.
    if (mCharacters.empty())
        showCharacter(-1);
    Queue(std::make_unique<Event_UI_CharacterListUpdate>());
}

void GameAccountEntity::selectCharacter(std::int32_t aIndex)
{
    // A new selection replaces the awaited one. Choosing character 0 and then 2 before any reply
    // leaves 2 pending, or nothing if 2 can be shown at once.
    mPendingVisuals = -1;
    const CharacterEntry* entry = getCharacter(aIndex);
    if (entry == nullptr)
        return;
    if (!entry->components.empty())
        showCharacter(aIndex);
    else
        requestCharacterVisuals(aIndex);
}

void GameAccountEntity::requestCharacterVisuals(std::int32_t aIndex)
{
    const CharacterEntry* entry = getCharacter(aIndex);
    if (entry == nullptr)
        return;
    // onCharacterVisuals compares against this index to decide whether a reply is shown or just
    // stored.
    mPendingVisuals = aIndex;
    QueueRequest<Event_NetOut_RequestCharacterVisuals>(entry->playerId);
}

FLinearColor GameAccountEntity::TintFromServer(std::uint32_t aValue)
{
    // The shifts 24, 16 and 8 pick red, green and blue. 0x00FF0000 gives pure green: (0, 1, 0)
    // with alpha 1.
    const auto channel = [aValue](int aShift) {
        return std::pow(static_cast<float>((aValue >> aShift) & 0xFFu) / 255.0f, 2.2f);
    };
    return {channel(24), channel(16), channel(8), 1.0f};
}

void GameAccountEntity::onCharacterVisuals(Event_NetIn_CharacterVisuals* aEvent, GameEntitySubject)
{
    std::int32_t playerId = 0;
    aEvent->getProperty("PlayerId", playerId, 0);
    std::int32_t index = -1;
    for (std::size_t i = 0; i < mCharacters.size(); ++i)
    {
        if (mCharacters[i]->playerId == playerId)
        {
            index = static_cast<std::int32_t>(i);
            break;
        }
    }
    // An id can be unknown when the list was replaced between the request and its reply. Nothing
    // is stored, as there is no entry to hold it.
    if (index < 0)
    {
        DRX_LOG_WARN(DRX::Log::common(), "Account: visuals for the unknown character " << playerId << " were dropped");
        mPendingVisuals = -1;
        return;
    }
    CharacterEntry& entry = *mCharacters[static_cast<std::size_t>(index)];
    entry.bodySet = DRX::widen(ReadString(*aEvent, "BodySet"));
    // The set is rebuilt from this reply alone. Elements that are not strings are passed over, and
    // duplicates collapse because the container is a set.
    entry.components.clear();
    DRX::TypedPropertyList components;
    aEvent->getProperty("Components", components);
    for (const auto& element : components)
    {
        DRX::String component;
        if (element.getProperty(component))
            entry.components.insert(DRX::widen(std::string(component.c_str())));
    }
    // Index order is primary, secondary, skin, and showCharacter depends on it when it builds the
    // AppearanceTint.
    const char* tintNames[3] = {"primaryTint", "secondaryTint", "skinTint"};
    for (int i = 0; i < 3; ++i)
    {
        std::uint32_t value = 0;
        aEvent->getProperty(tintNames[i], value, 0u);
        entry.tints[i] = TintFromServer(value);
    }
    // Must come after the body set, components and tints are stored, because showCharacter reads
    // them from the entry.
    if (index == mPendingVisuals)
        showCharacter(index);
    mPendingVisuals = -1;
}

// Expects the visuals to be in the entry already; it does not request them. Callers that cannot be
// sure of that go through selectCharacter.
void GameAccountEntity::showCharacter(std::int32_t aIndex)
{
    const CharacterEntry* entry = getCharacter(aIndex);
    if (entry != nullptr)
    {
        if (GameBeing* being = findPreviewBeing(entry->alignment))
        {
            if (being->getPawn() != nullptr)
                being->getPawn()->SetHidden(false);
            // The transaction spans both setters and ends with the enclosing block, before
            // mSelected changes and the event is queued.
            GameEntityBase::AppearanceTransaction transaction(*being);
            being->setTint(AppearanceTint{entry->tints[0], entry->tints[1], entry->tints[2]});
            being->setAppearance(entry->bodySet, entry->components);
        }
        mSelected = aIndex;
        activateAlignmentCamera(entry->alignment);
        // Sent one higher than the internal index, so the third character, index 2, is reported as
        // 3; the empty selection below is reported as -1.
        Queue(std::make_unique<Event_UI_CharacterSelectionUpdate>(Event_UI_CharacterSelectionUpdate{aIndex + 1}));
        return;
    }
    mSelected = -1;
    // Hides the pawns of both alignments, since the one shown last is not looked up here. Beings
    // that are not there, or have no pawn, are passed over.
    for (const GameAccountEntityHost::PreviewActor& actor : GameAccountEntityHost::Get().getPreviewActors())
    {
        GameBeing* being = GameAccountEntityPreview::FindBeing(actor.mEntityId);
        if (being != nullptr && being->getPawn() != nullptr)
            being->getPawn()->SetHidden(true);
    }
    activateAlignmentCamera(AlignmentARU);
    Queue(std::make_unique<Event_UI_CharacterSelectionUpdate>(Event_UI_CharacterSelectionUpdate{-1}));
}

GameBeing* GameAccountEntity::findPreviewBeing(std::int32_t aAlignment) const
{
    const auto tag = mPreviewTags.find(aAlignment);
    if (tag == mPreviewTags.end())
        return nullptr;
    for (const GameAccountEntityHost::PreviewActor& actor : GameAccountEntityHost::Get().getPreviewActors())
    {
        // The search stops at the first actor with the wanted tag, so tags are expected to be
        // unique among the preview actors.
        if (actor.mTag == tag->second)
            return GameAccountEntityPreview::FindBeing(actor.mEntityId);
    }
    return nullptr;
}

void GameAccountEntity::activateAlignmentCamera(std::int32_t aAlignment)
{
    const auto event = mCameraEvents.find(aAlignment);
    if (event != mCameraEvents.end())
        fireConsoleEvent(event->second);
}

void GameAccountEntity::fireConsoleEvent(const std::string& aName)
{
    GameAccountEntityHost::Get().fireConsoleEvent(aName);
}

void GameAccountEntity::deleteCharacter(std::int32_t aIndex)
{
    // An index out of range sends nothing. The local list is not changed; the entry disappears
    // only when the server sends a new list.
    if (const CharacterEntry* entry = getCharacter(aIndex))
        QueueRequest<Event_NetOut_DeleteCharacter>(entry->playerId);
}

void GameAccountEntity::playCharacter(std::int32_t aIndex)
{
    const CharacterEntry* entry = getCharacter(aIndex);
    if (entry == nullptr || entry->playable == 0)
        return;
    // Set ahead of the request and the two loads, so all that follows runs with the played
    // character's name in place.
    CharacterSaveFolders::SetCharacterName(DRX::widen(entry->name));
    QueueRequest<Event_NetOut_PlayCharacter>(entry->playerId);
    GameAccountEntityHost& host = GameAccountEntityHost::Get();
    host.loadSpecialWords();
    host.loadSavedBindings();
}

void GameAccountEntity::onCharacterCreateFailed(Event_NetIn_CharacterCreateFailed* aEvent, GameEntitySubject)
{
    std::int32_t errorId = 0;
    if (!aEvent->getProperty("ErrorID", errorId))
    {
        // Without the id no text can be looked up; the player still learns
        // that the creation failed.
        checkMsg(false, "aEvent->getProperty( \"ErrorID\", errorId )");
        Queue(std::make_unique<Event_UI_CharacterCreateFailed>(Event_UI_CharacterCreateFailed{UnknownCreateErrorText}));
        return;
    }
    // Waiting starts before the text is requested, so a reply delivered during the request is not
    // missed. One of the two handlers below then reports to the player.
    mErrorTexts.wait(errorId, new DRX::TypedPropertyTree(*aEvent));
    GameAccountEntityHost::Get().requestErrorText(errorId);
}

void GameAccountEntity::onErrorTextReady(DRX::TypedPropertyTree*,
                                         Event_Cache_ElementReady<std::int32_t, CookedErrorTextType>* aEvent, void*)
{
    // The host supplies wide text, while the event carries a narrow string, hence the conversion.
    const std::wstring text = GameAccountEntityHost::Get().getErrorText(*aEvent);
    Queue(std::make_unique<Event_UI_CharacterCreateFailed>(Event_UI_CharacterCreateFailed{DRX::narrow(text)}));
}

void GameAccountEntity::onErrorTextError(DRX::TypedPropertyTree*,
                                         Event_Cache_ElementError<std::int32_t, CookedErrorTextType>*, void*)
{
    Queue(std::make_unique<Event_UI_CharacterCreateFailed>(Event_UI_CharacterCreateFailed{UnknownCreateErrorText}));
}

// The event's content is not read: any load failure disconnects the player first and then resets
// the loading screen.
void GameAccountEntity::onCharacterLoadFailed(Event_NetIn_onCharacterLoadFailed*, GameEntitySubject)
{
    GameAccountEntityHost& host = GameAccountEntityHost::Get();
    host.disconnectLocalPlayer();
    host.resetLoadingScreen();
}

CharacterPreview* GameAccountEntity::previewOf(const GameBeing* aBeing)
{
    if (aBeing == nullptr)
        return nullptr;
    const std::int32_t id = aBeing->getEntityId();
    // The reference points into the map, so filling it stores the new adapter under this id, and
    // later calls for the same being return that adapter.
    auto& preview = mPreviews[id];
    if (!preview)
        preview = std::make_unique<GameAccountEntityPreview>(id);
    return preview.get();
}

CharacterPreview* GameAccountEntity::CreationHost::findPreviewBeing(std::int32_t aAlignment)
{
    return mAccount.previewOf(mAccount.findPreviewBeing(aAlignment));
}

// Goes straight from entity id to being without the alignment tags, so it can also find beings
// that are not among the tagged previews.
CharacterPreview* GameAccountEntity::CreationHost::findBeing(std::int32_t aEntityId)
{
    return mAccount.previewOf(GameAccountEntityPreview::FindBeing(aEntityId));
}

bool GameAccountEntity::CreationHost::hasWorld() const
{
    return GameAccountEntityHost::Get().hasWorld();
}

void GameAccountEntity::CreationHost::requestCharCreationElement()
{
    GameAccountEntityHost::Get().requestCharCreationElement();
}
