// The manager fixture with the program's local player installed, as the
// start-up installs it; the maker is taken away again after the shutdown.
#pragma once

#include "ManagerTestSupport.h"

#include "entities/localplayer/LocalPlayer.h"

namespace EntityTest
{
    class LocalPlayerManagerTest : public ManagerTest
    {
    protected:
        void SetUp() override
        {
            GameLocalPlayer::Install();
            ManagerTest::SetUp();
        }
        void TearDown() override
        {
            ManagerTest::TearDown();
            GameEntityManager::setLocalPlayerMaker(nullptr);
        }
    };
}
