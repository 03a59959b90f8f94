/*
 * Checks that the option appearanceLogging decides whether lines reach the appearance log. The
 * value takes two ways to the global flag: ReadAppearanceLoggingOption copies it, and the option's
 * change event updates it later. The fixture builds the option manager anew from the content file
 * for each test and clears the flag afterwards, as both are shared by the whole program.
 */
#include "events/ARVEventManager.h"
#include "events/EventTypeRegistry.h"
#include "events/FrameworkEvents.h"
#include "input/SystemOptionManager.h"
#include "launch/CompositingStartup.h"
#include "player/appearance/AppearanceLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
    // Opens the file anew at each call, so the text includes lines logged since the last one.
    std::string LogText()
    {
        std::ifstream file(ARVAppearanceLog::GetInstance().path());
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    class AppearanceLoggingOption : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The registry lives as long as the program, so the events are registered only if an
            // earlier test has not done it.
            if (!EventTypeRegistry::GetInstance().IsRegistered("Event_Property_AppearanceLogging"))
                RegisterPropertyEvents();
            // Drops a manager left by other tests, so that the option starts with the value it
            // loads here.
            SystemOptionManager::destroyInstance();
            SystemOptionManager& options = SystemOptionManager::GetInstance();
            options.registerDefaultCreators();
            options.loadOptionGroups((std::filesystem::path(ARV_CONTENT_DIR) / "XML" / "SystemOptions.xml").string());
            ARVAppearanceLog::GetInstance();
        }
        void TearDown() override
        {
            SystemOptionManager::destroyInstance();
            GAppearanceLogging = false;
        }
        static DRX::RefCountedObj<SystemOptionBool> option()
        {
            return SystemOptionManager::GetInstance().findOptionAs<SystemOptionBool>(L"internal", L"appearanceLogging");
        }
    };
}

TEST_F(AppearanceLoggingOption, SwitchingTheOptionChangesWhatAppearanceLogReceives)
{
    ASSERT_TRUE(option());
    ReadAppearanceLoggingOption();
    EXPECT_FALSE(GAppearanceLogging) << "off by default";
    // The three lines logged in this test have different texts, since the file keeps earlier lines
    // and a search could otherwise find one from another step.
    logAppearanceLine(L"request while off");
    EXPECT_EQ(LogText().find("request while off"), std::string::npos);

    option()->propose(true);
    option()->apply();
    EXPECT_TRUE(GAppearanceLogging);
    logAppearanceLine(L"request while on");
    // The search includes the separator before the text and the line end after it, so the text has
    // to close its line.
    EXPECT_NE(LogText().find(": request while on\n"), std::string::npos) << LogText();

    option()->propose(false);
    option()->apply();
    logAppearanceLine(L"request after off");
    EXPECT_EQ(LogText().find("request after off"), std::string::npos);
}

TEST_F(AppearanceLoggingOption, StartUpCopiesTheSavedValue)
{
    // The option's change event before start-up connects nobody: the flag
    // comes from its value.
    ARVEventManager::GetInstance().Disconnect(&ARVAppearanceLog::GetInstance(), &ARVAppearanceLog::onLoggingChanged);
    option()->propose(true);
    option()->apply();
    ARVEventManager::GetInstance().Connect(&ARVAppearanceLog::GetInstance(), &ARVAppearanceLog::onLoggingChanged);
    // Still off although the option is on, which proves that the call below does the copying.
    EXPECT_FALSE(GAppearanceLogging);
    ReadAppearanceLoggingOption();
    EXPECT_TRUE(GAppearanceLogging);
}
