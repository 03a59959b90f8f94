/*
 * Registers the rich-text widgets with the GUI library. A table ended by a null name lists the
 * renderer factories, and the module object, the lookup by name and the bulk registration walk
 * that same table. They end in one helper that skips a factory whose name is already registered.
 * Window factories take a separate path without that check.
 */
#include "widgets/ARVWidgets.h"

#include "widgets/ARVWidgetsFactories.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/FactoryModule.h>
#include <CEGUI/FactoryRegisterer.h>
#include <CEGUI/Logger.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowRendererManager.h>

#include <cassert>
#include <memory>

namespace
{
    CEGUI::RichTextEditboxRendererWRFactory GEditboxRendererFactory;
    CEGUI::RichTextItemEntryRendererWRFactory GItemEntryRendererFactory;

    struct RendererEntry
    {
        // Lookup compares this name, while the duplicate check asks the factory for its own, so
        // the two must agree.
        const char* name;
        CEGUI::WindowRendererFactory* factory;
    };

    // The module's renderer factories in registration order, ended by a
    // null name.
    const RendererEntry GRendererTable[] = {
        {"ARVWidgets/RichTextEditbox", &GEditboxRendererFactory},
        {"ARVWidgets/RichTextItemEntry", &GItemEntryRendererFactory},
        {nullptr, nullptr},
    };

    void registerRendererFactorySafely(CEGUI::WindowRendererFactory* aFactory)
    {
        assert(aFactory != 0 && "factory != 0");
        CEGUI::WindowRendererManager& manager = CEGUI::WindowRendererManager::getSingleton();
        // The manager throws when a name is added twice, so a repeated request is logged and
        // dropped here.
        if (manager.isFactoryPresent(aFactory->getName()))
        {
            CEGUI::Logger::getSingleton().logEvent(
                "WindowRenderer factory '" + aFactory->getName() + "' appears to be already registered, skipping.",
                CEGUI::Informative);
            return;
        }
        // The manager keeps the pointer, so the factory must outlive its registration; the table's
        // entries are statics.
        manager.addFactory(aFactory);
    }

    // One table entry as the GUI library's module registry sees it. The
    // duplicate check is registerRendererFactorySafely's, so that both
    // registration paths log alike.
    class RendererRegisterer final : public CEGUI::FactoryRegisterer
    {
    public:
        explicit RendererRegisterer(CEGUI::WindowRendererFactory& aFactory)
            : FactoryRegisterer(aFactory.getName()), mFactory(aFactory)
        {
        }

        void unregisterFactory() const override { CEGUI::WindowRendererManager::getSingleton().removeFactory(d_type); }

    protected:
        void doFactoryAdd() const override { registerRendererFactorySafely(&mFactory); }
        // Answering true would make the base class skip doFactoryAdd, and with it the shared
        // check.
        bool isAlreadyRegistered() const override { return false; }

    private:
        CEGUI::WindowRendererFactory& mFactory;
    };

    class ARVWidgetsModule final : public CEGUI::FactoryModule
    {
    public:
        ARVWidgetsModule()
        {
            // The registry holds raw pointers, which the destructor frees. The factories behind
            // them are statics and are not deleted.
            for (const RendererEntry* entry = GRendererTable; entry->name != nullptr; ++entry)
                d_registry.push_back(new RendererRegisterer(*entry->factory));
        }

        ~ARVWidgetsModule() override
        {
            for (CEGUI::FactoryRegisterer* registerer : d_registry)
                delete registerer;
        }

        // A copy would delete the same registerers a second time.
        ARVWidgetsModule(const ARVWidgetsModule&) = delete;
        ARVWidgetsModule& operator=(const ARVWidgetsModule&) = delete;
    };
}

namespace CEGUI
{
    void registerARVWidgets()
    {
        WindowFactoryManager& manager = WindowFactoryManager::getSingleton();
        // The window factory manager must already exist, as getSingleton needs it.
        manager.addFactory(&getRichTextEditboxFactory());
        manager.addFactory(&getRichTextItemEntryFactory());
    }
}

void registerFactoryFunction(const CEGUI::String& aTypeName)
{
    for (const RendererEntry* entry = GRendererTable; entry->name != nullptr; ++entry)
    {
        if (aTypeName == entry->name)
        {
            registerRendererFactorySafely(entry->factory);
            return;
        }
    }
    // Reached only when the loop has passed the whole table without a match.
    CEGUI_THROW(CEGUI::UnknownObjectException("::registerFactory - The window renderer factory for type '" +
                                              aTypeName + "' is not known in this module."));
}

CEGUI::uint registerAllFactoriesFunction()
{
    CEGUI::uint count = 0;
    // The count follows the table, not the additions: with the two present entries the result is 2
    // even if both were skipped.
    for (const RendererEntry* entry = GRendererTable; entry->name != nullptr; ++entry, ++count)
        registerRendererFactorySafely(entry->factory);
    return count;
}

CEGUI::FactoryModule& getWindowRendererFactoryModule()
{
    // Built on the first call; later calls return the same module.
    static ARVWidgetsModule module;
    return module;
}
