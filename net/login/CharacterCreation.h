// CharacterCreation: the state of one account's character-creation screen.
//
// It holds the character definitions the server hands out as cooked data
// (one per alignment, archetype and gender, each with a body set and groups
// of visual choices), the skin tints of the configuration ([ARVGame.ServerConstants]
// "Skin", one "r,g,b" line each, 0-255), and the player's selection. It
// drives the preview being of the chosen alignment on the character-select
// level (appearance, tint, rotation, camera zoom) and builds the creation
// request, Event_NetOut_CreateCharacter {"Name", "ExtraName" (UTF-8),
// "CharDefId", "SkinTintColorID", "VisualChoiceList" [{"VisGroupId",
// "ChoiceId"}]}, queued for the outgoing handler.
//
// Selections that name no definition fall back per level: the smallest
// offered alignment (archetype, gender) that has one, else the smallest that
// has one at all. Alignment 1 is Praxis, 2 ARU. Indexes are 0-based (the
// script functions convert the scripts' 1-based numbers).
//
// Events it queues (owned by the hub, no subject): Event_UI_CreationBodyUpdate
// on every refresh, Event_UI_CreationVisualsUpdate on every appearance change.
// It listens to the char-creation element's arrival (from construction to
// destruction) and, between start() and the next restorePreviews(), to the
// appearance-job completions of the preview beings.
//
// Ownership: the account entity makes it on first use and destroys it with
// itself; the host outlives it. Preview beings are never held: they are
// looked up by entity id when used, so a being that went away is simply
// absent. Game thread only.
#pragma once

#include "events/GameEntitySubject.h"
#include "net/login/CharCreationDefinition.h"
#include "net/login/CharDefRecord.h"
#include "net/login/CharacterCreationHost.h"
#include "platform/engine/Core.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CookedCharCreationProxy;
template <class K, class T>
struct Event_Cache_ElementReady;
struct Event_AppearanceJob_Completed;

class CharacterCreation
{
public:
    // The cooked-data category of the char-creation element.
    static constexpr std::int32_t CharCreationCategory = 7;
    static constexpr std::int32_t AlignmentPraxis = 1;
    static constexpr std::int32_t AlignmentARU = 2;
    // One rotate() step, in degrees.
    static constexpr float RotationStepDegrees = 20.0f;

    // Subscribes the element's arrival. aConfigFile names the configuration
    // file of [ARVGame.ServerConstants] (GConfig's logical file).
    explicit CharacterCreation(CharacterCreationHost& aHost, const FString& aConfigFile);
    ~CharacterCreation();
    CharacterCreation(const CharacterCreation&) = delete;
    CharacterCreation& operator=(const CharacterCreation&) = delete;

    // Once per object: the offered alignments, archetypes and genders and the
    // element request. Every time: puts the previews back as they were, takes
    // their rotations anew, resets the selection and refreshes when
    // definitions are loaded.
    void start();
    // A definition of the element; dropped when its alignment, archetype or
    // gender is not offered.
    void addCharDef(const CharCreationDefinition& aDefinition);

    // The choice buttons step through what the definitions offer: every
    // alignment with a definition, the archetypes of the current alignment,
    // the genders of its current archetype; ascending, empty before the
    // definitions arrive.
    enum class Choice
    {
        Alignment,
        Archetype,
        Gender
    };
    std::vector<std::int32_t> offeredValues(Choice aChoice) const;
    // Selects the offered value after the current one, the first after the
    // last; nothing without definitions.
    void selectNext(Choice aChoice);

    void selectGender(std::int32_t aGender);
    void selectAlignment(std::int32_t aAlignment);
    void selectArchetype(std::int32_t aArchetype);
    void selectSkinTint(std::int32_t aIndex);
    std::int32_t getSelectedSkinTint() const { return mSkinTint; }

    std::int32_t getVisualGroupCount() const;
    // Throws std::out_of_range past the end (scripts check first).
    std::wstring getVisualGroupText(std::int32_t aGroup) const;
    // 0 for a group past the end.
    std::int32_t getVisualChoiceCount(std::int32_t aGroup) const;
    std::int32_t getVisualChoice(std::int32_t aGroup) const;
    // Out-of-range indexes change nothing; the appearance is applied anyway.
    void selectVisualChoice(std::int32_t aGroup, std::int32_t aChoice);
    std::int32_t getSkinTintCount() const;
    // Throws std::out_of_range past the end (scripts check first).
    CreationLinearColor getSkinTint(std::int32_t aIndex) const;

    // Random choices in every selectable group (std::rand), then the
    // appearance; fixed groups and the skin tint stay.
    void randomize();
    // Turns the preview by 20 degrees per step (negative: the other way).
    void rotate(std::int32_t aSteps);
    // Fires the zoom event of the current alignment when aOn changes it.
    void setZoom(bool aOn);
    bool isZoomed() const { return mZoomed; }
    // Queues the creation request of the current selection, then puts the
    // previews back.
    void createCharacter(const std::wstring& aName, const std::wstring& aExtraName);

    // The record of a combination, made (empty) when absent.
    CharDefRecord& getCharDef(std::int32_t aAlignment, std::int32_t aArchetype, std::int32_t aGender);

    std::int32_t getAlignment() const { return mAlignment; }
    std::int32_t getArchetype() const { return mArchetype; }
    std::int32_t getGender() const { return mGender; }
    // The entity id of the preview being of the current alignment; 0: none.
    std::int32_t previewBeingId() const { return mPreviewBeingId; }

    void onCharCreationElementReady(Event_Cache_ElementReady<std::int32_t, CookedCharCreationProxy>* aEvent, void* aSubject);
    void onAppearanceJobCompleted(Event_AppearanceJob_Completed* aEvent, GameEntitySubject aSubject);

private:
    // The current record, or an empty one when the selection names none:
    // reading never adds records, so a read before the definitions arrive
    // cannot become a selection of its own.
    const CharDefRecord& currentRecord() const;
    CharDefRecord* findCurrentRecord();
    void normalizeSelection();
    void refresh();
    void applyAppearance();
    void restorePreviews();
    CharacterPreview* previewBeing();
    std::vector<CreationLinearColor> readSkinTints() const;

    CharacterCreationHost& mHost;
    FString mConfigFile;

    std::map<std::int32_t, std::map<std::int32_t, std::map<std::int32_t, CharDefRecord>>> mCharDefs;
    std::set<std::int32_t> mAlignments;
    std::set<std::int32_t> mArchetypes;
    std::set<std::int32_t> mGenders;
    // The rotation each preview being had when creation started.
    std::map<std::int32_t, CreationRotation> mSavedRotations;
    std::int32_t mGender = 0;
    std::int32_t mAlignment = 0;
    std::int32_t mArchetype = 0;
    std::int32_t mSkinTint = 0;
    // The alignment whose preview and camera were last set up.
    std::int32_t mLastAlignment = -1;
    bool mZoomed = false;
    std::int32_t mPreviewBeingId = 0;
    bool mStarted = false;
    // Entity ids whose appearance-job completions are subscribed.
    std::set<std::int32_t> mWatchedBeings;
};
