// The sample world's combat rules played without a server: a use of an
// ability needs a living target the player sees, within the ability's
// range; anything else is refused with its code and hits nobody.
#include "tools/localserver/LocalRefusals.h"
#include "tools/localserver/LocalWorld.h"

#include "net/MethodDescription.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
    constexpr std::int32_t PlayerId = 1001;
    constexpr std::int32_t Drone = 2001; // 80 health

    // What the use sent: the refusal's code, or the names of the calls.
    std::string Use(const LocalWorld& aWorld, LocalCombat::State& aState, std::int32_t aAbility, std::int32_t aTarget)
    {
        std::string sent;
        const LocalCombat::Send send = [&](std::int32_t, const char* aMethod, const DataType::PropertyTree& aArguments) {
            std::uint16_t code = 0;
            if (aArguments.getProperty("ErrorCodeID", code))
                sent += "error " + std::to_string(code) + " ";
            else
                sent += std::string(aMethod) + " ";
        };
        DataType::PropertyTree request;
        request.setProperty("AbilityID", aAbility);
        request.setProperty("TargetID", aTarget);
        const MethodDescription* method = aWorld.session()->player.description->cellMethods().find("useAbility");
        EXPECT_NE(method, nullptr);
        if (method != nullptr)
            aWorld.combat().answer(aState, PlayerId, *method, request, 100.0, send);
        return sent;
    }
}

TEST(LocalCombatRules, AnAbilityNeedsALivingTargetInSightAndInItsRange)
{
    LocalWorld world;
    std::string error;
    ASSERT_TRUE(world.load(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml", std::string(ARV_CONTENT_DIR) + "/Res",
                           error))
        << error;
    struct Case
    {
        const char* what;
        std::int32_t ability;
        std::int32_t target;
        std::optional<float> distance; // none: out of sight
        std::string sent;
    };
    using LocalRefusals::Code;
    const auto refused = [](Code aCode) { return "error " + std::to_string(aCode) + " "; };
    const Case cases[] = {
        {"out of sight (another map)", 100, Drone, std::nullopt, refused(Code::TargetOutOfSight)},
        {"beyond Stun Bolt's 30 m and its slack", 100, Drone, 31.5f, refused(Code::OutOfRange)},
        {"no being", 100, 4242, 5.0f, refused(Code::TargetNotAlive)},
        {"not known", 101, Drone, 2.0f, refused(Code::UnknownAbility)},
        {"within its range", 100, Drone, 30.5f, "onTimerUpdate onTimerUpdate onEffectResults onStatUpdate onSequence "},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.what);
        LocalCombat::State state;
        world.combat().start(state, PlayerId, world.session()->beings, [](std::int32_t, const char*, const auto&) {});
        state.reach = [&](std::int32_t) { return each.distance; };
        EXPECT_EQ(Use(world, state, each.ability, each.target), each.sent);
    }
    // A dead drone is no target.
    LocalCombat::State state;
    world.combat().start(state, PlayerId, world.session()->beings, [](std::int32_t, const char*, const auto&) {});
    state.health[Drone].first = 0;
    EXPECT_EQ(Use(world, state, 100, Drone), refused(Code::TargetNotAlive));
}

TEST(LocalCombatRules, ADeadPlayerIsRefusedAllButWhatTheDeadMayDo)
{
    LocalWorld world;
    std::string error;
    ASSERT_TRUE(world.load(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml", std::string(ARV_CONTENT_DIR) + "/Res",
                           error))
        << error;
    const EntityMethods& methods = world.session()->player.description->cellMethods();
    std::vector<int> codes;
    const LocalCombat::Send send = [&](std::int32_t, const char*, const DataType::PropertyTree& aArguments) {
        std::uint16_t code = 0;
        aArguments.getProperty("ErrorCodeID", code);
        codes.push_back(code);
    };
    LocalCombat::State state;
    const auto refused = [&](const char* aMethod) {
        const MethodDescription* method = methods.find(aMethod);
        EXPECT_NE(method, nullptr) << aMethod;
        codes.clear();
        const bool refusedIt = method != nullptr && LocalCombat::refuseDead(state, PlayerId, *method, send);
        EXPECT_EQ(codes, refusedIt ? std::vector<int>{LocalRefusals::PlayerDead} : std::vector<int>{}) << aMethod;
        return refusedIt;
    };
    EXPECT_FALSE(refused("useAbility")) << "alive";
    state.playerHealth.first = 0;
    for (const char* action : {"useAbility", "useAbilityOnGroundTarget", "interact", "purchaseItems", "lootItem",
                               "useItem", "trainAbility", "craft", "toggleCrouch", "setRingTransporterDestination"})
        EXPECT_TRUE(refused(action)) << action;
    for (const char* allowed : {"sendMailMessage", "requestMailHeaders", "respawn", "callForAid", "who", "teamLeave"})
        EXPECT_FALSE(refused(allowed)) << allowed;
}
