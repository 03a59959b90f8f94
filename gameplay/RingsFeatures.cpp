/*
 * Connects ring travel and minigames to the running client. install() registers the factories and
 * hands the region manager the crossing check, which looks up the local player's gate travel on
 * each call. GateTravelHost::Program() and MinigameHost::Program() return the two host objects
 * that answer questions about server time, the player, level sequences and window movies. Both
 * reach the player through PlayerEntity() at the time of the call and keep no pointer to it, so a
 * missing player gives an empty, zero or null result, or no action.
 */
#include "gameplay/RingsFeatures.h"

#include "common/DRXString.h"
#include "entities/BWCoordinates.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityBase.h"
#include "entities/ServerClock.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "gameplay/EffectSet.h"
#include "gameplay/GateTravel.h"
#include "gameplay/MinigameInfo.h"
#include "platform/engine/UnController.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPawn.h"
#include "ui/ExternalWindowManager.h"
#include "world/RegionManager.h"
#include "world/SeqEvents.h"
#include "world/SequenceManager.h"

namespace
{
    // Null without a proxy as well as for a proxy without an entity, so callers test a single
    // pointer.
    GameEntityBase* PlayerEntity()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? proxy->getEntity() : nullptr;
    }

    // The window's Flash module, made and registered when it has none.
    FlashExternalWindowModule* FlashModule(const std::wstring& aWindow)
    {
        ARVExternalWindowManager& manager = ARVExternalWindowManager::GetInstance();
        const int id = manager.getExternalWindowIDForName(aWindow);
        // Registering only when the lookup finds nothing lets later openings of the window reuse
        // its module.
        if (manager.findModuleById(id) == nullptr)
            manager.registerModule(id, std::make_unique<FlashExternalWindowModule>(id, aWindow));
        // The module is looked up again because registerModule took over the unique_ptr. The cast
        // gives null when another kind of module holds this id, and OpenWindowMovie then returns
        // null.
        return dynamic_cast<FlashExternalWindowModule*>(manager.findModuleById(id));
    }

    // The movie file of a movie name: the content's movies are ours, one
    // ".arvmovie" file each in the movie folder.
    GFxMovieView* OpenWindowMovie(const std::wstring& aWindow, const std::string& aName)
    {
        FlashExternalWindowModule* module = FlashModule(aWindow);
        if (module == nullptr)
            return nullptr;
        module->loadMovie(aName + ".arvmovie");
        return module->getMovie();
    }

    class ProgramGateHost final : public GateTravelHost
    {
    public:
        float getServerTime() const override { return ServerClock::World().getServerTime(); }

        std::optional<DRX::Vector3> getPlayerPosition() const override
        {
            const GameEntityBase* entity = PlayerEntity();
            const AActor* pawn = entity != nullptr ? entity->getPawn() : nullptr;
            if (pawn == nullptr)
                return std::nullopt;
            // The pawn's Location is in engine coordinates and is converted before ring travel
            // sees it.
            const FVector position = UnrealToBWPosition(pawn->Location, pawn);
            return DRX::Vector3{position.X, position.Y, position.Z};
        }

        std::vector<TravelData> getPlayerTravelData() const override
        {
            const auto* entity = dynamic_cast<const GameEntity*>(PlayerEntity());
            // Either cast may fail, for an entity or an effect set of another type; the travel
            // list is then empty.
            const auto* effects = entity != nullptr ? dynamic_cast<const EffectSet*>(entity->getEffects()) : nullptr;
            return effects != nullptr ? GateTravel::TravelDataOf(*effects) : std::vector<TravelData>();
        }

        bool hasPrefab(const std::wstring& aSequence) const override
        {
            return !aSequence.empty() && SequenceManager::GetInstance().findLevelSequence(aSequence) != nullptr;
        }

        void activatePrefab(const std::wstring& aSequence, std::int32_t aCode) override
        {
            // An empty name never reaches the lookup, and an unknown sequence fires nothing.
            if (USequence* sequence = aSequence.empty() ? nullptr : SequenceManager::GetInstance().findLevelSequence(aSequence))
                FireArcwayEvents(*sequence, aCode);
        }

        void stopPlayerMovement() override
        {
            GameEntityBase* entity = PlayerEntity();
            APawn* pawn = entity != nullptr ? entity->getPawn() : nullptr;
            if (pawn == nullptr)
                return;
            pawn->Velocity = FVector();
            pawn->Acceleration = FVector();
            // The controller has a velocity of its own, which is cleared along with the pawn's.
            if (pawn->Controller != nullptr)
                pawn->Controller->Velocity = FVector();
        }

        // Does not bring back the vectors that stopPlayerMovement zeroed; the being works out its
        // pawn's movement again.
        void reapplyPlayerMovement() override
        {
            if (auto* being = dynamic_cast<GameBeing*>(PlayerEntity()))
                being->updatePawnMovement();
        }

        GFxMovieView* openKeypadMovie() override { return OpenWindowMovie(L"RKP", "RKP"); }
    };

    class ProgramMinigameHost final : public MinigameHost
    {
    public:
        float getServerTime() const override { return ServerClock::World().getServerTime(); }

        std::int32_t getPlayerTargetId() const override
        {
            const auto* being = dynamic_cast<const GameBeing*>(PlayerEntity());
            return being != nullptr ? being->getTargetId() : 0;
        }

        GFxMovieView* openGameMovie(const std::string& aGameName) override
        {
            // All minigames share the one window; the game name only picks the movie file.
            return OpenWindowMovie(L"Minigame", aGameName);
        }
    };
}

GateTravelHost& GateTravelHost::Program()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static ProgramGateHost host;
    return host;
}

MinigameHost& MinigameHost::Program()
{
    static ProgramMinigameHost host;
    return host;
}

void RingsFeatures::checkPlayerCrossing()
{
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    if (proxy == nullptr)
        return;
    if (auto* gate = dynamic_cast<GateTravel*>(proxy->getFeatures().getGateTravel()))
        gate->checkCrossing();
}

void RingsFeatures::install()
{
    // The deleter gets the base pointer, so GateTravelBase needs a virtual destructor.
    GameplayFeature<GateTravelBase>::install([] { return static_cast<GateTravelBase*>(new GateTravel()); },
                                             [](GateTravelBase* aGate) { delete aGate; });
    GameplayFeature<MinigameInfo>::install([] { return new MinigameInfo(); }, [](MinigameInfo* aInfo) { delete aInfo; });
    RegionManagerHost::setGateCrossingCheck(&RingsFeatures::checkPlayerCrossing);
}
