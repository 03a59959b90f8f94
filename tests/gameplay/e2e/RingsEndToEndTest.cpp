// Ring travel against arv-localserver on 127.0.0.1: a dial from the keypad
// reaches the server, whose passage effect dials the ring open; walking
// into the open ring's region stops the player at the ring, tells the
// server, and only then does the server order the travel; the far ring
// stands open as the player arrives. The ring records are the sample
// content's, announced as the cache would; the prefabs are recorded.
#include "tests/events/HeardProperty.h"
#include "tests/net/rpc/e2e/OwnEntityEndToEnd.h"

#include "cooked/DBEffect.h"
#include "cooked/DBGateInfo.h"
#include "events/CacheEvents.h"
#include "events/SystemEvents.h"
#include "events/WorldEvents.h"
#include "entities/EntityEventHelpers.h"
#include "entities/ServerClock.h"
#include "gameplay/EffectSet.h"
#include "gameplay/GateTravel.h"
#include "net/events/NetworkEvents.h"
#include "world/RegionManager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>

using namespace EndToEnd;

namespace
{
    // The player's place and effects, the prefabs and the crossing check
    // of the world, recorded.
    class RingWorld final : public GateTravelHost, public RegionManagerHost
    {
    public:
        float getServerTime() const override
        {
            return std::chrono::duration<float>(std::chrono::steady_clock::now() - mStart).count();
        }
        std::optional<DRX::Vector3> getPlayerPosition() const override { return mPosition; }
        std::vector<TravelData> getPlayerTravelData() const override
        {
            return mEffects != nullptr ? GateTravel::TravelDataOf(*mEffects) : std::vector<TravelData>();
        }
        bool hasPrefab(const std::wstring& aSequence) const override { return !aSequence.empty(); }
        void activatePrefab(const std::wstring&, std::int32_t aCode) override { mCodes.push_back(aCode); }
        void stopPlayerMovement() override { ++mStops; }
        void reapplyPlayerMovement() override {}
        GFxMovieView* openKeypadMovie() override { return nullptr; }
        std::optional<DRX::Vector3> localPlayerPosition() override { return mPosition; }
        void checkGateCrossing() override
        {
            if (mGate != nullptr)
                mGate->checkCrossing();
        }

        bool activated(std::int32_t aCode) const
        {
            return std::find(mCodes.begin(), mCodes.end(), aCode) != mCodes.end();
        }

        const std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
        DRX::Vector3 mPosition{5.0f, 0.0f, 5.0f}; // the sample world's start
        const EffectSet* mEffects = nullptr;
        GateTravel* mGate = nullptr;
        std::vector<std::int32_t> mCodes;
        int mStops = 0;
    };

    // The played character's ring travel, regions and effects in that world.
    struct Traveller
    {
        explicit Traveller(std::int32_t aPlayer) : mPlayer(aPlayer), effects(aPlayer, ServerClock::World())
        {
            gate.connectEvents(aPlayer);
            world.mEffects = &effects;
            world.mGate = &gate;
        }
        ~Traveller() { gate.disconnectEvents(mPlayer); }

        const std::int32_t mPlayer;
        RingWorld world;
        GateTravel gate{world};
        RegionManager regions{world};
        EffectSet effects;
    };

    class RingsEndToEnd : public OwnEntityEndToEnd
    {
    protected:
        // The sample content's record aId of category aCategory, as the
        // cache hands it to aFeature.
        template <class T, class F>
        void announce(F& aFeature, const char* aCategory, int aId)
        {
            std::ifstream file(std::string(ARV_CONTENT_DIR) + "/LocalServer/cooked/" + aCategory + "/" +
                               std::to_string(aId) + ".xml");
            DRX::RefCountedObj<T> record(new T);
            ASSERT_TRUE(record->load(file)) << aId;
            Event_Cache_ElementReady<std::int32_t, T> ready;
            ready.mCategory = T::CategoryId;
            ready.mKey = aId;
            ready.mElement = record;
            aFeature.onElementReady(&ready, nullptr);
        }
        void announce(GateTravel& aGate, int aId) { announce<DBGateInfo>(aGate, "13", aId); }

        // Frames, with the server's answers, until aDone.
        bool framesUntil(const std::function<bool()>& aDone, double aSeconds = 15.0)
        {
            return runUntil(
                [&] {
                    static const Event_Sys_FrameStart frame;
                    ARVEventManager::GetInstance().EmitImmediate(&frame);
                    return aDone();
                },
                aSeconds);
        }

        // The dial of aGlyphs (six glyphs and the origin) on the keypad.
        static void dialOnKeypad(GateTravel& aGate, const std::array<std::int32_t, 7>& aGlyphs)
        {
            Event_World_DialArcwayAddress dial;
            std::copy(aGlyphs.begin(), aGlyphs.end(), dial.mGlyphs);
            aGate.onDialArcwayAddress(&dial, nullptr);
        }

        // From the sample world's start to Ringside's map order: the far
        // ring dialled, the home ring opened by the passage's effect, and
        // the walk into it.
        void travelToRingside(Traveller& aTraveller)
        {
            RingWorld& world = aTraveller.world;
            GateTravel& gate = aTraveller.gate;
            const RegionManager& regions = aTraveller.regions;
            EffectSet& effects = aTraveller.effects;
            QueueEvent(std::make_unique<Event_NetOut_ClientReady>());
            ASSERT_TRUE(framesUntil([&] {
                return gate.getWorldRings().size() == 1 &&
                       std::any_of(regions.getRegions().begin(), regions.getRegions().end(),
                                   [](const auto& aRegion) { return aRegion->regionId == 9800; });
            }));
            ASSERT_NO_FATAL_FAILURE(announce(gate, 800));
            ASSERT_NO_FATAL_FAILURE(announce(gate, 801));
            GateTravel::Address& home = *gate.getWorldRings().front();
            EXPECT_EQ(home.mState, GateTravel::StateClosed);
            const std::size_t orders = mOrders.mValues.size();

            // The keypad's dial of the far ring (its six glyphs and the home ring's
            // origin): the server's passage effect dials the home ring open.
            dialOnKeypad(gate, {8, 3, 5, 1, 6, 2, 7});
            ASSERT_TRUE(framesUntil([&] { return effects.getEffectCount() == 1; }));
            ASSERT_NO_FATAL_FAILURE(announce<DBEffect>(effects, "9", 300)); // its timer runs from here
            ASSERT_TRUE(framesUntil([&] { return home.mState == GateTravel::StateOpen; })) << home.mState;
            EXPECT_TRUE(home.mCrossable);
            EXPECT_TRUE(world.activated(GateTravel::EventDestroyGateNow)) << "the closed ring is reset";
            EXPECT_TRUE(world.activated(GateTravel::EventGlyph1)) << "glyph 8 lit";
            EXPECT_TRUE(world.activated(GateTravel::EventMakeGate));
            EXPECT_EQ(mOrders.mValues.size(), orders) << "an open ring alone takes no one across";
            EXPECT_EQ(world.mStops, 0);

            // Into the ring: the player stops at it and the server sends it across.
            world.mPosition = DRX::Vector3{-2.5f, 0.0f, -5.0f}; // the home ring stands at (-3, 0, -6)
            ASSERT_TRUE(framesUntil([&] { return mOrders.mValues.size() > orders; }));
            EXPECT_EQ(mOrders.mValues.back(), "Maps/Ringside");
            EXPECT_GE(world.mStops, 1);
            EXPECT_TRUE(world.activated(GateTravel::EventCrossGate));
        }

        // The local server up, the character in the sample world.
        void enterSampleWorld()
        {
            mServer.emplace(KEY, TICKET);
            ASSERT_TRUE(mServer->started());
            ASSERT_NO_FATAL_FAILURE(logOn(*mServer));
            ASSERT_NO_FATAL_FAILURE(enterWorld());
        }
        // After travelToRingside: Ringside's ring is the world's; the
        // character stands 8 m from it.
        void arriveInRingside(Traveller& aTraveller)
        {
            ASSERT_TRUE(framesUntil([&] {
                return aTraveller.gate.getWorldRings().size() == 1 &&
                       aTraveller.gate.getWorldRings().front()->getAddressId() == 801;
            }));
            aTraveller.world.mCodes.clear();
            aTraveller.world.mPosition = DRX::Vector3{0.0f, 0.0f, 8.0f};
        }
        void leave()
        {
            mEntities.mConnection.reset();
            EXPECT_EQ(0, mServer->stop());
        }

        std::optional<LocalServerProcess> mServer;
        // The maps the server orders the client to.
        HeardProperty<Event_NetIn_onClientMapLoad, std::string> mOrders{"mapPath"};
    };
}

TEST_F(RingsEndToEnd, TheDialOpensTheRingOnlyWalkingThroughItTakesThePlayerAcrossAndTheFarRingClosesWithThePassage)
{
    ASSERT_NO_FATAL_FAILURE(enterSampleWorld());
    Traveller traveller(mEntities.mOwn.mId);
    RingWorld& world = traveller.world;
    GateTravel& gate = traveller.gate;
    ASSERT_NO_FATAL_FAILURE(travelToRingside(traveller));

    // Ringside: its ring stands open for the arrival (the passage effect
    // names it as the target).
    ASSERT_NO_FATAL_FAILURE(arriveInRingside(traveller));
    ASSERT_NO_FATAL_FAILURE(announce(gate, 801));
    GateTravel::Address& far = *gate.getWorldRings().front();
    EXPECT_EQ(far.mState, GateTravel::StateOpen);
    EXPECT_FALSE(far.mCrossable) << "the arrival ring leads nowhere";
    EXPECT_TRUE(world.activated(GateTravel::EventMakeGateNow));

    // The passage ends 20 seconds after the dial: the far ring closes.
    ASSERT_TRUE(framesUntil([&] { return far.mState == GateTravel::StateClosed; }, 30.0)) << far.mState;
    EXPECT_TRUE(world.activated(GateTravel::EventDestroyGate));
    EXPECT_EQ(traveller.effects.getEffectCount(), 0u);

    leave();
}

TEST_F(RingsEndToEnd, TheArrivalRingDialledHomeTakesThePlayerBackThoughTheFirstPassageEndsWhileItDials)
{
    ASSERT_NO_FATAL_FAILURE(enterSampleWorld());
    Traveller traveller(mEntities.mOwn.mId);
    RingWorld& world = traveller.world;
    GateTravel& gate = traveller.gate;
    EffectSet& effects = traveller.effects;
    ASSERT_NO_FATAL_FAILURE(travelToRingside(traveller));
    ASSERT_NO_FATAL_FAILURE(arriveInRingside(traveller));
    ASSERT_NO_FATAL_FAILURE(announce(gate, 800));
    ASSERT_NO_FATAL_FAILURE(announce(gate, 801));
    GateTravel::Address& far = *gate.getWorldRings().front();
    ASSERT_EQ(far.mState, GateTravel::StateOpen);
    const std::size_t orders = mOrders.mValues.size();

    // The home ring's glyphs and Ringside's origin: the server ends the
    // first passage and opens the second, whose effect dials Ringside's
    // ring while the first one's ends.
    world.mCodes.clear();
    dialOnKeypad(gate, {1, 2, 3, 4, 5, 6, 4});
    ASSERT_TRUE(framesUntil([&] { return effects.getEffectCount() == 2 || far.mDialledAddress == 800; }));
    ASSERT_NO_FATAL_FAILURE(announce<DBEffect>(effects, "9", 300));
    ASSERT_TRUE(framesUntil([&] { return effects.getEffectCount() == 1; }));
    EXPECT_NE(far.mState, GateTravel::StateOpen) << "the first passage ends while the ring dials";
    ASSERT_TRUE(framesUntil([&] { return far.mState == GateTravel::StateOpen; })) << far.mState;
    EXPECT_TRUE(far.mCrossable);
    EXPECT_FALSE(world.activated(GateTravel::EventDestroyGate)) << "the first passage's end closed the ring";
    EXPECT_EQ(mOrders.mValues.size(), orders);

    world.mPosition = DRX::Vector3{0.5f, 0.0f, 0.5f}; // Ringside's ring stands at (0, 0, 0)
    ASSERT_TRUE(framesUntil([&] { return mOrders.mValues.size() > orders; }));
    EXPECT_EQ(mOrders.mValues.back(), "Maps/Sample");
    EXPECT_TRUE(world.activated(GateTravel::EventCrossGate));

    leave();
}
