/*
 * Translates each typed game event into a call of a Lua function. A handler made by a creator in
 * the game-event table receives the event and, by overload, reaches the FireGameEvent for its
 * type, which passes the window first and then the event's values. Scripts take these values by
 * position, so changing their order breaks scripts without any compile error. Events about an
 * entity go through CallPerUnit, since scripts know units and not entities. What a call throws is
 * not caught here but in the handler, so helpers that change shared state undo it in destructors.
 */
#include "ui/script/GameEventHandlers.h"

#include "common/DRXString.h"
#include "common/ErrorHistory.h"
#include "entities/GameEntityManager.h"
#include "input/KeyBind.h"

namespace
{
    constexpr std::int32_t EffectSourceUnit = 30;
    constexpr std::int32_t EffectTargetUnit = 31;

    std::string Text(const std::wstring& aText) { return DRX::narrow(aText); }

    // Calls aFunction once per unit bound to aEntity, the unit first.
    template <class... Args>
    void CallPerUnit(VirtualMachine& aMachine, CEGUI::Window* aWindow, const VirtualMachine::Handle& aFunction,
                     std::int32_t aEntity, const Args&... aArgs)
    {
        // With no manager, or an entity bound to no unit, the function is not called at all, so
        // scripts hear nothing of entities they have no unit for.
        const GameEntityManager* manager = GameEntityManager::Instance();
        GameEntityManager::UnitSet units;
        if (manager == nullptr || !manager->getEntityUnits(aEntity, units))
            return;
        // The loop runs over a local set filled beforehand, so a script that rebinds units during
        // its call does not disturb it. An exception from one call ends the loop, and the
        // remaining units are not reported.
        for (const std::int32_t unit : units)
            aMachine.call(aFunction, aWindow, unit, aArgs...);
    }

    // Binds the combat's two units for a scope; unbinds them however it ends.
    class CombatUnits
    {
    public:
        // The manager is looked up once and kept, so the destructor unbinds on the same one that
        // was bound. Without a manager both do nothing. When source and target are the same
        // entity, it is bound to both units.
        CombatUnits(std::int32_t aSource, std::int32_t aTarget) : mManager(GameEntityManager::Instance())
        {
            if (mManager == nullptr)
                return;
            mManager->setUnitEntity(EffectSourceUnit, aSource);
            mManager->setUnitEntity(EffectTargetUnit, aTarget);
        }
        ~CombatUnits()
        {
            if (mManager == nullptr)
                return;
            // Entity 0 stands for no entity here. The units are cleared, not put back to what they
            // held before the scope.
            mManager->setUnitEntity(EffectSourceUnit, 0);
            mManager->setUnitEntity(EffectTargetUnit, 0);
        }
        // A copy would have its own destructor and would unbind the units while the first scope
        // still needs them.
        CombatUnits(const CombatUnits&) = delete;
        CombatUnits& operator=(const CombatUnits&) = delete;

    private:
        GameEntityManager* mManager;
    };

    // Fills the table it is given and returns the same handle, so a caller can pass a fresh table
    // inline or one that already sits in a list. The first name goes to Lua as the event holds it;
    // the second is wide and is narrowed.
    VirtualMachine::Handle RegionTable(VirtualMachine& aMachine, const RingTransporterRegion& aRegion,
                                       VirtualMachine::Handle aTable)
    {
        aMachine.setField(aTable, "RegionID", aRegion.mRegionId);
        aMachine.setField(aTable, "DisplayName", aRegion.mDisplayName);
        aMachine.setField(aTable, "DisplayNameString", Text(aRegion.mDisplayNameString));
        aMachine.setField(aTable, "WorldID", aRegion.mWorldId);
        return aTable;
    }
}

const char* ARVScript::getArchetypeAbbreviation(int aArchetype)
{
    static const char* const names[] = {"So", "Co", "Sc", "Ar", "Ve", "Se", "Dm", "Dv"};
    // Archetypes count from 1 and the array from 0: 1 gives "So" and 8 gives "Dv", while 0, 9 and
    // negative values give "Unk" without touching the array. The strings are literals, so the
    // returned pointer stays valid.
    return aArchetype >= 1 && aArchetype <= 8 ? names[aArchetype - 1] : "Unk";
}

void ARVScript::registerGameEvents()
{
    ScriptedWindow::GameEventTable& table = ScriptedWindow::getGameEventCreators();
// The name itself becomes the key as text. try_emplace leaves an existing entry alone, so the
// first creator for a name wins and a second run adds nothing. Taking the creator's address
// instantiates the handler, so a type listed without a FireGameEvent overload does not build.
#define GAME_EVENT(aName, aType) table.try_emplace(#aName, &CreateGameEventHandler<aType>);
// As above, but the handler also compares the event's subject with the module that owns its
// window, so other modules' events do not reach the function.
#define GAME_MODULE_EVENT(aName, aType) table.try_emplace(#aName, &CreateGameEventHandler<aType, InterfaceModule>);
#include "ui/script/GameEvents.def"
}

// --- events without arguments ---------------------------------------------------

#define ARV_GAME_EVENT_WINDOW_ONLY(aType)                                                                    \
    void FireGameEvent(VirtualMachine& aMachine, CEGUI::Window* aWindow, const VirtualMachine::Handle& aFunction, \
                       const aType&)                                                                          \
    {                                                                                                         \
        aMachine.call(aFunction, aWindow);                                                                    \
    }
// For these the function gets the window and nothing else. They only say that something happened:
// whatever the event itself may hold is not passed on, so the script has to ask for the state it
// wants to show.
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_ModuleUnloading)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_Options_Change_Applied)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_TargetChanged)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_PetChanged)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_MissionLogUpdate)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_MissionTrackerUpdate)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_MissionRewards)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_DialogDisplay)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_GreetDisplay)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_InventoryClear)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_VendorOpen)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_VendorClose)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_MailCloseNewMessage)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_MailReactivateNewMessage)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_MailUpdateMailbox)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_UpdateNewMessageItemAttachment)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_ExperienceUpdate)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_StartMinigameDialogClose)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_MinigameEditRegistrationPrompt)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_MinigameRegistrationUpdate)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_MinigameSpectateList)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_TargetPlayingMinigameUpdate)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_MinigameCallHide)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_LoginSuccess)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_CharacterListUpdate)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_CreationVisualsUpdate)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_MinimapUpdated)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_TrainerUpdate)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_TrainerOpen)
ARV_GAME_EVENT_WINDOW_ONLY(Event_Property_SctTextLevel)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_CraftingAllowedUpdate)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_NetDisconnect)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_SpaceQueued)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_SpaceQueueReady)
ARV_GAME_EVENT_WINDOW_ONLY(Event_UI_SpaceDestroyed)
ARV_GAME_EVENT_WINDOW_ONLY(Event_NetIn_onEndAidWait)
#undef ARV_GAME_EVENT_WINDOW_ONLY

// --- events with fields -----------------------------------------------------------

#define ARV_FIRE(aType)                                                                                      \
    void FireGameEvent(VirtualMachine& aMachine, CEGUI::Window* aWindow, const VirtualMachine::Handle& aFunction, \
                       const aType& aEvent)

ARV_FIRE(Event_UI_ModuleLoaded) { aMachine.call(aFunction, aWindow, Text(aEvent.mModuleName)); }
// The event already names a unit, so this is one plain call with no lookup of units.
ARV_FIRE(Event_UI_PlayerCreated) { aMachine.call(aFunction, aWindow, aEvent.mUnit); }
ARV_FIRE(Event_UI_SquadChanged) { aMachine.call(aFunction, aWindow, aEvent.mUnit); }
// One call for each unit bound to the entity: an entity bound to two units gives two calls that
// differ only in the unit number.
ARV_FIRE(Event_UI_UnitEffectsUpdate) { CallPerUnit(aMachine, aWindow, aFunction, aEvent.mEntityId); }
ARV_FIRE(Event_UI_UnitEffectsTooltipsUpdate) { CallPerUnit(aMachine, aWindow, aFunction, aEvent.mEntityId); }
ARV_FIRE(Event_Entity_StatUpdate)
{
    // The function receives window, unit, stat, current and maximum, because CallPerUnit puts the
    // unit ahead of the values given here.
    CallPerUnit(aMachine, aWindow, aFunction, aEvent.mEntityId, aEvent.mStatId, aEvent.mCurrent, aEvent.mMax);
}
ARV_FIRE(Event_Entity_PropertyUpdate)
{
    CallPerUnit(aMachine, aWindow, aFunction, aEvent.mEntityId, aEvent.mType, aEvent.mValue);
}
ARV_FIRE(Event_UI_InteractionTimer) { aMachine.call(aFunction, aWindow, aEvent.mText, aEvent.mRemaining, aEvent.mTotal); }
ARV_FIRE(Event_UI_TriggerTutorialDialog) { aMachine.call(aFunction, aWindow, aEvent.mDialogId); }
ARV_FIRE(Event_UI_InventoryUpdateSlot) { aMachine.call(aFunction, aWindow, aEvent.mContainerId, aEvent.mSlotId); }
ARV_FIRE(Event_UI_InventoryHideSlot) { aMachine.call(aFunction, aWindow, aEvent.mContainerId, aEvent.mSlotId); }
// Slot first here, unlike the two slot events above.
ARV_FIRE(Event_UI_InventoryCooldown)
{
    aMachine.call(aFunction, aWindow, aEvent.mSlotId, aEvent.mContainerId, aEvent.mRemaining, aEvent.mTotal);
}
ARV_FIRE(Event_UI_InventoryUpdateContainerSize) { aMachine.call(aFunction, aWindow, aEvent.mContainerId); }
ARV_FIRE(Event_UI_InventoryUpdateContainerActiveSlot) { aMachine.call(aFunction, aWindow, aEvent.mContainerId); }
ARV_FIRE(Event_UI_InventoryUpdateCash) { aMachine.call(aFunction, aWindow, aEvent.mCash); }
ARV_FIRE(Event_UI_VaultVisibility) { aMachine.call(aFunction, aWindow, aEvent.mVisible); }
ARV_FIRE(Event_UI_VendorUpdateSlot) { aMachine.call(aFunction, aWindow, aEvent.mPosition); }
ARV_FIRE(Event_UI_MailDisplayMessage) { aMachine.call(aFunction, aWindow, aEvent.mMessageId); }
ARV_FIRE(Event_UI_MailUpdateMessage) { aMachine.call(aFunction, aWindow, aEvent.mMessageId); }
ARV_FIRE(Event_UI_MailMessageRemoved) { aMachine.call(aFunction, aWindow, aEvent.mMessageId); }
ARV_FIRE(Event_UI_RKPVisibility) { aMachine.call(aFunction, aWindow, aEvent.mVisible); }
ARV_FIRE(Event_UI_MinigameVisibility) { aMachine.call(aFunction, aWindow, aEvent.mVisible); }
ARV_FIRE(Event_UI_MinigameName) { aMachine.call(aFunction, aWindow, aEvent.mName); }
ARV_FIRE(Event_UI_StartMinigameDialog)
{
    // Eight values follow the window. The tech level comes before the verb here, which is not so
    // in the call display further down.
    aMachine.call(aFunction, aWindow, aEvent.mName, aEvent.mDifficulty, aEvent.mTechLevel, aEvent.mVerb,
                  aEvent.mArchetypeBitfield, aEvent.mCanPlay, aEvent.mCanCall, aEvent.mCanSpectate);
}
ARV_FIRE(Event_UI_MinigameRegistrationPrompt) { aMachine.call(aFunction, aWindow, aEvent.mCost); }
ARV_FIRE(Event_UI_AddOrUpdateMinigameHelper)
{
    const MinigameHelperRecord& helper = aEvent.mHelper;
    // The flag comes first so that a script can tell a new row from an update before it reads the
    // rest. The archetype goes out as its abbreviation, 3 as "Sc" for instance, where the help
    // request and the call display pass it as the event holds it.
    aMachine.call(aFunction, aWindow, aEvent.mAlreadyListed, helper.mPlayerId, helper.mName, helper.mLevel,
                  ARVScript::getArchetypeAbbreviation(helper.mArchetype), helper.mNote, helper.mFriend);
}
ARV_FIRE(Event_UI_RemoveMinigameHelper) { aMachine.call(aFunction, aWindow, aEvent.mPlayerId); }
ARV_FIRE(Event_UI_MinigameHelpRequestCreate)
{
    aMachine.call(aFunction, aWindow, aEvent.mHelperName, aEvent.mHelperArchetype, aEvent.mHelperLevel,
                  aEvent.mHelperNote, aEvent.mGameName, aEvent.mGameDifficulty, aEvent.mGameTechLevel, aEvent.mGameVerb);
}
ARV_FIRE(Event_UI_MinigameCallDisplay)
{
    // The verb comes before the tech level here, the reverse of the start dialog and the help
    // request, so a script function cannot share one parameter list among them.
    aMachine.call(aFunction, aWindow, aEvent.mCallerName, aEvent.mArchetype, aEvent.mLevel, aEvent.mTipAmount,
                  aEvent.mGameName, aEvent.mGameDifficulty, aEvent.mGameVerb, aEvent.mGameTechLevel, aEvent.mNpcTitle);
}
ARV_FIRE(Event_UI_MinigameProgressBar) { aMachine.call(aFunction, aWindow, aEvent.mFraction); }
ARV_FIRE(Event_UI_MinigameSecondsLeft) { aMachine.call(aFunction, aWindow, aEvent.mSeconds); }
ARV_FIRE(Event_UI_MinigameContactCount) { aMachine.call(aFunction, aWindow, aEvent.mCount); }
ARV_FIRE(Event_UI_MinigameCallResult) { aMachine.call(aFunction, aWindow, aEvent.mResultCode); }
ARV_FIRE(Event_UI_MinigameObserver)
{
    aMachine.call(aFunction, aWindow, aEvent.mName, aEvent.mTitle, aEvent.mIcon, aEvent.mSuccess, aEvent.mTime);
}
ARV_FIRE(Event_UI_AbilityUpdate) { aMachine.call(aFunction, aWindow, aEvent.mSetKind, aEvent.mAbilityId); }
ARV_FIRE(Event_UI_AbilityCooldown)
{
    aMachine.call(aFunction, aWindow, aEvent.mAbilityId, aEvent.mRemaining, aEvent.mTotal);
}
ARV_FIRE(Event_UI_AutoCycle) { aMachine.call(aFunction, aWindow, aEvent.mAutoCycle); }
ARV_FIRE(Event_Input_KeyPress)
{
    // The text and the three flags are taken from one chord built from the key and its modifiers,
    // so they agree with each other. The key code itself is passed on unchanged.
    const KeyBind chord(static_cast<std::uint32_t>(aEvent.mKeyCode), aEvent.mModifiers);
    aMachine.call(aFunction, aWindow, Text(chord.getText()), aEvent.mKeyCode, chord.isCtrl(), chord.isAlt(),
                  chord.isShift());
}
ARV_FIRE(Event_UI_LoginFailed) { aMachine.call(aFunction, aWindow, aEvent.mErrorNumber, aEvent.mErrorText); }
ARV_FIRE(Event_UI_ServerSelectionMade) { aMachine.call(aFunction, aWindow, Text(aEvent.mServerText)); }
ARV_FIRE(Event_UI_CharacterSelectionUpdate) { aMachine.call(aFunction, aWindow, aEvent.mSelection); }
ARV_FIRE(Event_UI_CreationBodyUpdate)
{
    aMachine.call(aFunction, aWindow, aEvent.mAlignment, aEvent.mArchetype, aEvent.mGender, aEvent.mSkinTintIndex);
}
ARV_FIRE(Event_UI_CharacterCreateFailed) { aMachine.call(aFunction, aWindow, aEvent.mText); }
ARV_FIRE(Event_UI_PreRender)
{
    // One object for the process, made at the first frame; never freed
    // before exit, so a script may keep it.
    static ScriptedView* view = nullptr;
    // Only the first event is checked for a null view: it then asserts and returns with no object
    // made, so the next event tries again. Once the object exists, a null view goes through and
    // the script meets an object without a view.
    if (view == nullptr)
    {
        if (aEvent.mView == nullptr)
        {
            FailAssert("NULL != mView", __FILE__, __LINE__);
            return;
        }
        // Shared by every handler of this event, so scripts see the same object each frame with
        // only the view inside it changing.
        view = new ScriptedView;
    }
    // The frame's view lives only while the handlers run: a script that
    // keeps the object meets a null view afterwards, never a dead one.
    struct ViewScope
    {
        ScriptedView* mObject;
        ~ViewScope() { mObject->mView = nullptr; }
    } scope{view};
    // Set after the scope exists, so the pointer is cleared on each way out, a Lua error included.
    view->mView = aEvent.mView;
    aMachine.call(aFunction, aWindow, view);
}
ARV_FIRE(Event_UI_UnitCombat)
{
    // Made before the results are looked at, so an event without any still hands the script an
    // empty table and not nil.
    const VirtualMachine::Handle results = aMachine.newTable();
    if (aEvent.mStatResults)
    {
        for (const CombatStatResult& result : *aEvent.mStatResults)
        {
            // A later result for the same stat replaces the earlier one.
            const VirtualMachine::Handle entry = aMachine.newTable();
            // Keyed by stat id, so the table can have gaps and is to be walked with pairs. Two
            // results for stat 5 with deltas -10 and -3 leave -3, not a sum of -13. The entry goes
            // in before it is filled, which works because the handle refers to the same table.
            aMachine.setIndex(results, result.mStatId, entry);
            aMachine.setField(entry, "value", result.mDelta);
            aMachine.setField(entry, "resultCode", result.mStatResultCode);
            aMachine.setField(entry, "damageType", result.mDamageCode);
        }
    }
    // The script is not given the two entity ids: it asks about the source as unit 30 and the
    // target as unit 31, and can do so only during this call. The object needs its name, as an
    // unnamed temporary would be destroyed at the end of this statement and unbind both units
    // before the call.
    const CombatUnits units(aEvent.mSourceId, aEvent.mTargetId);
    aMachine.call(aFunction, aWindow, aEvent.mAbilityId, aEvent.mResultCode, results);
}
ARV_FIRE(Event_UI_UnitStealth)
{
    // Scripts get a plain boolean: 0 becomes false and any other value true.
    CallPerUnit(aMachine, aWindow, aFunction, aEvent.mEntityId, aEvent.mStealth != 0);
}
ARV_FIRE(Event_UI_LevelChanged) { CallPerUnit(aMachine, aWindow, aFunction, aEvent.mEntityId, aEvent.mValue); }
ARV_FIRE(Event_UI_onRingTransporterList)
{
    const VirtualMachine::Handle current = RegionTable(aMachine, aEvent.mRegion, aMachine.newTable());
    const VirtualMachine::Handle list = aMachine.newList();
    for (const RingTransporterRegion& region : aEvent.mRegionList)
    {
        const VirtualMachine::Handle entry = aMachine.newTable();
        // Appended first and filled afterwards through the same handle. The list keeps the event's
        // order, and an event without regions gives an empty list.
        aMachine.append(list, entry);
        RegionTable(aMachine, region, entry);
    }
    aMachine.call(aFunction, aWindow, current, list);
}
ARV_FIRE(Event_UI_CombatState) { aMachine.call(aFunction, aWindow, aEvent.mInCombat); }
ARV_FIRE(Event_UI_AbilityStart)
{
    aMachine.call(aFunction, aWindow, aEvent.mUnit, aEvent.mAbilityId, aEvent.mRemaining, aEvent.mTotal);
}
ARV_FIRE(Event_UI_AbilityEnd) { aMachine.call(aFunction, aWindow, aEvent.mUnit, aEvent.mAbilityId); }
ARV_FIRE(Event_UI_LootDisplay) { aMachine.call(aFunction, aWindow, aEvent.mInitial); }
// The bar counts slots from 0, scripts from 1.
ARV_FIRE(Event_UI_ActionUpdate) { aMachine.call(aFunction, aWindow, aEvent.mSlot + 1); }
ARV_FIRE(Event_UI_ActionCooldown)
{
    // Shifted like the slot in the action update, so both events name the same slot: the bar's
    // slot 0 is 1 in each.
    aMachine.call(aFunction, aWindow, aEvent.mSlot + 1, aEvent.mRemaining, aEvent.mTotal);
}
ARV_FIRE(Event_UI_CommTellSent) { aMachine.call(aFunction, aWindow, Text(aEvent.mTarget), Text(aEvent.mText)); }
ARV_FIRE(Event_UI_CommChannelJoined) { aMachine.call(aFunction, aWindow, Text(aEvent.mChannelName), aEvent.mChannelId); }
ARV_FIRE(Event_UI_CommChannelLeft) { aMachine.call(aFunction, aWindow, Text(aEvent.mChannelName), aEvent.mChannelId); }
ARV_FIRE(Event_UI_CommMessageReceived)
{
    // The channel comes before its name here, while the joined and left events pass the name
    // first.
    aMachine.call(aFunction, aWindow, Text(aEvent.mSpeaker), aEvent.mSpeakerFlags, aEvent.mChannel,
                  Text(aEvent.mChannelName), aEvent.mLanguage, Text(aEvent.mText));
}
ARV_FIRE(Event_UI_SplashMessageReceived) { aMachine.call(aFunction, aWindow, aEvent.mTextType, Text(aEvent.mText)); }
ARV_FIRE(Event_UI_GroupInvitation)
{
    aMachine.call(aFunction, aWindow, aEvent.mGroup, Text(aEvent.mInviterName), aEvent.mWithdrawn);
}
ARV_FIRE(Event_UI_BlueprintUpdate) { aMachine.call(aFunction, aWindow, aEvent.mBlueprintId); }
ARV_FIRE(Event_UI_DisciplineExpertiseUpdate)
{
    aMachine.call(aFunction, aWindow, aEvent.mDisciplineId, aEvent.mExpertise);
}
ARV_FIRE(Event_UI_ParadigmLevelUpdate) { aMachine.call(aFunction, aWindow, aEvent.mParadigmId, aEvent.mLevel); }
ARV_FIRE(Event_UI_onDuelChallenge)
{
    // Keys from 0, unlike the lists built with append.
    const VirtualMachine::Handle names = aMachine.newTable();
    // Three names land on keys 0, 1 and 2. Lua's ipairs starts at 1 and would pass over the first,
    // so a script has to begin at 0 or use pairs.
    int key = 0;
    for (const std::wstring& name : aEvent.mSquadNames)
        aMachine.setIndex(names, key++, Text(name));
    aMachine.call(aFunction, aWindow, Text(aEvent.mChallengerName), names);
}
ARV_FIRE(Event_UI_DuelTimerStart) { aMachine.call(aFunction, aWindow, aEvent.mSeconds); }
ARV_FIRE(Event_NetIn_onBeginAidWait)
{
    // This event is a property bag, so its values are read by name and a missing time arrives as
    // 0.
    std::int32_t timeToAid = 0;
    aEvent.getProperty("TimeToAid", timeToAid, 0);
    DRX::UntypedPropertyList respawners;
    aEvent.getProperty("respawners", respawners);
    const VirtualMachine::Handle list = aMachine.newList();
    for (const auto& element : respawners)
    {
        // Made anew for each element, so nothing read from one respawner can show up in the next.
        DRX::BasicPropertyTree<DRX::NullType> respawner;
        element.getProperty(respawner);
        const VirtualMachine::Handle entry = aMachine.newTable();
        // Each element gets an entry whether or not its properties can be read, so the script's
        // list is as long as the event's; an entry without an id has 0.
        aMachine.append(list, entry);
        std::int32_t id = 0;
        respawner.getProperty("respawnerID", id, 0);
        DRX::String name;
        respawner.getProperty("respawnerName", name);
        aMachine.setField(entry, "respawnerID", id);
        // Built from pointer and length, so the copy does not depend on a terminating zero.
        aMachine.setField(entry, "respawnerName", std::string(name.data(), name.size()));
    }
    aMachine.call(aFunction, aWindow, timeToAid, list);
}
#undef ARV_FIRE
