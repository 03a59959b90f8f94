// Registration of the window factories and the window renderer module.
#include "GuiFixture.h"

#include <CEGUI/FactoryModule.h>

#include <tbb/scalable_allocator.h>

#include <gtest/gtest.h>

namespace
{
    using WidgetTest::GuiOptions;
    using WidgetTest::GuiSystem;

    const char* const Skipped = "appears to be already registered, skipping.";

    // Builds the whole log line, since MemoryLogger::count compares complete texts and would not
    // find a fragment.
    std::string skippedLine(const char* aName)
    {
        return std::string("WindowRenderer factory '") + aName + "' " + Skipped;
    }

    TEST(Registration, TheSkinsSchemeLoadsTheRendererModuleAndMapsBothWidgets)
    {
        // The default options register the window factories and load both schemes. The test itself
        // registers no window renderer, so the renderer names checked below must come in through
        // the scheme.
        GuiSystem gui;
        auto& box = gui.create<CEGUI::RichTextEditbox>("ARVLook/RichTextEditbox", "box");
        auto& item = gui.create<CEGUI::RichTextItemEntry>("ARVLook/RichTextItemEntry", "item");
        EXPECT_EQ(box.getWindowRendererName(), "ARVWidgets/RichTextEditbox");
        EXPECT_EQ(item.getWindowRendererName(), "ARVWidgets/RichTextItemEntry");
        // A window made through a scheme mapping reports the mapped name, not the name of the
        // factory behind it.
        EXPECT_EQ(box.getType(), "ARVLook/RichTextEditbox");
#ifdef ARV_GLOBAL_NEW_LINKED
        // The library has no heap of its own: its widgets come from the
        // program's global allocator.
        EXPECT_GE(scalable_msize(&box), sizeof(CEGUI::RichTextEditbox));
#endif
    }

    TEST(Registration, RegisteringAllRendererFactoriesTwiceSkipsTheSecondTime)
    {
        // The schemes stay off because loading them would already register the renderers, and the
        // first call below would then log a skipped line.
        GuiSystem gui({.registerWidgets = true, .loadSchemes = false});
        // The result counts the factories in the module, not the newly added ones, so it is 2 on
        // the second call as well.
        EXPECT_EQ(registerAllFactoriesFunction(), 2u);
        EXPECT_EQ(gui.log().count(skippedLine("ARVWidgets/RichTextEditbox"), CEGUI::Informative), 0);
        EXPECT_EQ(registerAllFactoriesFunction(), 2u);
        // The log is never cleared in between, so the counts add up: 0 after the first call, 1
        // after the second, 2 after the module's own path.
        EXPECT_EQ(gui.log().count(skippedLine("ARVWidgets/RichTextEditbox"), CEGUI::Informative), 1);
        EXPECT_EQ(gui.log().count(skippedLine("ARVWidgets/RichTextItemEntry"), CEGUI::Informative), 1);

        // The GUI library's own module path logs alike.
        getWindowRendererFactoryModule().registerAllFactories();
        EXPECT_EQ(gui.log().count(skippedLine("ARVWidgets/RichTextEditbox"), CEGUI::Informative), 2);
    }

    TEST(Registration, RegistersOneRendererFactoryByNameAndRefusesUnknownNames)
    {
        GuiSystem gui({.registerWidgets = true, .loadSchemes = false});
        CEGUI::WindowRendererManager& renderers = CEGUI::WindowRendererManager::getSingleton();
        registerFactoryFunction("ARVWidgets/RichTextItemEntry");
        EXPECT_TRUE(renderers.isFactoryPresent("ARVWidgets/RichTextItemEntry"));
        // Registering by name must not bring in the module's other factory.
        EXPECT_FALSE(renderers.isFactoryPresent("ARVWidgets/RichTextEditbox"));

        try
        {
            // Only UnknownObjectException is caught below; returning normally reaches FAIL, and an
            // exception of another type also fails the test.
            registerFactoryFunction("ARVWidgets/Nothing");
            FAIL() << "no exception";
        }
        catch (const CEGUI::UnknownObjectException& error)
        {
            EXPECT_EQ(error.getMessage(), "::registerFactory - The window renderer factory for type "
                                          "'ARVWidgets/Nothing' is not known in this module.");
        }
        // The refused name must not have registered another factory as a side effect.
        EXPECT_FALSE(renderers.isFactoryPresent("ARVWidgets/RichTextEditbox"));
    }

    TEST(Registration, WindowFactoriesJoinEveryNewGuiSystemAndRefuseADuplicate)
    {
        {
            // The inner scope destroys this system before the next one is built, as CEGUI's System
            // is a singleton and two cannot exist at once.
            GuiSystem gui({.registerWidgets = false, .loadSchemes = false});
            EXPECT_FALSE(CEGUI::WindowFactoryManager::getSingleton().isFactoryPresent("ARVWidgets/RichTextEditbox"));
            CEGUI::registerARVWidgets();
            EXPECT_TRUE(CEGUI::WindowFactoryManager::getSingleton().isFactoryPresent("ARVWidgets/RichTextEditbox"));
            EXPECT_TRUE(CEGUI::WindowFactoryManager::getSingleton().isFactoryPresent("ARVWidgets/RichTextItemEntry"));
            // The same factories again: the GUI library refuses the duplicate
            // and keeps the first.
            EXPECT_THROW(CEGUI::registerARVWidgets(), CEGUI::AlreadyExistsException);
            // Created under the factory's own name, so no scheme mapping is needed and getType
            // returns that same name.
            auto& box = gui.create<CEGUI::RichTextEditbox>("ARVWidgets/RichTextEditbox", "box");
            EXPECT_EQ(box.getType(), "ARVWidgets/RichTextEditbox");
        }
        // A state change of the interface builds a new GUI system.
        GuiSystem again;
        // The constructor of the second system has called registerARVWidgets again without the
        // duplicate exception seen above, so a registration lasts only as long as its GUI system.
        auto& item = again.create<CEGUI::RichTextItemEntry>("ARVWidgets/RichTextItemEntry", "item");
        EXPECT_EQ(item.getType(), "ARVWidgets/RichTextItemEntry");
    }
}
