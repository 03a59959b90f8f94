/*
 * Holds the world's parameters and fills them from one of two sources. While connected, the object
 * listens on the process hub: a setupWorldParameters message goes through onSetupWorldParameters,
 * which reads and checks all values in local arrays before it copies them to the members and emits
 * Event_World_ConstantsChanged. The start of play in the editor goes through onBeginPIE, which
 * derives the speeds from the engine configuration and fixed values instead. Both write the same
 * mMovement, whose address connect hands to the entity services and disconnect withdraws.
 */
#include "world/GameWorldConstants.h"

#include "entities/GameEntityServices.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "events/WorldEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"

#include <cmath>

namespace
{
    // Engine units are centimetres; the constants are in metres.
    constexpr float EngineToServer = 0.01f;

    // Reads one property and passes the outcome to checkMsg with the expression text as its
    // message. The result is returned as well, so the caller can stop on a missing value if
    // checkMsg lets the program go on.
    template <class T>
    bool Read(const DRX::GenericEvent& aEvent, const char* aName, T& aField, const char* aExpression)
    {
        const bool found = aEvent.getProperty(aName, aField);
        checkMsg(found, aExpression);
        return found;
    }
}

GameWorldConstants& GameWorldConstants::GetInstance()
{
    static GameWorldConstants* instance = new GameWorldConstants; // never destroyed: read until the process ends
    return *instance;
}

void GameWorldConstants::connect()
{
    // A second connect without a disconnect between them does nothing, so neither handler is
    // subscribed twice.
    if (mConnected)
        return;
    mConnected = true;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &GameWorldConstants::onSetupWorldParameters);
    hub.Connect(this, &GameWorldConstants::onBeginPIE);
    GameEntityServices::InstallWorldConstants(&mMovement);
}

// Undoes connect, handlers in reverse order, and does nothing when not connected. The null pointer
// takes mMovement's address back from the entity services. The values themselves stay, so the
// getters still answer with the last ones received.
void GameWorldConstants::disconnect()
{
    if (!mConnected)
        return;
    mConnected = false;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &GameWorldConstants::onBeginPIE);
    hub.Disconnect(this, &GameWorldConstants::onSetupWorldParameters);
    GameEntityServices::InstallWorldConstants(nullptr);
}

void GameWorldConstants::onSetupWorldParameters(const Event_NetIn_setupWorldParameters* aEvent, void*)
{
    // Read whole before anything is kept: a message without one of its
    // values fails its check and changes nothing.
    std::int32_t ints[5] = {};
    // Slot 0 is gravity and slots 1 to 16 are the speeds. The order is shared by FloatNames and
    // the speeds array below, so a new value has to be added at the same place in both, and the
    // array sizes and loop limits raised with it.
    float floats[17] = {};
    // The position of a name decides which member gets its value: ints[0] goes to mWorldId and
    // ints[4] to mCurrentTimeInSeconds in the assignments further down.
    static constexpr const char* IntNames[5] = {"worldId", "weatherSetId", "minToRealMinutes", "minutesPerDay",
                                                "currentTimeInSeconds"};
    static constexpr const char* IntChecks[5] = {
        "aEvent->getProperty( \"worldId\", mWorldId )", "aEvent->getProperty( \"weatherSetId\", mWeatherSetId )",
        "aEvent->getProperty( \"minToRealMinutes\", mMinToRealMinutes )",
        "aEvent->getProperty( \"minutesPerDay\", mMinutesPerDay )",
        "aEvent->getProperty( \"currentTimeInSeconds\", mCurrentTimeInSeconds )"};
    // Each row pairs the property name used for the lookup with the text reported when it is
    // missing. Some names say backward and others backwards; they are lookup keys and must match
    // the message's spelling, so they cannot be evened out here alone.
    static constexpr const char* FloatNames[17][2] = {
        {"gravity", "aEvent->getProperty( \"gravity\", mGravity )"},
        {"runSpeed", "aEvent->getProperty( \"runSpeed\", mRunSpeed )"},
        {"sidewaysRunSpeed", "aEvent->getProperty( \"sidewaysRunSpeed\", mSidewaysRunSpeed )"},
        {"backwardRunSpeed", "aEvent->getProperty( \"backwardRunSpeed\", mBackwardsRunSpeed )"},
        {"walkSpeed", "aEvent->getProperty( \"walkSpeed\", mWalkSpeed )"},
        {"sidewaysWalkSpeed", "aEvent->getProperty( \"sidewaysWalkSpeed\", mSidewaysWalkSpeed )"},
        {"backwardsWalkSpeed", "aEvent->getProperty( \"backwardsWalkSpeed\", mBackwardsWalkSpeed )"},
        {"crouchRunSpeed", "aEvent->getProperty( \"crouchRunSpeed\", mCrouchRunSpeed )"},
        {"sidewaysCrouchRunSpeed", "aEvent->getProperty( \"sidewaysCrouchRunSpeed\", mSidewaysCrouchRunSpeed )"},
        {"backwardsCrouchRunSpeed", "aEvent->getProperty( \"backwardsCrouchRunSpeed\", mBackwardsCrouchRunSpeed )"},
        {"crouchWalkSpeed", "aEvent->getProperty( \"crouchWalkSpeed\", mCrouchWalkSpeed )"},
        {"sidewaysCrouchWalkSpeed", "aEvent->getProperty( \"sidewaysCrouchWalkSpeed\", mSidewaysCrouchWalkSpeed )"},
        {"backwardsCrouchWalkSpeed", "aEvent->getProperty( \"backwardsCrouchWalkSpeed\", mBackwardsCrouchWalkSpeed )"},
        {"swimSpeed", "aEvent->getProperty( \"swimSpeed\", mSwimSpeed )"},
        {"sidewaysSwimSpeed", "aEvent->getProperty( \"sidewaysSwimSpeed\", mSidewaysSwimSpeed )"},
        {"backwardsSwimSpeed", "aEvent->getProperty( \"backwardsSwimSpeed\", mBackwardsSwimSpeed )"},
        {"jumpSpeed", "aEvent->getProperty( \"jumpSpeed\", mJumpSpeed )"},
    };
    for (int i = 0; i < 5; ++i)
        if (!Read(*aEvent, IntNames[i], ints[i], IntChecks[i]))
            return;
    for (int i = 0; i < 17; ++i)
        if (!Read(*aEvent, FloatNames[i][0], floats[i], FloatNames[i][1]))
            return;
    // A gravity or speed that is not a number would carry the player out of
    // the world: the whole message is refused, as one without a value is.
    for (int i = 0; i < 17; ++i)
        if (!std::isfinite(floats[i]))
        {
            // Reached for infinities as well as for NaN, since isfinite rejects both. No member
            // has been written yet, so the previous world's values stay in force.
            debugf("Warning", "setupWorldParameters refused: %s is not a number", FloatNames[i][0]);
            return;
        }
    mWorldId = ints[0];
    mWeatherSetId = ints[1];
    mMinToRealMinutes = ints[2];
    mMinutesPerDay = ints[3];
    mCurrentTimeInSeconds = ints[4];
    WorldMovementConstants& m = mMovement;
    // Accepts gravity with either sign and keeps it zero or negative: 9.8 and -9.8 are both stored
    // as -9.8.
    m.gravity = floats[0] > 0.0f ? -floats[0] : floats[0];
    float* speeds[] = {&m.runSpeed,
                       &m.sidewaysRunSpeed,
                       &m.backwardRunSpeed,
                       &m.walkSpeed,
                       &m.sidewaysWalkSpeed,
                       &m.backwardsWalkSpeed,
                       &m.crouchRunSpeed,
                       &m.sidewaysCrouchRunSpeed,
                       &m.backwardsCrouchRunSpeed,
                       &m.crouchWalkSpeed,
                       &m.sidewaysCrouchWalkSpeed,
                       &m.backwardsCrouchWalkSpeed,
                       &m.swimSpeed,
                       &m.sidewaysSwimSpeed,
                       &m.backwardsSwimSpeed,
                       &m.jumpSpeed};
    // The offset of one skips gravity: speeds[0], the run speed, takes floats[1], and speeds[15],
    // the jump speed, takes floats[16].
    for (std::size_t i = 0; i < std::size(speeds); ++i)
        *speeds[i] = floats[i + 1];
    // Emitted only after the last member is written, so a handler that reads the constants during
    // the emit sees the new set whole and not a mix of two worlds.
    const Event_World_ConstantsChanged changed;
    ARVEventManager::GetInstance().EmitImmediate(&changed);
}

void GameWorldConstants::onBeginPIE(const Event_Editor_BeginPIE*, void*)
{
    // Each gait from its configured speed (engine units; a missing key keeps
    // the value held): sideways as fast, backwards three quarters.
    struct Gait
    {
        // The configuration key of one gait and the three members it sets; the pointers lead into
        // mMovement, so writing through them changes the constants directly.
        const wchar_t* mKey;
        float* mSpeed;
        float* mSideways;
        float* mBackwards;
    };
    WorldMovementConstants& m = mMovement;
    const Gait gaits[] = {
        {L"ExpectedRunSpeed", &m.runSpeed, &m.sidewaysRunSpeed, &m.backwardRunSpeed},
        {L"ExpectedWalkSpeed", &m.walkSpeed, &m.sidewaysWalkSpeed, &m.backwardsWalkSpeed},
        {L"ExpectedCrouchRunSpeed", &m.crouchRunSpeed, &m.sidewaysCrouchRunSpeed, &m.backwardsCrouchRunSpeed},
        {L"ExpectedCrouchWalkSpeed", &m.crouchWalkSpeed, &m.sidewaysCrouchWalkSpeed, &m.backwardsCrouchWalkSpeed},
    };
    for (const Gait& gait : gaits)
    {
        // With a configured run speed of 400 engine units the forward and sideways speeds become
        // 4.0 metres per second and the backward speed 3.0. Without a configuration object or the
        // key, all three members of the gait are left alone.
        float configured = 0.0f;
        if (GConfig == nullptr || !GConfig->GetFloat(L"ARVGame.ARVBeing", gait.mKey, configured, GEngineIni))
            continue;
        *gait.mSpeed = configured * EngineToServer;
        *gait.mSideways = *gait.mSpeed;
        *gait.mBackwards = *gait.mSpeed * 0.75f;
    }
    // Swimming is not read from the configuration: these are fixed values, already in metres per
    // second, so they are not scaled by EngineToServer.
    m.swimSpeed = 4.0f;
    m.sidewaysSwimSpeed = 4.0f;
    m.backwardsSwimSpeed = 1.0f;
    // The same id the object has before its first server message; the weather set, day length and
    // clock are not touched here.
    mWorldId = -1;
    float jump = 0.0f;
    if (GConfig != nullptr && GConfig->GetFloat(L"ARVGame.ARVBeing", L"ExpectedJumpZ", jump, GEngineIni))
        m.jumpSpeed = jump * EngineToServer;
    // The world's own gravity is in engine units too: -980 becomes -9.8. Without a world the held
    // value stays.
    if (GWorld != nullptr)
        m.gravity = GWorld->GetGravityZ() * EngineToServer;
}
