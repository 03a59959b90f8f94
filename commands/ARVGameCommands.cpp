/*
 * Carries out slash commands that arrive as events on the hub. Commands listed in
 * GameCommandForwards.def share one path: forward() reads the typed parameters as their table row
 * says, checks them, and queues the matching outgoing event. The others have a handler each, which
 * acts through the Host (feedback, log, local player), through the installed WorldActions, or on
 * the display switches that the debug overlay reads. The constructor connects both groups and the
 * destructor disconnects them from the same lists. Switches, world actions and pawn reader belong
 * to the process, so they are shared by all instances.
 */
#include "commands/ARVGameCommands.h"

#include "commands/ARVTextCommandMgr.h"
#include "commands/GameCommandForwards.h"
#include "commands/ObjectLifetime.h"
#include "common/DRXString.h"
#include "common/DRXTextCase.h"
#include "common/ErrorHistory.h"
#include "entities/BeingPawn.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "entities/localplayer/ARVDebugActors.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "events/ARVEventManager.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnLog.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace
{
    using namespace GameCommandForward;

    // The source name under which failed reads and the crash tests are recorded.
    constexpr const char* SourceName = "ARVTextCommandManager";

    // The process-wide display switches.
    int GPositionDisplay = 0;
    int GFrameTimeDisplay = 0;
    int GRotationDisplay = 0;

    // Null until setWorldActions() is called; each handler that uses it tests it first.
    ARVGameCommands::WorldActions* GWorldActions = nullptr;
    // Not null: setPawnReader() turns null back into the default, and onLocation() calls it
    // without a test.
    ARVGameCommands::PawnReader GPawnReader = &ARVDebugOverlay::readPawn;

    // The commands that change state and take no parameter: one typo away
    // from a completed prefix ("/k" is /kill), so they run only in full.
    constexpr std::array<std::wstring_view, 21> TypedInFullEvents = {
        L"Event_SlashCmd_Exit",
        L"Event_SlashCmd_ForceClientCrash",
        L"Event_SlashCmd_ForceRenderThreadCrash",
        L"Event_SlashCmd_LogOff",
        L"Event_SlashCmd_Kill",
        L"Event_SlashCmd_Respawn",
        L"Event_SlashCmd_ResetAbilities",
        L"Event_SlashCmd_Respec",
        L"Event_SlashCmd_Despawn",
        L"Event_SlashCmd_TeamLeave",
        L"Event_SlashCmd_CommandLeave",
        L"Event_SlashCmd_SquadLeave",
        L"Event_SlashCmd_DuelForfeit",
        L"Event_SlashCmd_Unstuck",
        L"Event_SlashCmd_WorldInstanceReset",
        L"Event_SlashCmd_GiveAllAbilities",
        L"Event_SlashCmd_MissionClearActive",
        L"Event_SlashCmd_MissionClearHistory",
        L"Event_SlashCmd_LoadConstants",
        L"Event_SlashCmd_RegenerateCoverLinks",
        L"Event_SlashCmd_ToggleCombatLOS",
    };


    // The table, from the rows. Each row's arguments start behind one unused
    // entry, so that a row without arguments still declares an array.
#define NO_CHECK Check{CheckKind::None, nullptr, nullptr}
#define CHECK(Kind, In, Message) Check{CheckKind::Kind, In, Message}
// The fields of an Arg in order: incoming name, source, whether it is required, numeric default,
// text default, outgoing type, outgoing name. Numbers of every kind keep their default as a
// double.
#define FWD_TEXT(In, Default, Out) Arg{In, Source::Text, false, 0.0, Default, NetValueType::String, Out}
#define FWD_REQ_TEXT(In, Out) Arg{In, Source::Text, true, 0.0, L"", NetValueType::String, Out}
#define FWD_BOOL(In, Default, Type, Out) Arg{In, Source::Bool, false, (Default) ? 1.0 : 0.0, L"", NetValueType::Type, Out}
#define FWD_INT(In, Default, Type, Out) Arg{In, Source::Int, false, Default, L"", NetValueType::Type, Out}
#define FWD_REQ_INT(In, Type, Out) Arg{In, Source::Int, true, 0.0, L"", NetValueType::Type, Out}
#define FWD_FLOAT(In, Default, Out) Arg{In, Source::Float, false, Default, L"", NetValueType::Float, Out}
#define FWD_REQ_FLOAT(In, Out) Arg{In, Source::Float, true, 0.0, L"", NetValueType::Float, Out}
// A constant has no incoming name. Code that uses mIn must allow for null: the check in forward()
// skips such arguments, and the out-of-range message falls back to the outgoing name.
#define FWD_CONST(Value, Type, Out) Arg{nullptr, Source::Const, false, Value, L"", NetValueType::Type, Out}
#define FWD_CONST_TEXT(Text, Out) Arg{nullptr, Source::ConstText, false, 0.0, L"" Text, NetValueType::String, Out}
// Sends 0 for off, 1 for on and 2 for not typed, so the receiver can tell a missing switch from
// "off".
#define FWD_TRISTATE(In, Out) Arg{In, Source::Tristate, false, 2.0, L"", NetValueType::UInt8, Out}
// Falls back to the player's current target when nothing is typed; with a null incoming name it is
// that target in every case.
#define FWD_TARGET(In, Type, Out) Arg{In, Source::Target, false, 0.0, L"", NetValueType::Type, Out}
#define FORWARD(Command, Outgoing, TheCheck, ...) \
    constexpr Arg Command##_Args[] = {Arg{} __VA_OPT__(, ) __VA_ARGS__};
#include "commands/GameCommandForwards.def"

// Repeating a macro with an identical body is legal, so this holds whether or not the .def file
// undefines it. FORWARD does change its body from one include to the next and has to be undefined
// in between.
#define NO_CHECK Check{CheckKind::None, nullptr, nullptr}
#define CHECK(Kind, In, Message) Check{CheckKind::Kind, In, Message}
// Leaves the variable arguments unused, so the FWD_ macros aren't expanded in this pass; the row
// points at the array made in the first pass. subspan(1) skips the unused leading entry, which
// gives a command without arguments an empty span.
#define FORWARD(Command, Outgoing, TheCheck, ...)                                                         \
    Row{#Command, #Outgoing, &CreateEventOfType<Outgoing>, TheCheck,                                      \
        std::span<const Arg>(Command##_Args).subspan(1)},
    const Row GRows[] = {
#include "commands/GameCommandForwards.def"
    };

    // Built from the same list in the same order as GRows, so Row_X is the index of command X
    // there.
    enum RowIndex : std::size_t
    {
#define FORWARD(Command, ...) Row_##Command,
#include "commands/GameCommandForwards.def"
    };

    // A required parameter that is missing is recorded with the read as the
    // handler writes it, and the handler goes on with the default.
    void failRequiredRead(const Arg& aArg)
    {
        // The name serves as both property and variable: a required int called maxLinks is
        // recorded as aEvent->getProperty<int>( "maxLinks", maxLinks ). It must not be null, which
        // the FWD_REQ_ macros meet by taking a name.
        const std::string name(aArg.mIn);
        std::string expression;
        switch (aArg.mSource)
        {
        case Source::Int: expression = "aEvent->getProperty<int>( \"" + name + "\", " + name + " )"; break;
        case Source::Float: expression = "aEvent->getProperty<float>( \"" + name + "\", " + name + " )"; break;
        default: expression = "aEvent->getProperty( \"" + name + "\", " + name + " )"; break;
        }
        FailAssert(expression.c_str(), SourceName, __LINE__);
    }

    // The numeric value of an argument as typed, or its default.
    double readNumber(const DRX::GenericEvent& aEvent, const Arg& aArg, std::int32_t aPlayerTarget)
    {
        // A double holds every 32-bit int and every float exactly, so one return type serves all
        // sources without loss.
        switch (aArg.mSource)
        {
        case Source::Bool:
        {
            bool value = aArg.mDefault != 0.0;
            aEvent.getProperty(aArg.mIn, value, value);
            return value ? 1.0 : 0.0;
        }
        case Source::Tristate:
        {
            // Here the return value of getProperty() matters more than the value read, since it
            // alone tells "off" from "not typed".
            bool value = false;
            if (!aEvent.getProperty(aArg.mIn, value, false))
                return 2.0;
            return value ? 1.0 : 0.0;
        }
        case Source::Int:
        {
            int value = static_cast<int>(aArg.mDefault);
            // A missing required number is recorded, yet the default is still returned, so the
            // command goes on with it.
            if (!aEvent.getProperty(aArg.mIn, value, value) && aArg.mRequired)
                failRequiredRead(aArg);
            return value;
        }
        case Source::Float:
        {
            float value = static_cast<float>(aArg.mDefault);
            if (!aEvent.getProperty(aArg.mIn, value, value) && aArg.mRequired)
                failRequiredRead(aArg);
            return value;
        }
        case Source::Target:
        {
            int value = aPlayerTarget;
            if (aArg.mIn != nullptr)
                aEvent.getProperty(aArg.mIn, value, value);
            return value;
        }
        case Source::Const: return aArg.mDefault;
        // Texts don't come this way: forward() keeps them in a list of their own.
        case Source::Text:
        case Source::ConstText: break;
        }
        return 0.0;
    }

    // Whether aValue is finite and, toward zero, within T's range. The
    // bounds are exact in double: the lowest is a power of two or zero, and
    // the highest plus one a power of two.
    template <class T>
    bool fits(double aValue)
    {
        constexpr double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
        // For unsigned char this gives (127 + 1) * 2 = 256, so 255.9 fits and is cut to 255, while
        // 256 doesn't. Halving first avoids overflowing T, and for 64-bit types it avoids
        // converting the maximum itself, which a double can't hold exactly.
        constexpr double pastHighest = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
        if (!std::isfinite(aValue))
            return false;
        // A floating type is limited by magnitude, with no truncation. Values a float can't hold
        // exactly still fit and are rounded when stored.
        if constexpr (std::is_floating_point_v<T>)
            return std::abs(aValue) <= static_cast<double>(std::numeric_limits<T>::max());
        else
            return std::trunc(aValue) >= lowest && std::trunc(aValue) < pastHighest;
    }

    template <class T>
    bool store(DRX::GenericEvent& aEvent, const char* aName, double aValue)
    {
        // The test has to come before the cast, because converting an out-of-range double to an
        // integer is undefined behaviour.
        if (!fits<T>(aValue))
            return false;
        aEvent.setProperty(aName, static_cast<T>(aValue));
        return true;
    }

    // Stores aValue under aName with exactly the outgoing type; false, with
    // nothing stored, for a value the type cannot hold (or not finite).
    bool setNumber(DRX::GenericEvent& aEvent, const char* aName, NetValueType aType, double aValue)
    {
        switch (aType)
        {
        case NetValueType::UInt8: return store<unsigned char>(aEvent, aName, aValue);
        case NetValueType::Int8:
            // Doesn't go through store(): the range wanted is that of signed char, but the
            // property has to be a plain char, which C++ treats as a separate type and whose sign
            // depends on the platform.
            if (!fits<signed char>(aValue))
                return false;
            aEvent.setProperty(aName, static_cast<char>(static_cast<signed char>(aValue)));
            return true;
        case NetValueType::UInt16: return store<std::uint16_t>(aEvent, aName, aValue);
        case NetValueType::Int16: return store<std::int16_t>(aEvent, aName, aValue);
        case NetValueType::UInt32: return store<std::uint32_t>(aEvent, aName, aValue);
        case NetValueType::Int32: return store<std::int32_t>(aEvent, aName, aValue);
        case NetValueType::UInt64: return store<std::uint64_t>(aEvent, aName, aValue);
        case NetValueType::Int64: return store<std::int64_t>(aEvent, aName, aValue);
        case NetValueType::Float: return store<float>(aEvent, aName, aValue);
        // A type without a numeric form, such as String, stores nothing and counts as success,
        // since forward() sets texts itself.
        default: return true;
        }
    }

    std::wstring outOfRange(const char* aName)
    {
        const auto name = DRX::widen(aName);
        return L"Invalid value for " + std::wstring(name.begin(), name.end()) + L": out of range.";
    }

    // Zero is what separates the kinds: NotNegative lets it through, while NotZero and Positive
    // refuse it. NotZero accepts negative numbers.
    bool passes(CheckKind aKind, double aValue)
    {
        switch (aKind)
        {
        case CheckKind::None: return true;
        case CheckKind::NotZero: return aValue != 0.0;
        case CheckKind::Positive: return aValue > 0.0;
        case CheckKind::NotNegative: return aValue >= 0.0;
        }
        return true;
    }

    // Hands a finished event over to the hub. The pointer is released after the emit, because the
    // hub holds the event from then on and a second owner would delete it twice. Set all
    // properties before calling this, and don't touch the event afterwards.
    void queue(DRX::EventSignal& aHub, std::unique_ptr<DRX::SubjectEvent<void>> aEvent)
    {
        aEvent->emit(aHub, true);
        aEvent.release(); // the hub's now
    }

    // Reads an optional "on/off" switch: true when not typed.
    bool readOnOff(const DRX::GenericEvent& aEvent)
    {
        bool on = true;
        aEvent.getProperty("on/off", on, true);
        return on;
    }
}

std::span<const Row> GameCommandForward::Rows()
{
    return GRows;
}

void ARVGameCommands::Host::writeLocalFeedback(const std::wstring& aText)
{
    ARVTextCommandMgr::writeFeedback(aText);
}

std::int32_t ARVGameCommands::Host::playerTargetId() const
{
    // Zero stands for "no target" and also covers a missing manager, an unknown player entity and
    // an entity that isn't a GameBeing; dynamic_cast turns a null entity into null.
    const GameEntityManager* manager = GameEntityManager::Instance();
    if (manager == nullptr)
        return 0;
    const auto* being = dynamic_cast<const GameBeing*>(EntityManager::FindEntity(manager->getPlayerId(), true));
    return being != nullptr ? being->getTargetId() : 0;
}

void ARVGameCommands::Host::removeSpecWayPointMarkers()
{
    ULevel* level = ULevel::GetCurrent();
    if (level == nullptr)
        return;
    // Destroying takes an actor out of the level's list: collect first.
    std::vector<AActor*> markers;
    for (AActor* actor : level->GetActors())
    {
        // Actors already on their way out are passed over, so none is destroyed twice.
        if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(AARVSpecWayPoints::StaticClass()))
            markers.push_back(actor);
    }
    for (AActor* actor : markers)
        level->DestroyActor(actor, false, true);
}

namespace
{
    // The local player's requests part, or null before the player exists.
    PlayerRequests* playerRequests()
    {
        // Looked up anew on each call, because the player may come and go; callers use the pointer
        // at once and don't keep it.
        GameProxyPlayer* player = GameProxyPlayer::GetInstance();
        return player != nullptr ? &player->getRequests() : nullptr;
    }
}

// This and the request methods that follow, down to interact(), do nothing and give no feedback
// while there is no local player.
void ARVGameCommands::Host::goTo(const std::wstring& aTargetName)
{
    if (PlayerRequests* requests = playerRequests())
        requests->gotoTarget(aTargetName);
}

void ARVGameCommands::Host::gotoLocation(const std::wstring& aWorldName, float aX, float aY, float aZ)
{
    if (PlayerRequests* requests = playerRequests())
        requests->gotoLocation(aWorldName, aX, aY, aZ);
}

void ARVGameCommands::Host::summon(const std::wstring& aTargetName)
{
    if (PlayerRequests* requests = playerRequests())
        requests->summon(aTargetName);
}

void ARVGameCommands::Host::printStats(const std::wstring& aStat)
{
    if (PlayerRequests* requests = playerRequests())
        requests->printStats(aStat);
}

void ARVGameCommands::Host::dialRKP(std::int32_t aDestinationId)
{
    if (PlayerRequests* requests = playerRequests())
        requests->dialGate(aDestinationId);
}

void ARVGameCommands::Host::lootItem(std::int32_t aItemIndex)
{
    if (PlayerRequests* requests = playerRequests())
        requests->lootItem(aItemIndex);
}

void ARVGameCommands::Host::trainAbility(std::int32_t aAbilityId)
{
    if (PlayerRequests* requests = playerRequests())
        requests->trainAbility(aAbilityId);
}

void ARVGameCommands::Host::testLOS(std::int32_t aSourceId, std::int32_t aTargetId)
{
    if (PlayerRequests* requests = playerRequests())
        requests->testLOS(aSourceId, aTargetId);
}

void ARVGameCommands::Host::toggleCombatLOS()
{
    if (PlayerRequests* requests = playerRequests())
        requests->toggleCombatLOS();
}

void ARVGameCommands::Host::interact(std::int32_t aEntityId)
{
    if (GameProxyPlayer* player = GameProxyPlayer::GetInstance())
        player->interact(aEntityId);
}

bool ARVGameCommands::Host::isPerformanceDebugOn() const
{
    const GameProxyPlayer* player = GameProxyPlayer::GetInstance();
    return player != nullptr && player->getPerfDebugText();
}

// Returns false when there is no player to hold the switch, which onDebugPerformance() turns into
// a "not available" message.
bool ARVGameCommands::Host::setPerformanceDebug(bool aOn)
{
    GameProxyPlayer* player = GameProxyPlayer::GetInstance();
    if (player == nullptr)
        return false;
    player->setPerfDebugText(aOn);
    return true;
}

void ARVGameCommands::Host::writeLogLine(const std::string& aLine)
{
    // The line goes in as an argument and not as the format, since a command's usage or
    // description may contain percent signs.
    debugf("Log", "%s", aLine.c_str());
}

void ARVGameCommands::Host::resetPlayerTurnInPlace()
{
    // Each step may be missing: no player, no entity, no pawn, or a pawn of another class. The
    // cast yields null in those cases and nothing is reset.
    const GameProxyPlayer* player = GameProxyPlayer::GetInstance();
    const GameEntityBase* entity = player != nullptr ? player->getEntity() : nullptr;
    if (auto* pawn = dynamic_cast<BeingPawn*>(entity != nullptr ? entity->getPawn() : nullptr))
        pawn->resetTurnInPlace();
}

void ARVGameCommands::Host::requestExit()
{
    // Only raises a flag, so the handling of the current event still runs to its end.
    GIsRequestingExit = true;
}

void ARVGameCommands::Host::crash(const char* aMessage, bool aOnRenderThread)
{
    // Copied because the lambda may run later on the rendering thread, when the caller's text may
    // be gone.
    const std::string message(aMessage);
    auto die = [message] {
        // FailAssert() records and returns, as the failed parameter reads rely on, so it takes the
        // abort() after it to end the process.
        FailAssert(message.c_str(), SourceName, __LINE__);
        std::abort(); // the crash capture writes the report
    };
    // On the rendering thread the crash is only queued: this call returns, and the game thread
    // carries on until the command runs.
    if (aOnRenderThread)
        EnqueueRenderCommand(die);
    else
        die();
}

ARVGameCommands::ARVGameCommands(DRX::EventSignal& aHub, const DRX::TextCommandManager& aCommands, Host& aHost)
    : mHub(aHub), mCommands(aCommands), mHost(aHost)
{
// Each table command gets its own instance of onForward() with its row number fixed at compile
// time, so no lookup by name is needed when an event arrives.
#define FORWARD(Command, ...) mHub.Connect(this, &ARVGameCommands::onForward<Row_##Command, Command>);
#include "commands/GameCommandForwards.def"
// Every name in the handler list needs a member called on plus that name, or the expansion doesn't
// compile.
#define ARV_GAME_COMMAND(Name) mHub.Connect(this, &ARVGameCommands::on##Name);
#include "commands/GameCommandHandlers.def"
}

ARVGameCommands::~ARVGameCommands()
{
// Has to name the same instances as the constructor; a connection left behind would have the hub
// call into a destroyed object.
#define FORWARD(Command, ...) mHub.Disconnect(this, &ARVGameCommands::onForward<Row_##Command, Command>);
#include "commands/GameCommandForwards.def"
#define ARV_GAME_COMMAND(Name) mHub.Disconnect(this, &ARVGameCommands::on##Name);
#include "commands/GameCommandHandlers.def"
}

ARVGameCommands& ARVGameCommands::GetInstance()
{
    // Declared before commands on purpose: function statics are destroyed in reverse order, so the
    // host outlives the object that refers to it. The first call to GetInstance() is also what
    // connects the shared instance to the hub.
    static Host host;
    static ARVGameCommands commands(ARVEventManager::GetInstance(), ARVTextCommandMgr::GetInstance(), host);
    return commands;
}

bool ARVGameCommands::mustBeTypedInFull(const DRX::TextCmd& aCommand)
{
    // Parameters exempt a command even when its event is in the list, so a listed command that
    // gains one may be completed from a prefix again.
    if (!aCommand.mParamNames.empty())
        return false;
    for (const std::wstring_view event : TypedInFullEvents)
    {
        if (aCommand.mEventName == event)
            return true;
    }
    return false;
}

bool ARVGameCommands::isPositionDisplayOn() { return GPositionDisplay != 0; }
bool ARVGameCommands::isFrameTimeDisplayOn() { return GFrameTimeDisplay != 0; }
bool ARVGameCommands::isRotationDisplayOn() { return GRotationDisplay != 0; }
// Sets the switch without feedback, unlike /showfps, which goes through toggle().
void ARVGameCommands::setFrameTimeDisplay(bool aOn) { GFrameTimeDisplay = aOn ? 1 : 0; }

template <std::size_t Row, class E>
void ARVGameCommands::onForward(const E* aEvent, void*)
{
    forward(Row, *aEvent);
}

void ARVGameCommands::forward(std::size_t aRow, const DRX::GenericEvent& aEvent)
{
    const GameCommandForward::Row& row = GRows[aRow];
    // Read once, so that all target arguments of one command get the same id even if the player's
    // target changes.
    const std::int32_t target = mHost.playerTargetId();

    // Read every parameter first (a missing required one is recorded, in
    // table order), then check, then build.
    std::vector<std::pair<const Arg*, double>> numbers;
    std::vector<std::pair<const Arg*, std::wstring>> texts;
    // Values are kept with the address of their Arg. The rows live in static arrays, so the
    // address stays valid and identifies the argument even if two share a name.
    for (const Arg& arg : row.mArgs)
    {
        if (arg.mSource == Source::Text)
        {
            std::wstring text = arg.mDefaultText;
            if (!aEvent.getProperty(arg.mIn, text, text) && arg.mRequired)
                failRequiredRead(arg);
            texts.emplace_back(&arg, std::move(text));
        }
        else if (arg.mSource == Source::ConstText)
            texts.emplace_back(&arg, arg.mDefaultText);
        else
            numbers.emplace_back(&arg, readNumber(aEvent, arg, target));
    }
    if (row.mCheck.mKind != CheckKind::None)
    {
        for (const auto& [arg, value] : numbers)
        {
            // Only numeric arguments that can be typed are checked: a constant has no incoming
            // name, and texts aren't in this list.
            if (arg->mIn != nullptr && std::string_view(arg->mIn) == row.mCheck.mIn && !passes(row.mCheck.mKind, value))
            {
                mHost.writeLocalFeedback(row.mCheck.mMessage);
                return;
            }
        }
    }

    std::unique_ptr<DRX::SubjectEvent<void>> outgoing(row.mCreate());
    // Following the row again sets the properties in table order. Each argument is in just one of
    // the two lists, so only one inner loop finds it.
    for (const Arg& arg : row.mArgs)
    {
        for (const auto& [textArg, text] : texts)
        {
            if (textArg == &arg)
                outgoing->setProperty(arg.mOut, DRX::narrow(text));
        }
        for (const auto& [numberArg, value] : numbers)
        {
            // The address is compared first because setNumber() stores as it tests; the other way
            // round, each value would land under every name.
            if (numberArg == &arg && !setNumber(*outgoing, arg.mOut, arg.mType, value))
            {
                mHost.writeLocalFeedback(outOfRange(arg.mIn != nullptr ? arg.mIn : arg.mOut));
                return;
            }
        }
    }
    queue(mHub, std::move(outgoing));
    // The client's own links are rebuilt only once the request is queued, so a refused value
    // changes neither side.
    if (aRow == Row_Event_SlashCmd_RegenerateCoverLinks)
        regenerateClientCoverLinks(numbers);
}

void ARVGameCommands::regenerateClientCoverLinks(const std::vector<std::pair<const GameCommandForward::Arg*, double>>& aNumbers)
{
    // The client's own links follow the same parameters as the server's.
    if (GWorldActions == nullptr)
        return;
    // Finds a value by its incoming name and gives 0.0 for one the row doesn't have, so renaming a
    // parameter in the table without changing it here would silently pass 0.
    auto number = [&aNumbers](std::string_view aName) {
        for (const auto& [arg, value] : aNumbers)
            if (arg->mIn != nullptr && aName == arg->mIn)
                return value;
        return 0.0;
    };
    // The fixed text has 41 characters and the number 8, so with the terminator 50 of the 64 are
    // used. A negative chunk prints in two's complement: -1 reads ffffffff.
    char line[64];
    for (const std::int32_t chunk :
         GWorldActions->regenerateCoverLinks(static_cast<float>(number("normalLimit")),
                                             static_cast<std::int32_t>(number("maxLinks")),
                                             static_cast<float>(number("maxDistance"))))
    {
        // Eight lower-case hexadecimal digits.
        std::snprintf(line, sizeof(line), "Client regenerated cover links for chunk %08x", static_cast<unsigned>(chunk));
        mHost.writeLocalFeedback(std::wstring(line, line + std::strlen(line)));
    }
}

// The pointer is kept but not owned. Whoever installs the object has to pass null before
// destroying it, or later commands would call into freed memory.
void ARVGameCommands::setWorldActions(WorldActions* aActions)
{
    GWorldActions = aActions;
}

// The client's world -------------------------------------------------------------

void ARVGameCommands::setMovementMode(const DRX::GenericEvent& aEvent, bool aFly)
{
    if (GWorldActions == nullptr)
    {
        tellNotAvailable(aEvent);
        return;
    }
    const bool on = readOnOff(aEvent);
    // The local mode has to change first: if it can't, the player is told and the server hears
    // nothing, so the two sides don't drift apart.
    if (!GWorldActions->setMovementMode(aFly, on))
    {
        mHost.writeLocalFeedback(aFly ? L"Currently unable to set fly mode." : L"Currently unable to set ghost mode.");
        return;
    }
    mHost.writeLocalFeedback(aFly ? (on ? L"Fly enabled." : L"Fly disabled.")
                                  : (on ? L"Ghost enabled." : L"Ghost disabled."));
    auto event = std::make_unique<Event_NetOut_Physics>();
    // The server's physics goes off while the mode is on.
    event->setProperty("bTurnOn", static_cast<unsigned char>(on ? 0 : 1));
    queue(mHub, std::move(event));
}

void ARVGameCommands::onSetGhost(const Event_SlashCmd_SetGhost* aEvent, void*) { setMovementMode(*aEvent, false); }
void ARVGameCommands::onSetFly(const Event_SlashCmd_SetFly* aEvent, void*) { setMovementMode(*aEvent, true); }

void ARVGameCommands::setPawnReader(PawnReader aReader)
{
    GPawnReader = aReader != nullptr ? aReader : &ARVDebugOverlay::readPawn;
}

void ARVGameCommands::onLocation(const Event_SlashCmd_Location*, void*)
{
    ARVDebugOverlay::Frame frame;
    // Without a pawn the command ends silently, since the reader returns false and there is no
    // place to report.
    if (!GPawnReader(frame))
        return;
    for (const std::wstring& line : ARVDebugOverlay::locationLines(frame))
        mHost.writeLocalFeedback(line);
}

void ARVGameCommands::onShowCover(const Event_SlashCmd_ShowCover* aEvent, void*)
{
    if (GWorldActions == nullptr)
        tellNotAvailable(*aEvent);
    else
        GWorldActions->showCover(readOnOff(*aEvent));
}

void ARVGameCommands::onDebugFlash(const Event_SlashCmd_DebugFlash* aEvent, void*)
{
    if (GWorldActions == nullptr)
    {
        tellNotAvailable(*aEvent);
        return;
    }
    std::wstring window;
    std::wstring movie;
    // Each variable is its own default, so a parameter that wasn't typed is passed on as an empty
    // string.
    aEvent->getProperty("ExternalWindowModule", window, window);
    aEvent->getProperty("MovieFilename", movie, movie);
    GWorldActions->debugFlash(window, movie);
}

void ARVGameCommands::onShowDialog(const Event_SlashCmd_ShowDialog* aEvent, void*)
{
    if (GWorldActions == nullptr)
    {
        tellNotAvailable(*aEvent);
        return;
    }
    int dialog = 0;
    aEvent->getProperty("dialogid", dialog, 0);
    GWorldActions->showDialog(dialog);
}

// Sets the switch to the state asked for and doesn't flip it: "/showfps on" twice answers "FPS
// display enabled." and then "FPS display is already enabled." The message depends on the old
// value, so the flag is written last.
void ARVGameCommands::toggle(int& aFlag, bool aOn, const wchar_t* aWhat)
{
    const std::wstring what(aWhat);
    if (aOn)
        mHost.writeLocalFeedback(aFlag != 0 ? what + L" is already enabled." : what + L" enabled.");
    else
        mHost.writeLocalFeedback(aFlag == 0 ? what + L" is already disabled." : what + L" disabled.");
    aFlag = aOn ? 1 : 0;
}

// Help -----------------------------------------------------------------------

namespace
{
    // The "g" letter of a command's access: the server refuses it to every
    // account without the right, so a player's listing leaves it out.
    constexpr std::uint32_t GameMasterAccess = 0x001;

    // Only the lowest bit counts: access 0x002 is still listed for players, 0x003 is not.
    bool IsPlayersCommand(const DRX::TextCmd& aCommand) { return (aCommand.mAccess & GameMasterAccess) == 0; }

    // "/say - Says the text to those nearby."
    std::wstring ListingLine(const DRX::TextCmd& aCommand)
    {
        return aCommand.mDescription.empty() ? aCommand.mName : aCommand.mName + L" - " + aCommand.mDescription;
    }
}

// Looks for a full name first and falls back to a listing by prefix. With nothing typed, the empty
// prefix matches every command, so all players' commands are listed.
void ARVGameCommands::onHelp(const Event_SlashCmd_Help* aEvent, void*)
{
    std::wstring typed;
    aEvent->getProperty("CommandName", typed, std::wstring());
    // A copy: a handler may register commands while this one runs.
    const auto commands = mCommands.getCommands();
    int count = 0;
    // Declared names start with a slash, so adding it lets "say" and "/say" find the same command.
    if (!typed.empty() && typed.front() != L'/')
        typed.insert(typed.begin(), L'/');
    // One command named in full gets its whole help, a game master's too.
    for (const auto& [name, command] : commands)
    {
        // Done in a pass of its own before the prefix search, so that a full name which also
        // begins other names shows its help and not a list.
        if (!typed.empty() && DRX::equalsIgnoringCase(command->mName, typed))
        {
            printCommandHelp(*command);
            return;
        }
    }
    for (const auto& [name, command] : commands)
    {
        const std::wstring& declared = command->mName;
        // Ignores case: "/SH" matches "/showfps". A declared name shorter than the typed text
        // can't match.
        const bool matches = declared.size() >= typed.size() &&
                             DRX::equalsIgnoringCase(std::wstring_view(declared).substr(0, typed.size()), typed);
        if (matches && IsPlayersCommand(*command))
        {
            mHost.writeLocalFeedback(ListingLine(*command));
            ++count;
        }
    }
    // A prefix that finds nothing gets two lines, this one and "0 commands found."; a search that
    // hits only game master commands ends the same way.
    if (!typed.empty() && count == 0)
        mHost.writeLocalFeedback(L"No matches.");
    mHost.writeLocalFeedback(std::to_wstring(count) + L" commands found.");
}

void ARVGameCommands::printCommandHelp(const DRX::TextCmd& aCommand)
{
    // Lines are cut at 1024 characters.
    auto line = [this](std::wstring aText) {
        if (aText.size() > 1023)
            aText.resize(1023);
        mHost.writeLocalFeedback(aText);
    };
    line(L"Help for " + aCommand.mName);
    line(L"Usage: " + aCommand.mUsage);
    line(L"Description: " + aCommand.mDescription);
    if (aCommand.mParamNames.empty())
    {
        line(L"Parameters: None");
        return;
    }
    line(L"Parameters:");
    // Descriptions are taken by the index of the names, so a command must be registered with as
    // many descriptions as parameter names.
    for (std::size_t i = 0; i < aCommand.mParamNames.size(); ++i)
        line(L"    " + DRX::widen(aCommand.mParamNames[i]) + L" - " + DRX::widen(aCommand.mParamDescriptions[i]));
}

// Writes one comma-separated line per command to the log, game master commands included. The Yes
// or No after the fixed start tells whether the command has any access flag at all.
void ARVGameCommands::onHelpFull(const Event_SlashCmd_HelpFull*, void*)
{
    const auto commands = mCommands.getCommands();
    for (const auto& [name, command] : commands)
    {
        // Cut at the listing's 4096-character line.
        std::string line = ", ,x,Yes," + std::string(command->mAccess != 0 ? "Yes" : "No") + "," +
                           DRX::narrow(command->mUsage) + ",\"" + DRX::narrow(command->mDescription) + "\"";
        if (line.size() > 4095)
            line.resize(4095);
        mHost.writeLogLine(line);
    }
    mHost.writeLocalFeedback(L"Help output to log file.");
    mHost.resetPlayerTurnInPlace();
}

// Leaving and crashing ---------------------------------------------------------

void ARVGameCommands::onExit(const Event_SlashCmd_Exit*, void*)
{
    mHost.requestExit();
}

void ARVGameCommands::onForceClientCrash(const Event_SlashCmd_ForceClientCrash*, void*)
{
    mHost.crash("This is an intentional crash from /forceclientcrash", false);
}

void ARVGameCommands::onForceRenderThreadCrash(const Event_SlashCmd_ForceRenderThreadCrash*, void*)
{
    mHost.crash("This is an intentional crash from /forcerenderthreadcrash", true);
}

// Display switches ----------------------------------------------------------------

void ARVGameCommands::onShowPosition(const Event_SlashCmd_ShowPosition* aEvent, void*)
{
    toggle(GPositionDisplay, readOnOff(*aEvent), L"Position display");
}

void ARVGameCommands::onShowFPS(const Event_SlashCmd_ShowFPS* aEvent, void*)
{
    toggle(GFrameTimeDisplay, readOnOff(*aEvent), L"FPS display");
}

void ARVGameCommands::onDebugPerformance(const Event_SlashCmd_DebugPerformance* aEvent, void*)
{
    // The switch is the local player's own: its reports are what it shows.
    const bool on = readOnOff(*aEvent);
    // A working copy: toggle() uses it to choose the message and changes only this variable, while
    // the player's real switch is set by setPerformanceDebug().
    int flag = mHost.isPerformanceDebugOn() ? 1 : 0;
    // The player is asked only when the state would change. Without a player the switch reads as
    // off, so "off" answers "already disabled" and only "on" is reported as not available.
    if (flag != (on ? 1 : 0) && !mHost.setPerformanceDebug(on))
    {
        tellNotAvailable(*aEvent);
        return;
    }
    toggle(flag, on, L"Performance debugging");
}

void ARVGameCommands::onShowRotation(const Event_SlashCmd_ShowRotation* aEvent, void*)
{
    toggle(GRotationDisplay, readOnOff(*aEvent), L"Rotation display");
    // Sent on every use, also for "off" or a repeated "on", and it carries no state, so the server
    // can't learn the switch's position from it.
    queue(mHub, std::make_unique<Event_NetOut_ShowRotation>());
}

void ARVGameCommands::onShowLog(const Event_SlashCmd_ShowLog*, void*)
{
    // This build has no log console window: the log goes to its file.
    mHost.writeLocalFeedback(L"Unreal log window is not available in this build.");
}

void ARVGameCommands::showPointSet(const DRX::GenericEvent& aEvent, const char* aType)
{
    // Old markers go first whether the set is turned on or off, so a new set replaces the previous
    // one and doesn't mix with it.
    mHost.removeSpecWayPointMarkers();
    if (!readOnOff(aEvent))
        return; // "off" only clears the display
    auto event = std::make_unique<Event_NetOut_ShowPointSet>();
    event->setProperty("Type", std::string(aType));
    queue(mHub, std::move(event));
}

void ARVGameCommands::onShowRegion(const Event_SlashCmd_ShowRegion* aEvent, void*) { showPointSet(*aEvent, "Region"); }
void ARVGameCommands::onShowArea(const Event_SlashCmd_ShowArea* aEvent, void*) { showPointSet(*aEvent, "AreaSet"); }
void ARVGameCommands::onShowSpawnSet(const Event_SlashCmd_ShowSpawnSet* aEvent, void*) { showPointSet(*aEvent, "SpawnSet"); }
void ARVGameCommands::onShowCommandWaypoints(const Event_SlashCmd_ShowCommandWaypoints* aEvent, void*)
{
    showPointSet(*aEvent, "WayPoint");
}

// The world and debugging -----------------------------------------------------------

void ARVGameCommands::tellNotAvailable(const DRX::GenericEvent& aEvent)
{
    // An event with no command behind it gives null, and the sentence then starts with "This
    // command".
    const DRX::TextCmd* command = DRX::getTextCmdInfo(aEvent);
    mHost.writeLocalFeedback((command != nullptr ? command->mName : std::wstring(L"This command")) +
                             L" is not available in this build.");
}

void ARVGameCommands::onTimeofDay(const Event_SlashCmd_TimeofDay* aEvent, void*)
{
    // The time of day is the world's to show; until something hears it,
    // the command says so rather than vanish.
    if (!mHub.IsHeard(typeid(Event_NetIn_onTimeofDay)))
    {
        tellNotAvailable(*aEvent);
        return;
    }
    float time = 0.0f;
    float wind = 0.0f;
    int weather = 0;
    aEvent->getProperty("Time", time, 0.0f);
    aEvent->getProperty("Wind", wind, 0.0f);
    aEvent->getProperty("Weather", weather, 0);
    // As if the server had sent it; nothing is bound to tell the server.
    auto event = std::make_unique<Event_NetIn_onTimeofDay>();
    event->setProperty("Time", time);
    event->setProperty("Wind", wind);
    // Plain char is also what setNumber() stores for an Int8 property; the property's type is part
    // of what a listener reads.
    event->setProperty("Weather", static_cast<char>(weather));
    queue(mHub, std::move(event));
}

void ARVGameCommands::onMinigameComplete(const Event_SlashCmd_MinigameComplete* aEvent, void*)
{
    // Nothing typed counts as Success.
    std::wstring result = L"Success";
    aEvent->getProperty("Result", result, result);
    static constexpr const wchar_t* Results[] = {L"Success", L"Failure", L"Interrupted", L"Defeated"};
    // The code sent is the place in the list counted from 1: "failure", in any case, is the second
    // entry and sends 2. A word not in the list sends nothing and gets the error below.
    for (std::int32_t code = 1; code <= 4; ++code)
    {
        if (DRX::equalsIgnoringCase(result, Results[code - 1]))
        {
            auto event = std::make_unique<Event_NetOut_MinigameComplete>();
            event->setProperty("ResultCode", code);
            queue(mHub, std::move(event));
            return;
        }
    }
    mHost.writeLocalFeedback(
        L"Error: Invalid minigame result.  Valid results are Success, Failure, Interrupted, and Defeated.");
}

void ARVGameCommands::onDumpObjects(const Event_SlashCmd_DumpObjects* aEvent, void*)
{
    float lifetime = 0.0f;
    bool verbose = false;
    bool ignoreRootSet = true;
    // A missing age is recorded as a failed read, but the dump goes on with 0, which sets no
    // minimum age.
    if (!aEvent->getProperty("lifetime", lifetime, 0.0f))
        FailAssert("aEvent->getProperty<float>(\"lifetime\", lifetime)", SourceName, __LINE__);
    aEvent->getProperty("verbose", verbose, false);
    aEvent->getProperty("ignoreRootSet", ignoreRootSet, true);
    // Seconds to milliseconds, toward zero; a negative age wraps as the
    // unsigned count it is passed on as. An age no 32-bit count can hold is
    // refused.
    const double milliseconds = std::trunc(static_cast<double>(lifetime) * 1000.0);
    // Either range will do, so ages from -2147483648 to 4294967295 ms pass: 3000000 seconds
    // (3000000000 ms) fits only the unsigned type, -1 second only the signed one, and 5000000
    // seconds neither. Infinity and NaN are refused as well.
    if (!fits<std::int32_t>(milliseconds) && !fits<std::uint32_t>(milliseconds))
    {
        mHost.writeLocalFeedback(outOfRange("lifetime"));
        return;
    }
    // The step through 64 bits is needed because casting a negative double straight to an unsigned
    // type is undefined. 1.5 seconds gives 1500; -1 second gives -1000, which wraps to 4294966296.
    const auto minimumAge = static_cast<std::uint32_t>(static_cast<std::int64_t>(milliseconds));
    for (const std::string& line : ObjectLifetime::report(minimumAge, ignoreRootSet, verbose))
        mHost.writeLogLine(line);
}

void ARVGameCommands::onGMShout(const Event_SlashCmd_GMShout* aEvent, void*)
{
    std::wstring text;
    aEvent->getProperty("Text", text, text);
    auto event = std::make_unique<Event_NetOut_SendGMShout>();
    // /gmshout and /gmchat send the same event and differ only in this flag: 1 here, 0 in
    // onGMChat().
    event->setProperty("isGlobal", static_cast<unsigned char>(1));
    event->setProperty("Text", DRX::narrow(text));
    queue(mHub, std::move(event));
}

void ARVGameCommands::onGMChat(const Event_SlashCmd_GMChat* aEvent, void*)
{
    std::wstring text;
    aEvent->getProperty("Text", text, text);
    auto event = std::make_unique<Event_NetOut_SendGMShout>();
    event->setProperty("isGlobal", static_cast<unsigned char>(0));
    event->setProperty("Text", DRX::narrow(text));
    queue(mHub, std::move(event));
}

void ARVGameCommands::onGiveInventory(const Event_SlashCmd_GiveInventory*, void*) {}
void ARVGameCommands::onGiveGearset(const Event_SlashCmd_GiveGearset*, void*) {}
void ARVGameCommands::onGiveBlueprint(const Event_SlashCmd_GiveBlueprint*, void*) {}
void ARVGameCommands::onSetTechSkill(const Event_SlashCmd_SetTechSkill*, void*) {}
void ARVGameCommands::onSetFaction(const Event_SlashCmd_SetFaction*, void*) {}
void ARVGameCommands::onGiveFaction(const Event_SlashCmd_GiveFaction*, void*) {}

// The local player's requests ------------------------------------------------------

void ARVGameCommands::onGoto(const Event_SlashCmd_Goto* aEvent, void*)
{
    std::wstring target;
    aEvent->getProperty("TargetName", target, target);
    mHost.goTo(target);
}

void ARVGameCommands::onGotoLocation(const Event_SlashCmd_GotoLocation* aEvent, void*)
{
    std::wstring world;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    aEvent->getProperty("WorldName", world, world);
    aEvent->getProperty("X-Coordinate", x, x);
    aEvent->getProperty("Y-Coordinate", y, y);
    aEvent->getProperty("Z-Coordinate", z, z);
    mHost.gotoLocation(world, x, y, z);
}

void ARVGameCommands::onSummon(const Event_SlashCmd_Summon* aEvent, void*)
{
    std::wstring target;
    aEvent->getProperty("TargetName", target, target);
    mHost.summon(target);
}

void ARVGameCommands::onPrintStats(const Event_SlashCmd_PrintStats* aEvent, void*)
{
    // Without a parameter the request asks for "All".
    std::wstring stat = L"All";
    aEvent->getProperty("Stat", stat, stat);
    mHost.printStats(stat);
}

void ARVGameCommands::onRKP(const Event_SlashCmd_RKP* aEvent, void*)
{
    // An id that wasn't typed is passed on as 0 without a record, as in the loot and training
    // handlers below; only onTestLOS() reports a missing id.
    int destination = 0;
    aEvent->getProperty("DestinationId", destination, destination);
    mHost.dialRKP(destination);
}

void ARVGameCommands::onLootItem(const Event_SlashCmd_LootItem* aEvent, void*)
{
    int item = 0;
    aEvent->getProperty("ItemId", item, item);
    mHost.lootItem(item);
}

void ARVGameCommands::onTrainAbility(const Event_SlashCmd_TrainAbility* aEvent, void*)
{
    int ability = 0;
    aEvent->getProperty("abilityid", ability, ability);
    mHost.trainAbility(ability);
}

void ARVGameCommands::onTestLOS(const Event_SlashCmd_TestLOS* aEvent, void*)
{
    int sourceEntityID = 0;
    int targetEntityID = 0;
    // Both ids are required, yet a missing one doesn't stop the command: the failed read is
    // recorded and the test is requested with 0 in its place.
    if (!aEvent->getProperty("sourceID", sourceEntityID, 0))
        FailAssert("aEvent->getProperty<int>( \"sourceID\", sourceEntityID )", SourceName, __LINE__);
    if (!aEvent->getProperty("targetID", targetEntityID, 0))
        FailAssert("aEvent->getProperty<int>( \"targetID\", targetEntityID )", SourceName, __LINE__);
    mHost.testLOS(sourceEntityID, targetEntityID);
}

void ARVGameCommands::onToggleCombatLOS(const Event_SlashCmd_ToggleCombatLOS*, void*)
{
    mHost.toggleCombatLOS();
}

void ARVGameCommands::onInteract(const Event_SlashCmd_Interact*, void*)
{
    // An interaction with no one reaches no being: the player is told instead.
    const std::int32_t target = mHost.playerTargetId();
    // Zero also comes back when the player's being can't be found, so that case gets the same
    // message.
    if (target == 0)
    {
        mHost.writeLocalFeedback(L"You have no target to interact with.");
        return;
    }
    mHost.interact(target);
}
