/*
 * Connects level-script sequences to the running game. StartLevelScripting installs the host
 * object through which sequences query and act on the world, the sinks that carry console,
 * time-of-day and entity events to scripts, and the test plays of ARVHomeless. Control then comes
 * from two sides: calls on SequenceWorldEngineHost resolve entity ids through FindNamedEntity or
 * go to the local player, while the sinks look for events in the current level's sequence or start
 * a play through SequenceManager. Lookups that find no entity or player answer with null, false or
 * an empty optional.
 */
#include "world/LevelScripting.h"
#include "world/MovieWorldHost.h"

#include "common/DRXLogText.h"
#include "common/DRXString.h"
#include "cooked/CookedKismetEvents.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/ARVHomeless.h"
#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "entities/GameEntity.h"
#include "entities/GameEntityBase.h"
#include "entities/GameEntityManager.h"
#include "entities/LocalPlayerLink.h"
#include "entities/GameEntityServices.h"
#include "entities/LevelScriptEvents.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/LocalPlayer.h"
#include "entities/localplayer/UARVGroundTarget.h"
#include "input/SystemOption.h"
#include "input/SystemOptionManager.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnSequencePackage.h"
#include "world/SeqEvents.h"
#include "world/SequenceManager.h"

#include <cwctype>

namespace
{
    // An entity the server names: an entered one, or the character the
    // player plays, which is not among the entered entities (a play whose
    // source is the player was dropped, and the player's place for culling
    // was never found).
    GameEntityBase* FindNamedEntity(std::int32_t aEntityId)
    {
        if (GameEntityBase* entered = EntityManager::FindEntity(aEntityId, false))
            return entered;
        // Reached only when no entered entity has the id. The controlled entity counts only if its
        // own id matches, so an unknown id gives null and not the player.
        GameEntityBase* controlled = EntityManager::FindControlledEntity();
        return controlled != nullptr && controlled->getEntityId() == aEntityId ? controlled : nullptr;
    }

    // Compares two names without regard to case, one character at a time. The length test comes
    // first because std::equal is given no end for the right-hand string and would read past a
    // shorter one.
    bool SamePath(const FString& aLeft, const FString& aRight)
    {
        return aLeft.size() == aRight.size() &&
               std::equal(aLeft.begin(), aLeft.end(), aRight.begin(), [](wchar_t aL, wchar_t aR) {
                   return std::towlower(static_cast<wint_t>(aL)) == std::towlower(static_cast<wint_t>(aR));
               });
    }
}

// Looks in the "internal" group for a float option first and then for a bool, which is reported as
// 1 or 0. An empty result means that neither kind exists, which a caller can tell from an option
// set to 0.
std::optional<float> SequenceWorldEngineHost::option(const wchar_t* aName) const
{
    const SystemOptionManager& options = SystemOptionManager::GetInstance();
    if (auto value = options.findOptionAs<SystemOptionFloat>(L"internal", aName))
        return value->getValue();
    if (auto value = options.findOptionAs<SystemOptionBool>(L"internal", aName))
        return value->getValue() ? 1.0f : 0.0f;
    return std::nullopt;
}

USequence* SequenceWorldEngineHost::loadSequence(const FString& aPath)
{
    // A script of content's level-script packages, loaded on its first use;
    // the path is checked like every outside name, so a name the server
    // sends never leaves the content folder.
    return appLoadSequence(aPath);
}

// Loads nothing from disk: it searches actors that already exist. The first match in level order
// wins, so if two levels hold an actor of the same name, the bare name finds the one in the
// earlier level and the path is needed to reach the other.
UObject* SequenceWorldEngineHost::loadObject(const FString& aPath)
{
    // The allow-list: the actors of the current map (its persistent level
    // first, then its streaming levels), by name or by path.
    if (GWorld != nullptr)
        for (const ULevel* level : GWorld->GetLevels())
            for (AActor* actor : level->GetActors())
                if (actor != nullptr && !actor->IsPendingKill() &&
                    (SamePath(actor->GetName(), aPath) || SamePath(actor->GetPathName(), aPath)))
                    return actor;
    debugf("Kismet", "Object %s named by a level script is not an object of this map; skipped",
           DRX::logText(aPath).c_str());
    return nullptr;
}

void SequenceWorldEngineHost::setSequenceTarget(std::int32_t aBeingId, std::int32_t aTargetId)
{
    // An id that names nothing, or an entity that is not a GameBeing, is passed over silently.
    if (auto* being = dynamic_cast<GameBeing*>(FindNamedEntity(aBeingId)))
        being->setScriptTargetWatch(aTargetId);
}

bool SequenceWorldEngineHost::entityExists(std::int32_t aEntityId) const
{
    return FindNamedEntity(aEntityId) != nullptr;
}

// Null has two meanings here: no such entity, or an entity that has no pawn at the moment.
// entityExists tells them apart.
AActor* SequenceWorldEngineHost::entityActor(std::int32_t aEntityId) const
{
    const GameEntityBase* entity = FindNamedEntity(aEntityId);
    return entity != nullptr ? entity->getPawn() : nullptr;
}

std::optional<FVector> SequenceWorldEngineHost::entityPosition(std::int32_t aEntityId) const
{
    const GameEntityBase* entity = FindNamedEntity(aEntityId);
    if (entity == nullptr)
        return std::nullopt;
    // The pawn's location is preferred to the entity's own; the latter serves an entity that has
    // no pawn, so an entity that exists always yields a position.
    if (const APawn* pawn = entity->getPawn())
        return pawn->Location;
    return entity->getLocation();
}

std::int32_t SequenceWorldEngineHost::localPlayerEntityId() const
{
    const GameEntityServices& services = GameEntityServices::Get();
    const std::int32_t controlled = services.getControlledEntityId();
    // Id 0 is taken as controlling nothing, and the local player's own entity id is returned in
    // its place.
    return controlled != 0 ? controlled : services.getLocalPlayerEntityId();
}

void SequenceWorldEngineHost::requestEventSequence(std::int32_t aId)
{
    LibCategoryRegistry::requestElement<CookedKismetEventSequenceData>(aId);
}

namespace
{
    // The being the local proxy player controls.
    GameBeing* ControlledBeing()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? dynamic_cast<GameBeing*>(proxy->getControlledEntity()) : nullptr;
    }
}

// Attaches the local player's ground target to the controlled being. Both are looked up before
// anything is changed, so a false result means that nothing was attached.
bool SequenceWorldEngineHost::startGroundAim()
{
    GameBeing* being = ControlledBeing();
    const GameEntityManager* manager = GameEntityManager::Instance();
    auto* local = manager != nullptr ? dynamic_cast<GameLocalPlayer*>(manager->getLocalPlayer()) : nullptr;
    UARVGroundTarget* target = local != nullptr ? local->hosts().targeting().getGroundTarget() : nullptr;
    if (being == nullptr || target == nullptr)
        return false;
    target->AttachTo(*being);
    return true;
}

void SequenceWorldEngineHost::endGroundAim()
{
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    // The ground target is shared with the player's own targeting. While that is active, a script
    // that ends its aim must leave the aim point alone, or it would cancel the player's aiming.
    if (proxy != nullptr && proxy->getTargeting().isGroundTargetingActive())
        return;
    // Clearing the aim point puts the target's pawn back in the pawn's slot.
    if (GameBeing* being = ControlledBeing())
        being->setAimPoint(nullptr);
}

namespace
{
    // Goes through the entity manager's local player, whereas ControlledBeing asks the proxy
    // player for what it controls. Null also when the player's entity is not a GameBeing.
    const GameBeing* LocalPlayerBeing()
    {
        const GameEntityManager* manager = GameEntityManager::Instance();
        const LocalPlayerLink* player = manager != nullptr ? manager->getLocalPlayer() : nullptr;
        return player != nullptr ? dynamic_cast<const GameBeing*>(player->getEntity()) : nullptr;
    }
}

std::optional<bool> SequenceWorldEngineHost::localPlayerInCombat() const
{
    // The state word's in-combat bit.
    constexpr std::uint32_t StateInCombat = 0x8;
    const GameBeing* being = LocalPlayerBeing();
    // No being gives an empty result rather than false, so that "unknown" is not mistaken for "out
    // of combat".
    if (being == nullptr)
        return std::nullopt;
    return (being->getStateField() & StateInCombat) != 0;
}

std::optional<float> SequenceWorldEngineHost::localPlayerHealthFraction() const
{
    const GameBeing* being = LocalPlayerBeing();
    const GameBeing::Stat* health = being != nullptr ? being->getStat(GameBeing::StatHealth) : nullptr;
    // Equal bounds would make the division below divide by zero, so such a stat counts as having
    // no fraction.
    if (health == nullptr || health->max == health->min)
        return std::nullopt;
    // The share of the range and not of the maximum: with min 100, max 300 and current 150 the
    // result is 50 / 200 = 0.25. It is not clamped to 0 to 1.
    return static_cast<float>(health->current - health->min) / static_cast<float>(health->max - health->min);
}

std::optional<std::int32_t> SequenceWorldEngineHost::entityAmmoType(std::int32_t aEntityId) const
{
    const auto* entity = dynamic_cast<const GameEntity*>(FindNamedEntity(aEntityId));
    if (entity == nullptr)
        return std::nullopt;
    return entity->getEntityProperty(GameEntity::PropertyAmmunitionType);
}

// Defines the nested type that ARVHomeless::Sequences hands out by pointer, so its users need not
// know about ActionSequenceHandle. It holds the handle from acquireSequence until releaseSequence
// deletes it.
class ARVHomeless::Sequences::Ref
{
public:
    ActionSequenceHandle mHandle;
};

namespace
{
    // The slash command's test plays through the manager.
    class HomelessSequences final : public ARVHomeless::Sequences
    {
    public:
        Ref* acquireSequence(const std::wstring& aName, APawn& aInstigator) override
        {
            ActionSequenceHandle handle = SequenceManager::GetInstance().acquireSequence(aName, &aInstigator);
            if (!handle)
            {
                debugf("Kismet", "Test sequence %s not found", DRX::logText(aName).c_str());
                return nullptr;
            }
            // Ownership passes to the caller as a raw pointer; it must come back through
            // releaseSequence exactly once. The handle inside has been tested, which is why the
            // methods below use it without a check.
            return new Ref{handle};
        }
        void addTarget(Ref& aSequence, AActor& aTarget, bool aAlsoSingleObjects) override
        {
            aSequence.mHandle->addTarget(&aTarget, aAlsoSingleObjects);
        }
        void activateEvent(Ref& aSequence, std::int32_t aArgument, std::int32_t aEventKind) override
        {
            // The two numbers change places: this interface takes the argument before the event
            // kind, the manager takes the kind first.
            SequenceManager::GetInstance().activateEvent(*aSequence.mHandle.get(), aEventKind, aArgument);
        }
        void releaseSequence(Ref& aSequence) override { delete &aSequence; }
    };
}

// Fires the console events of the current level's sequence whose name matches, ignoring case, and
// returns how many accepted the activation. Several events may share a name, and each one is
// tried. A result of 0 covers no sequence, no match and no accepted activation alike.
int FireConsoleEvents(std::string_view aName)
{
    const ULevel* level = ULevel::GetCurrent();
    USequence* sequence = GetGameSequence(level);
    if (sequence == nullptr)
        return 0;
    const FString name = DRX::widen(std::string(aName));
    AActor* worldInfo = level->GetWorldInfo();
    int fired = 0;
    for (USeqEvent_Console* event : sequence->FindSeqObjects<USeqEvent_Console>())
        if (SamePath(event->ConsoleEventName.ToString(), name) && event->CheckActivate(worldInfo, worldInfo))
            ++fired;
    return fired;
}

void NotifyTimeOfDay(float aTime, float aWind, std::uint8_t aWeather)
{
    // A reference to the shared record, written before the sequence is looked up, so the new time,
    // wind and weather are kept even when the level has no script to notify.
    FTimeOfDay& record = GetWorldTimeOfDay();
    record.Time = aTime;
    record.Wind = aWind;
    record.Weather = aWeather;
    USequence* sequence = GetGameSequence(ULevel::GetCurrent());
    if (sequence == nullptr)
        return;
    for (USeqEvent_TimeofDay* event : sequence->FindSeqObjects<USeqEvent_TimeofDay>())
        event->notifyTimeofDay(record);
}

void PlayEntityEvent(GameEntity& aEntity, std::int32_t aKind)
{
    // The output selector of the beings' health and combat plays.
    constexpr std::int32_t BeingSelector = 4;
    // The entity returns its event set under a general base type. The cast leaves set null if the
    // object is of another type, and counted holds a reference until the function ends.
    DRX::RefCountedObj<DRX::CountedBase> counted = aEntity.getKismetEventSet();
    DRX::RefCountedObj<CookedKismetEventSetData> set(dynamic_cast<CookedKismetEventSetData*>(counted.get()));
    // The play is started first because the event needs a sequence to fire into; an empty handle
    // ends the matter without a message. Selector 4 stands for output 1 in the output selector
    // table.
    ActionSequenceHandle handle = SequenceManager::GetInstance().playEventSequence(set, aKind, aEntity.getPawn());
    if (handle)
        SequenceManager::GetInstance().activateEvent(*handle.get(), aKind, BeingSelector);
}

void LoadStartMapScript()
{
    // The engine starts on its default map without loading its file (the
    // sign-in draws no world); the script of that map is what answers the
    // start-up screens' console events ("gotoLogin").
    const auto* engine = dynamic_cast<const UGameEngine*>(GEngine);
    ULevel* level = ULevel::GetCurrent();
    // A level that already has a game sequence is left as it is, so a repeated call does not spawn
    // the script a second time.
    if (engine == nullptr || level == nullptr || GetGameSequence(level) != nullptr || engine->GetCurrentMap().empty())
        return;
    FMapData data;
    std::string fileName;
    std::string error;
    // The read fills data and fileName for the spawn, which is skipped if the read fails; error is
    // passed to both, so one warning serves either failure.
    if (!appReadMapFile(engine->GetCurrentMap(), data, fileName, error) ||
        !SpawnMapSequences(*level, data, fileName, error))
        debugf("Warning", "The start map's level script is not loaded: %s", error.c_str());
}

void StartLevelScripting()
{
    // Both objects are static because their addresses are handed out below and are used long after
    // this function returns.
    static SequenceWorldEngineHost host;
    static HomelessSequences homeless;
    RegisterSequenceClasses();
    SetSequenceWorldHost(&host);
    LevelScriptEvents::setConsoleEventSink(&FireConsoleEvents);
    LevelScriptEvents::setTimeOfDaySink(&NotifyTimeOfDay);
    LevelScriptEvents::setEntityEventSink(&PlayEntityEvent);
    MovieWorldHost::Install();
    ARVHomeless::GetInstance().setSequences(&homeless);
    SequenceManager::GetInstance();
    InstallSequenceTicker();
    // Comes last, so that the sequence classes are registered and the host and sinks are in place
    // before the first script is spawned.
    LoadStartMapScript();
}
