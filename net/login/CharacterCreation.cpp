/*
 * Keeps a selection of alignment, archetype, gender, skin tint and visual choices, shows it on a
 * preview being and turns it into a creation request. start() fills the offered sets and must run
 * before addCharDef(), which drops definitions outside them. The setters of the three keys and the
 * tint store a value and call refresh(), which replaces keys without a definition, switches camera
 * and preview being when the alignment changed, and goes on to applyAppearance(); changed visual
 * choices go there directly. createCharacter() queues the request and ends in restorePreviews(),
 * which undoes the rotations and subscriptions that belong to start().
 */
#include "net/login/CharacterCreation.h"

#include "common/DRXLog.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/UILoginEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnConfig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace
{
    // Physics modes of the preview's placement: rotating it, and putting it
    // back as it stood.
    constexpr std::int32_t PhysicsModeRotate = 4;
    constexpr std::int32_t PhysicsModeRestore = 1;
    // Engine rotation units to degrees and back (65536 to a turn), as the
    // engine's own conversions round them.
    constexpr float DegreesPerUnit = 0.0054931640625f;
    constexpr float UnitsPerDegree = 182.04444885f;

    const CreationLinearColor Black{0.0f, 0.0f, 0.0f, 1.0f};

    // The smallest offered key that aMap holds, else the smallest it holds.
    template <class Map>
    std::int32_t fallbackKey(const Map& aMap, const std::set<std::int32_t>& aOffered)
    {
        // The set iterates in ascending order, so with 1 and 2 offered and only 2 in the map the
        // result is 2. The begin() fallback needs a map that is not empty: normalizeSelection()
        // checks the outer one, and getCharDef() never makes an inner one without an entry.
        for (const std::int32_t key : aOffered)
            if (aMap.count(key) != 0)
                return key;
        return aMap.begin()->first;
    }

    // "r,g,b" with each part an unsigned decimal number, kept in its low 8
    // bits; empty parts are dropped. False for any other text.
    bool parseSkin(const std::wstring& aValue, std::uint8_t (&aRgb)[3])
    {
        const std::string text = DRX::narrow(aValue);
        std::size_t count = 0;
        std::size_t at = 0;
        while (at <= text.size())
        {
            // npos is larger than the size, so min() ends the last part at the end of the text; at
            // then becomes size + 1 and the loop stops.
            const std::size_t end = std::min(text.find(',', at), text.size());
            std::string_view part(text.data() + at, end - at);
            while (!part.empty() && part.front() == ' ')
                part.remove_prefix(1);
            while (!part.empty() && part.back() == ' ')
                part.remove_suffix(1);
            if (!part.empty())
            {
                unsigned long number = 0;
                const auto [stop, error] = std::from_chars(part.data(), part.data() + part.size(), number);
                // A sign, text left over after the digits, a number too large for unsigned long or
                // a fourth part rejects the whole value. Testing count before the write below
                // keeps it inside aRgb.
                if (error != std::errc() || stop != part.data() + part.size() || count == 3)
                    return false;
                // A part of 300 is kept as 44 (300 & 0xFF).
                aRgb[count++] = static_cast<std::uint8_t>(number & 0xFF);
            }
            at = end + 1;
        }
        return count == 3;
    }

    // Raises the byte's share of 255 to the power 2.2: 0 stays 0, 255 gives 1 and 128 gives about
    // 0.22.
    float toLinear(std::uint8_t aValue)
    {
        return std::pow(static_cast<float>(aValue) / 255.0f, 2.2f);
    }

    // Adds degrees to an angle in engine units. The cast cuts the fraction toward zero and nothing
    // wraps at a full turn: from 0, 20 degrees give 3640.89 and so 3640, and 20 more give 7280.
    std::int32_t turned(std::int32_t aUnits, float aDegrees)
    {
        const float degrees = static_cast<float>(aUnits) * DegreesPerUnit + aDegrees;
        return static_cast<std::int32_t>(degrees * UnitsPerDegree);
    }
}

CharacterCreation::CharacterCreation(CharacterCreationHost& aHost, const FString& aConfigFile)
    : mHost(aHost), mConfigFile(aConfigFile)
{
    // Connected ahead of the request in start(), so an element that arrives during that request is
    // already heard.
    ARVEventManager::GetInstance().Connect(this, &CharacterCreation::onCharCreationElementReady);
}

// Drops the subscriptions only: the previews are not turned back here, and mHost is not used.
CharacterCreation::~CharacterCreation()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &CharacterCreation::onCharCreationElementReady);
    // A screen left between start() and a restore must not leave handlers
    // behind that point at this object.
    for (const std::int32_t id : mWatchedBeings)
        hub.Disconnect(GameEntitySubject::FromEntityId(id), this, &CharacterCreation::onAppearanceJobCompleted);
}

void CharacterCreation::start()
{
    if (!mStarted)
    {
        // Filled before the request, since addCharDef() drops whatever these sets do not hold. The
        // sets sort themselves, so the order written here does not affect the fallback.
        mAlignments = {AlignmentARU, AlignmentPraxis};
        mArchetypes = {2, 4, 1, 3, 5, 6, 7, 8};
        mGenders = {1, 2, 3};
        mHost.requestCharCreationElement();
        mStarted = true;
    }
    // Must come before the rotations are read below: it puts turned previews back and empties
    // mSavedRotations, where emplace() would otherwise keep the old entry.
    restorePreviews();
    if (mHost.hasAccount())
    {
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        for (const std::int32_t alignment : mAlignments)
        {
            CharacterPreview* being = mHost.findPreviewBeing(alignment);
            if (being == nullptr)
                continue;
            mSavedRotations.emplace(alignment, being->rotation());
            // insert() tells whether the id is new, so a being is connected once even if both
            // alignments yield the same one.
            if (mWatchedBeings.insert(being->entityId()).second)
                hub.Connect(GameEntitySubject::FromEntityId(being->entityId()), this, &CharacterCreation::onAppearanceJobCompleted);
        }
    }
    // 0 is in none of the offered sets, so no definition from addCharDef() lies under it and
    // refresh() picks the fallback keys. For the tint, 0 is a real index, the first one.
    mGender = 0;
    mAlignment = 0;
    mArchetype = 0;
    mSkinTint = 0;
    if (!mCharDefs.empty())
        refresh();
}

void CharacterCreation::addCharDef(const CharCreationDefinition& aDefinition)
{
    if (mAlignments.count(aDefinition.alignmentId) == 0 || mArchetypes.count(aDefinition.archetypeId) == 0 ||
        mGenders.count(aDefinition.genderId) == 0)
        return;
    CharDefRecord& record = getCharDef(aDefinition.alignmentId, aDefinition.archetypeId, aDefinition.genderId);
    // A definition without a body set leaves the one in the record as it is.
    if (aDefinition.bodySet)
        record.bodySet = *aDefinition.bodySet;
    record.charDefId = aDefinition.charDefId;
    record.skinTints = readSkinTints();
    for (const CharCreationVisualGroup& group : aDefinition.visualGroups)
    {
        // Groups of type 1 go to fixedGroups: applyAppearance() dresses the preview with them, but
        // the getters, selectVisualChoice(), randomize() and the creation request use visualGroups
        // alone.
        VisualGroupRecord& target = (group.visType == 1 ? record.fixedGroups : record.visualGroups).emplace_back();
        target.visGroupId = group.visGroupId;
        if (group.text)
            target.text = *group.text;
        target.selected = 0;
        // A choice without a component stays in the list with an empty string, so choice indexes
        // keep matching the definition; applyAppearance() passes over it.
        for (const CharCreationChoice& choice : group.choices)
            target.choices.push_back({choice.choiceId, choice.component.value_or(std::wstring()), choice.itemId});
    }
}

std::vector<CreationLinearColor> CharacterCreation::readSkinTints() const
{
    std::vector<CreationLinearColor> tints;
    if (GConfig == nullptr)
        return tints;
    for (const FString& value : GConfig->GetArray(TEXT("ARVGame.ServerConstants"), TEXT("Skin"), mConfigFile))
    {
        std::uint8_t rgb[3] = {};
        if (!parseSkin(value, rgb))
        {
            DRX_LOG_WARN(DRX::Log::common(), "CharacterCreation: the Skin value '" << DRX::narrow(value)
                                                 << "' of [ARVGame.ServerConstants] is not r,g,b and was skipped");
            // Skipped values take up no index: the tint index counts the parsed values only.
            continue;
        }
        tints.push_back({toLinear(rgb[0]), toLinear(rgb[1]), toLinear(rgb[2]), 1.0f});
    }
    return tints;
}

CharDefRecord& CharacterCreation::getCharDef(std::int32_t aAlignment, std::int32_t aArchetype, std::int32_t aGender)
{
    // operator[] creates each missing level down to the record. Reads go through
    // findCurrentRecord() instead, because a record made here counts as a definition for
    // normalizeSelection() and offeredValues().
    return mCharDefs[aAlignment][aArchetype][aGender];
}

CharDefRecord* CharacterCreation::findCurrentRecord()
{
    const auto alignment = mCharDefs.find(mAlignment);
    if (alignment == mCharDefs.end())
        return nullptr;
    const auto archetype = alignment->second.find(mArchetype);
    if (archetype == alignment->second.end())
        return nullptr;
    const auto gender = archetype->second.find(mGender);
    return gender != archetype->second.end() ? &gender->second : nullptr;
}

const CharDefRecord& CharacterCreation::currentRecord() const
{
    // Lives until the program ends, so the returned reference stays valid when the selection has
    // no record. findCurrentRecord() only searches, so calling it through the cast changes
    // nothing.
    static const CharDefRecord Empty;
    const CharDefRecord* record = const_cast<CharacterCreation*>(this)->findCurrentRecord();
    return record != nullptr ? *record : Empty;
}

void CharacterCreation::normalizeSelection()
{
    if (mCharDefs.empty())
        return;
    // Each level is settled before the one below, whose keys depend on it. With alignment 2,
    // archetype 4 and gender 3 selected and only genders 1 and 2 defined there, the first two stay
    // and the gender becomes 1.
    if (mCharDefs.count(mAlignment) == 0)
        mAlignment = fallbackKey(mCharDefs, mAlignments);
    const auto& archetypes = mCharDefs[mAlignment];
    if (archetypes.count(mArchetype) == 0)
        mArchetype = fallbackKey(archetypes, mArchetypes);
    const auto& genders = mCharDefs[mAlignment][mArchetype];
    if (genders.count(mGender) == 0)
        mGender = fallbackKey(genders, mGenders);
}

void CharacterCreation::refresh()
{
    // Before any definition has arrived there is nothing to show; the
    // element's arrival refreshes.
    if (mCharDefs.empty())
        return;
    normalizeSelection();
    // Without an account mLastAlignment is left alone, so a later refresh() still does the switch
    // once there is one.
    if (mAlignment != mLastAlignment && mHost.hasAccount())
    {
        mLastAlignment = mAlignment;
        mHost.activateAlignmentCamera(mAlignment);
        CharacterPreview* being = mHost.findPreviewBeing(mAlignment);
        // With 0, previewBeing() returns null without asking the host.
        mPreviewBeingId = being != nullptr ? being->entityId() : 0;
    }
    ARVEventManager::GetInstance().Emit(new Event_UI_CreationBodyUpdate{mAlignment, mArchetype, mGender, mSkinTint});
    applyAppearance();
}

CharacterPreview* CharacterCreation::previewBeing()
{
    return mPreviewBeingId != 0 ? mHost.findBeing(mPreviewBeingId) : nullptr;
}

void CharacterCreation::applyAppearance()
{
    if (CharacterPreview* being = previewBeing())
    {
        const CharDefRecord& record = currentRecord();
        // A set, so a component named by several groups is passed once.
        std::set<std::wstring> components;
        // Both kinds of group contribute their selected choice. An index outside the choices, as 0
        // is in an empty group, adds nothing, and neither does an empty component.
        for (const auto* groups : {&record.visualGroups, &record.fixedGroups})
            for (const VisualGroupRecord& group : *groups)
                if (group.selected >= 0 && static_cast<std::size_t>(group.selected) < group.choices.size() &&
                    !group.choices[static_cast<std::size_t>(group.selected)].component.empty())
                    components.insert(group.choices[static_cast<std::size_t>(group.selected)].component);
        // A tint index the configuration does not list shows no skin tint.
        const CreationLinearColor skin = mSkinTint >= 0 && static_cast<std::size_t>(mSkinTint) < record.skinTints.size()
                                             ? record.skinTints[static_cast<std::size_t>(mSkinTint)]
                                             : Black;
        being->applyAppearance(record.bodySet, components, Black, Black, skin);
        being->showPawn();
    }
    // Emitted with or without a preview being, so listeners hear of a changed selection even when
    // nothing can be shown.
    ARVEventManager::GetInstance().Emit(new Event_UI_CreationVisualsUpdate);
}

std::vector<std::int32_t> CharacterCreation::offeredValues(Choice aChoice) const
{
    std::vector<std::int32_t> values;
    const auto keys = [&values](const auto& aMap) {
        // std::map iterates in ascending key order, which the binary search in selectNext() relies
        // on.
        for (const auto& [key, rest] : aMap)
            values.push_back(key);
    };
    const auto alignment = mCharDefs.find(mAlignment);
    if (aChoice == Choice::Alignment)
        keys(mCharDefs);
    else if (alignment != mCharDefs.end())
    {
        const auto archetype = alignment->second.find(mArchetype);
        if (aChoice == Choice::Archetype)
            keys(alignment->second);
        else if (archetype != alignment->second.end())
            keys(archetype->second);
    }
    return values;
}

void CharacterCreation::selectNext(Choice aChoice)
{
    const std::vector<std::int32_t> values = offeredValues(aChoice);
    if (values.empty())
        return;
    // A reference to the member, so the assignment below changes the selection itself.
    std::int32_t& current = aChoice == Choice::Alignment ? mAlignment : aChoice == Choice::Archetype ? mArchetype : mGender;
    // Finds the first value greater than the current one, which need not be offered itself: with
    // 1, 3 and 5, a current 2 leads to 3, and 5 wraps to 1. refresh() then corrects the levels
    // below.
    const auto next = std::upper_bound(values.begin(), values.end(), current);
    current = next != values.end() ? *next : values.front();
    refresh();
}

void CharacterCreation::selectGender(std::int32_t aGender)
{
    // Stored unchecked: refresh() replaces it when the current alignment and archetype have no
    // such gender. Before definitions arrive it is kept as given. The alignment and archetype
    // setters work alike.
    mGender = aGender;
    refresh();
}

void CharacterCreation::selectAlignment(std::int32_t aAlignment)
{
    mAlignment = aAlignment;
    refresh();
}

void CharacterCreation::selectArchetype(std::int32_t aArchetype)
{
    mArchetype = aArchetype;
    refresh();
}

void CharacterCreation::selectSkinTint(std::int32_t aIndex)
{
    // normalizeSelection() does not touch the tint, so an index outside the list stays selected
    // while the preview shows Black.
    mSkinTint = aIndex;
    refresh();
}

std::int32_t CharacterCreation::getVisualGroupCount() const
{
    return static_cast<std::int32_t>(currentRecord().visualGroups.size());
}

std::wstring CharacterCreation::getVisualGroupText(std::int32_t aGroup) const
{
    const auto& groups = currentRecord().visualGroups;
    if (aGroup < 0 || static_cast<std::size_t>(aGroup) >= groups.size())
        throw std::out_of_range("CharacterCreation: no visual group " + std::to_string(aGroup));
    return groups[static_cast<std::size_t>(aGroup)].text;
}

std::int32_t CharacterCreation::getVisualChoiceCount(std::int32_t aGroup) const
{
    const auto& groups = currentRecord().visualGroups;
    if (aGroup < 0 || static_cast<std::size_t>(aGroup) >= groups.size())
        return 0;
    return static_cast<std::int32_t>(groups[static_cast<std::size_t>(aGroup)].choices.size());
}

std::int32_t CharacterCreation::getVisualChoice(std::int32_t aGroup) const
{
    const auto& groups = currentRecord().visualGroups;
    // 0 is also a valid choice index, so a caller recognises a missing group by
    // getVisualGroupCount(), not by this result.
    if (aGroup < 0 || static_cast<std::size_t>(aGroup) >= groups.size())
        return 0;
    return groups[static_cast<std::size_t>(aGroup)].selected;
}

void CharacterCreation::selectVisualChoice(std::int32_t aGroup, std::int32_t aChoice)
{
    // Searches instead of calling getCharDef(), which would create a record for a selection that
    // has no definition.
    if (CharDefRecord* record = findCurrentRecord();
        record != nullptr && aGroup >= 0 && static_cast<std::size_t>(aGroup) < record->visualGroups.size())
    {
        VisualGroupRecord& group = record->visualGroups[static_cast<std::size_t>(aGroup)];
        if (aChoice >= 0 && static_cast<std::size_t>(aChoice) < group.choices.size())
            group.selected = aChoice;
    }
    applyAppearance();
}

std::int32_t CharacterCreation::getSkinTintCount() const
{
    return static_cast<std::int32_t>(currentRecord().skinTints.size());
}

CreationLinearColor CharacterCreation::getSkinTint(std::int32_t aIndex) const
{
    const auto& tints = currentRecord().skinTints;
    if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= tints.size())
        throw std::out_of_range("CharacterCreation: no skin tint " + std::to_string(aIndex));
    return tints[static_cast<std::size_t>(aIndex)];
}

void CharacterCreation::randomize()
{
    // An empty group gets 0, because a remainder by zero is undefined. With 5 choices, a
    // std::rand() result of 17 selects 17 % 5 = 2.
    if (CharDefRecord* record = findCurrentRecord())
        for (VisualGroupRecord& group : record->visualGroups)
            group.selected = group.choices.empty() ? 0 : static_cast<std::int32_t>(std::rand() % static_cast<int>(group.choices.size()));
    applyAppearance();
}

void CharacterCreation::rotate(std::int32_t aSteps)
{
    CharacterPreview* being = previewBeing();
    if (!mHost.hasWorld() || being == nullptr)
        return;
    // Starts from the being's present rotation, so repeated calls add up; the rotation saved by
    // start() is untouched and can still be restored.
    const CreationRotation current = being->rotation();
    const CreationRotation turnedRotation{turned(current.pitch, 0.0f),
                                          turned(current.yaw, RotationStepDegrees * static_cast<float>(aSteps)),
                                          turned(current.roll, 0.0f)};
    being->place(turnedRotation, PhysicsModeRotate);
}

void CharacterCreation::setZoom(bool aOn)
{
    // The event follows the alignment at the time of the call, and the else branch takes every
    // value but AlignmentPraxis. Without an account no event is fired, yet mZoomed still takes the
    // new state.
    if (aOn != mZoomed && mHost.hasAccount())
    {
        if (mAlignment == AlignmentPraxis)
            mHost.fireConsoleEvent(aOn ? "zoomInPraxis" : "zoomOutPraxis");
        else
            mHost.fireConsoleEvent(aOn ? "zoomInARU" : "zoomOutARU");
    }
    mZoomed = aOn;
}

void CharacterCreation::createCharacter(const std::wstring& aName, const std::wstring& aExtraName)
{
    auto* event = new Event_NetOut_CreateCharacter;
    const CharDefRecord& record = currentRecord();
    // Narrow text is UTF-8 throughout the program and on the wire.
    event->setProperty("Name", DRX::narrow(aName));
    event->setProperty("ExtraName", DRX::narrow(aExtraName));
    event->setProperty("CharDefId", record.charDefId);
    event->setProperty("SkinTintColorID", mSkinTint);
    DRX::TypedPropertyList choices;
    for (const VisualGroupRecord& group : record.visualGroups)
    {
        // A group without choices has selected at 0, which is not below its size of 0, so it sends
        // no entry.
        if (group.selected < 0 || static_cast<std::size_t>(group.selected) >= group.choices.size())
            continue;
        DRX::TypedPropertyTree choice;
        choice.setProperty("VisGroupId", group.visGroupId);
        // The request names the choice by its id, not by its position in the group.
        choice.setProperty("ChoiceId", group.choices[static_cast<std::size_t>(group.selected)].choiceId);
        choices.addProperty(choice);
    }
    event->setProperty("VisualChoiceList", choices);
    event->emit(ARVEventManager::GetInstance(), true);
    // Also ends the completion subscriptions, so appearance jobs that finish later no longer reach
    // this object.
    restorePreviews();
}

void CharacterCreation::restorePreviews()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    // Only the placing needs an account; subscriptions and saved rotations are cleared in any
    // case. A second call in a row finds both empty and moves nothing.
    if (mHost.hasAccount())
    {
        for (const std::int32_t alignment : mAlignments)
        {
            CharacterPreview* being = mHost.findPreviewBeing(alignment);
            if (being == nullptr)
                continue;
            // A being whose alignment has no saved rotation stays as it stands.
            if (const auto saved = mSavedRotations.find(alignment); saved != mSavedRotations.end())
                being->place(saved->second, PhysicsModeRestore);
        }
    }
    // Every completion subscription goes, also of beings that went away.
    for (const std::int32_t id : mWatchedBeings)
        hub.Disconnect(GameEntitySubject::FromEntityId(id), this, &CharacterCreation::onAppearanceJobCompleted);
    mWatchedBeings.clear();
    mSavedRotations.clear();
}

void CharacterCreation::onCharCreationElementReady(Event_Cache_ElementReady<std::int32_t, CookedCharCreationProxy>* aEvent, void*)
{
    // Elements of other categories can arrive through the same event type and are passed over.
    // Definitions must have gone through addCharDef() by now, or refresh() returns without effect.
    if (aEvent->mCategory == CharCreationCategory)
        refresh();
}

void CharacterCreation::onAppearanceJobCompleted(Event_AppearanceJob_Completed*, GameEntitySubject aSubject)
{
    // Looked up by id because the being may have gone while its job ran.
    CharacterPreview* being = mHost.findBeing(aSubject.entityId());
    if (being != nullptr && being->hasPawn())
        being->clearTurnInPlace();
}
