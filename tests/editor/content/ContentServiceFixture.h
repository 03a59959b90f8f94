// A scratch editor world and arv-contentservice on loopback, the proxy
// pointed at it and the message boxes recorded.
#pragma once

#include "editor/content/ContentServiceProxy.h"
#include "editor/content/SpecCommands.h"
#include "platform/engine/UnMsgBox.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/tools/contentservice/ContentServiceProcess.h"
#include "world/ARVSpecActors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace ContentTest
{
    // Shared by all tests of the program, so SetUp empties it before each one.
    inline std::vector<std::string> GBoxes;

    // The service's sample spec, and the small one these tests name.
    inline const std::string SampleData = std::string(ARV_CONTENT_DIR) + "/ContentService";
    inline const std::string FixtureData = std::string(ARV_TEST_SOURCE_DIR) + "/data";

    // Puts the global proxy and the message box observer back after each test, so tests can
    // repoint them freely. The service does not run until a test calls Start.
    class ContentServiceTest : public EditorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            EditorFixture::SetUp();
            GBoxes.clear();
            mPreviousObserver = GMessageBoxObserver;
            // The lambda captures nothing and writes to the global list, so it does not depend on
            // the fixture's lifetime.
            GMessageBoxObserver = [](const std::string& aText) { GBoxes.push_back(aText); };
            // Taken before a test can change the proxy; TearDown configures it with these settings
            // again.
            mSettings = GContentServiceProxy.GetSettings();
            GWorld->MapName = L"Maps/ChunkedSample";
        }

        void TearDown() override
        {
            // The service is stopped first, also for tests that never started it, and the base is
            // torn down last, after the globals are restored.
            Stop();
            std::string error;
            GContentServiceProxy.Configure(mSettings, error);
            GMessageBoxObserver = mPreviousObserver;
            EditorFixture::TearDown();
        }

        // Starts the service with aArguments and points the proxy at it.
        void Start(std::vector<std::string> aArguments = {}, const std::string& aData = SampleData)
        {
            // A failed ASSERT leaves only this helper, not the test. The proxy then keeps its
            // earlier settings, and the test runs on with a failure recorded.
            ASSERT_TRUE(mService.start(ARV_CONTENTSERVICE_PROGRAM, aData, (mScratch / "service").string(), aArguments));
            Point(mService.port());
        }

        // Short timeouts, in seconds, keep a test from hanging on a silent service; a test that
        // needs a slow answer can raise aReceiveTimeout.
        void Point(int aPort, int aReceiveTimeout = 5)
        {
            UnRPC::FContentServiceSettings settings;
            settings.Port = aPort;
            settings.ConnectTimeout = 2;
            settings.SendTimeout = 2;
            settings.ReceiveTimeout = aReceiveTimeout;
            std::string error;
            ASSERT_TRUE(GContentServiceProxy.Configure(settings, error)) << error;
        }

        void Stop() { mService.stop(); }

        // Live actors of one class or a class derived from it. The list may hold null entries and
        // actors already marked for removal, and both are passed over; the cast relies on the IsA
        // check before it.
        template <class T>
        std::vector<T*> Actors()
        {
            std::vector<T*> found;
            for (AActor* actor : mLevel->GetActors())
                if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(T::StaticClass()))
                    found.push_back(static_cast<T*>(actor));
            return found;
        }

        // Only the points that no spawn set owns; points belonging to a set are left out of the
        // count.
        std::vector<AARVSpecSpawnPoint*> FreeSpawnPoints()
        {
            std::vector<AARVSpecSpawnPoint*> free;
            for (AARVSpecSpawnPoint* point : Actors<AARVSpecSpawnPoint>())
                if (point->OwningSpawnSet == nullptr)
                    free.push_back(point);
            return free;
        }

        // The first region with that name, or null when there is none.
        AARVSpecRegion* Region(const wchar_t* aName)
        {
            for (AARVSpecRegion* region : Actors<AARVSpecRegion>())
                if (region->RegionName == aName)
                    return region;
            return nullptr;
        }

        // A file the service keeps in its run folder.
        std::string ServiceFile(const std::string& aName) const
        {
            // Looks in the folder Start gave the service. A file that is not there reads as an
            // empty string.
            std::ifstream in(mScratch / "service" / aName);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }

        ContentServiceProcess mService;
        FMessageBoxObserver mPreviousObserver = nullptr;
        UnRPC::FContentServiceSettings mSettings;
    };
}

