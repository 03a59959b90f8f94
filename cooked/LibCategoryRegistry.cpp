/*
 * Owns the process's categories through raw pointers in a map keyed by category id. insert takes
 * ownership, find only lends, and clear, which the destructor also runs, deletes.
 * CreateCookedCategories fills the registry, starting with the cover node category.
 */
#include "cooked/LibCategoryRegistry.h"

#include <utility>

LibCategoryRegistry& LibCategoryRegistry::GetInstance()
{
    static LibCategoryRegistry registry;
    return registry;
}

void LibCategoryRegistry::Initialize(const std::wstring& aCacheFolder, DRX::EventSignal* aHub)
{
    Detail::CookedSettings& settings = Detail::CookedSettings::Get();
    settings.mCacheFolder = aCacheFolder;
    settings.mHub = aHub;
}

LibCategoryRegistry::~LibCategoryRegistry()
{
    clear();
}

void LibCategoryRegistry::insert(std::unique_ptr<LibCategoryBase> aCategory)
{
    const int id = aCategory->getCategoryId();
    LibCategoryBase*& slot = mCategories[id];
    // The new pointer is in the slot before the old category is deleted; a fresh slot holds null,
    // which delete ignores.
    delete std::exchange(slot, aCategory.release());
}

LibCategoryBase* LibCategoryRegistry::find(int aCategoryId) const
{
    const auto found = mCategories.find(aCategoryId);
    return found != mCategories.end() ? found->second : nullptr;
}

void LibCategoryRegistry::clear()
{
    // Moved out first: a category's destructor never sees a half-cleared map.
    std::map<int, LibCategoryBase*> categories;
    categories.swap(mCategories);
    for (auto& [id, category] : categories)
        delete category;
}

void CreateCookedCategories(const std::list<std::wstring>& aCoverNodeArchives)
{
    LibCategoryRegistry& registry = LibCategoryRegistry::GetInstance();
    registry.insert(std::make_unique<CoverNodeCategory>(aCoverNodeArchives));
// The included list expands this for its entries; aId is unused here, as insert asks each category
// for its own id.
#define COOKED_CATEGORY(aId, aElement, aArchive) \
    registry.insert(std::make_unique<CookedCategoryOf<aElement>::Type>(std::wstring(aArchive)));
#include "cooked/CookedCategories.def"
#undef COOKED_CATEGORY
}
