// A category's element map over its archive: lookups, stores, the purge,
// replacement, key listing, the registry, and the cover-node category.
#include "tests/cooked/CookedTestSupport.h"

#include <fstream>
#include <sstream>
#include <vector>

using namespace CookedTest;
namespace fs = std::filesystem;

namespace
{
    using TextCategory = CookedCategoryOf<CookedTextType>::Type;
    using ErrorCategory = CookedCategoryOf<CookedErrorTextType>::Type;

    // An element as the server source makes it: loaded from its record, the
    // record kept as its source until the category stores it.
    template <class T>
    DRX::RefCountedObj<T> Arrived(const std::string& aRecord)
    {
        // loadFromStream takes over the stream, and the element keeps it as its source, so the
        // returned element is ready for StoreElement. The load is checked with EXPECT_TRUE because
        // the ASSERT macros return without a value and can't be used in a function that returns
        // one.
        DRX::RefCountedObj<T> element(new T);
        EXPECT_TRUE(CookedElementBase::loadFromStream(std::make_unique<std::istringstream>(aRecord), *element));
        return element;
    }

    // The id goes into the record itself, so an element read back can be matched to its key:
    // ErrorRecord(50) must come back with mErrorId 50.
    std::string ErrorRecord(std::int32_t aId)
    {
        return "<COOKED_ERROR_TEXT ErrorID=\"" + std::to_string(aId) + "\" Text=\"error\"/>";
    }

    class Category : public CookedFixture
    {
    };
}

// Entry names are an underscore followed by the key as text, with the sign kept for negative
// numbers. Archives written earlier are found through these names, so changing the form would
// orphan their entries.
TEST_F(Category, EntryNamesAndTheRegistryTable)
{
    EXPECT_EQ(Detail::ElementEntryName(0), L"_0");
    EXPECT_EQ(Detail::ElementEntryName(-1), L"_-1");
    EXPECT_EQ(Detail::ElementEntryName(1234), L"_1234");
    EXPECT_EQ(Detail::ElementEntryName(L"Map01"), L"_Map01");

    CreateCookedCategories({L"covernodes_local.pak"});
    LibCategoryRegistry& registry = LibCategoryRegistry::GetInstance();
    // The ids run from 0 to 20, which is 21 values, and 12 is unused, which leaves 20. The two
    // null lookups cover the gap and the first id past the end.
    EXPECT_EQ(registry.size(), 20u);
    EXPECT_EQ(registry.find(12), nullptr);
    EXPECT_EQ(registry.find(21), nullptr);
    for (const int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20})
    {
        // The asserts in the loop share their lines, so the trace is what tells which id failed.
        SCOPED_TRACE(id);
        ASSERT_NE(registry.find(id), nullptr);
        EXPECT_EQ(registry.find(id)->getCategoryId(), id);
    }
    EXPECT_EQ(LibCategoryRegistry::findCategoryOf<ARV::Blueprint>()->getArchivePath(0),
              (mFolder / "CookedBlueprints.pak").string());
}

TEST_F(Category, AStoredElementIsKeptInMemoryAndInTheArchive)
{
    TextCategory& category = makeTextCategory();
    // A local reference is kept so that the lookups below can compare addresses: the category must
    // hand out this very object, not a copy parsed from the archive.
    const auto element = Arrived<CookedTextType>(TextRecord(L"Hello"));
    ASSERT_TRUE(category.StoreElement(element, 5));
    EXPECT_FALSE(element->hasSourceStream()); // written out, then dropped
    EXPECT_EQ(category.GetElement(5).get(), element.get());
    EXPECT_EQ(LibCategoryRegistry::getElement<CookedTextType>(5).get(), element.get());
    std::ostringstream entry;
    ASSERT_TRUE(category.ReadFileToStream(entry, L"_5"));
    EXPECT_EQ(entry.str(), TextRecord(L"Hello"));
    // A key that is neither in memory nor in the archive gives a null element.
    EXPECT_EQ(category.GetElement(6).get(), nullptr);
}

// The entry is the source's rest from where the element was loaded, whatever
// stream held it: a read-only or a read-write string stream (moved out), or
// any other stream (copied).
TEST_F(Category, TheArchivedEntryIsTheSourceFromWhereItWasLoaded)
{
    TextCategory& category = makeTextCategory();
    const std::string record = TextRecord(L"Rest");
    const fs::path file = mFolder / "record.bin";
    // SetUp leaves no folder behind and an ofstream doesn't create one, so it has to exist before
    // the record file is written.
    fs::create_directories(mFolder);
    // The unnamed stream is closed at the end of this statement, so the content is on file before
    // the ifstream below opens it.
    std::ofstream(file, std::ios::binary) << "HEADER12" << record;
    std::vector<std::unique_ptr<std::istream>> sources;
    sources.push_back(std::make_unique<std::istringstream>("HEADER12" + record));
    auto both = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    *both << "HEADER12" << record;
    sources.push_back(std::move(both));
    sources.push_back(std::make_unique<std::ifstream>(file, std::ios::binary));
    std::int32_t key = 0;
    for (auto& source : sources)
    {
        // The trace shows the key before it is incremented: 0, 1 and 2 stand for the three sources
        // in order, which are stored under 1, 2 and 3.
        SCOPED_TRACE(key);
        // "HEADER12" is eight characters long, so reading starts at the record. If the store wrote
        // the whole stream instead of the rest, the entry would begin with the header and the
        // comparison below would fail.
        source->seekg(8);
        DRX::RefCountedObj<CookedTextType> element(new CookedTextType);
        ASSERT_TRUE(CookedElementBase::loadFromStream(std::move(source), *element));
        ASSERT_TRUE(category.StoreElement(element, ++key));
        EXPECT_FALSE(element->hasSourceStream());
        std::ostringstream entry;
        ASSERT_TRUE(category.ReadFileToStream(entry, Detail::ElementEntryName(key)));
        EXPECT_EQ(entry.str(), record);
    }
}

// An element read from the archive was parsed again at every lookup.
TEST_F(Category, AnElementReadFromTheArchiveIsKeptInMemory)
{
    {
        // The block ends this reference's scope along with the registry's clearing. The archive
        // file stays in the folder, so the category made after it starts with an empty map over
        // the same entries.
        TextCategory& category = makeTextCategory();
        ASSERT_TRUE(category.StoreElement(Arrived<CookedTextType>(TextRecord(L"Stored")), 5));
        LibCategoryRegistry::GetInstance().clear();
    }
    TextCategory& category = makeTextCategory();
    // HoldsInMemory looks at the map alone: the entry is in the archive, yet the answer is false
    // until GetElement has read it.
    EXPECT_FALSE(category.HoldsInMemory(5));
    const auto first = category.GetElement(5);
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first->mText, L"Stored");
    EXPECT_TRUE(category.HoldsInMemory(5));
    // The same address on the second lookup shows that the entry wasn't parsed again.
    EXPECT_EQ(category.GetElement(5).get(), first.get());
}

// The count is tested before the new element goes in, and must be above 100 for a purge. Store 101
// finds 100 and purges nothing; store 102 finds 101, drops all but key 7, and adds itself, which
// makes 2.
TEST_F(Category, ThePurgeStartsAbove100AndDropsOnlyWhatNothingElseHolds)
{
    auto& registry = LibCategoryRegistry::GetInstance();
    registry.insert(std::make_unique<ErrorCategory>(std::wstring(CookedCategoryOf<CookedErrorTextType>::ArchiveName)));
    auto& category = *LibCategoryRegistry::findCategoryOf<CookedErrorTextType>();
    DRX::RefCountedObj<CookedErrorTextType> held;
    for (std::int32_t key = 1; key <= 100; ++key)
    {
        // This reference ends with each pass, which leaves the map as sole holder. Key 7 is the
        // exception, since held keeps a second reference to it.
        const auto element = Arrived<CookedErrorTextType>(ErrorRecord(key));
        if (key == 7)
            held = element;
        ASSERT_TRUE(category.StoreElement(element, key));
    }
    ASSERT_EQ(category.GetElementCount(), 100u);
    // With exactly 100 in memory, the 101st store purges nothing.
    ASSERT_TRUE(category.StoreElement(Arrived<CookedErrorTextType>(ErrorRecord(101)), 101));
    EXPECT_EQ(category.GetElementCount(), 101u);
    // The next store drops every element only the map holds, then keeps itself.
    ASSERT_TRUE(category.StoreElement(Arrived<CookedErrorTextType>(ErrorRecord(102)), 102));
    EXPECT_EQ(category.GetElementCount(), 2u);
    EXPECT_TRUE(category.HoldsInMemory(7));
    EXPECT_TRUE(category.HoldsInMemory(102));

    // A purged element comes back from the archive.
    const auto reread = category.GetElement(50);
    ASSERT_NE(reread.get(), nullptr);
    EXPECT_EQ(reread->mErrorId, 50);

    // Keys are listed from the archive, not from the map: all 102 are there although the purge
    // left 2 elements in memory.
    std::vector<std::int32_t> keys;
    category.GetElementKeys(keys);
    EXPECT_EQ(keys.size(), 102u);
}

// Nothing but the map holds these elements, so a purge at the 102nd store would leave a count of
// 1. The full 102 shows that this category doesn't purge, unlike the error texts above.
TEST_F(Category, TextElementsSurviveThePurge)
{
    TextCategory& category = makeTextCategory();
    for (std::int32_t key = 1; key <= 102; ++key)
        ASSERT_TRUE(category.StoreElement(Arrived<CookedTextType>(TextRecord(L"t")), key));
    EXPECT_EQ(category.GetElementCount(), 102u);
}

TEST_F(Category, AReplacedElementStaysValidForItsHolders)
{
    TextCategory& category = makeTextCategory();
    const auto old = Arrived<CookedTextType>(TextRecord(L"old"));
    ASSERT_TRUE(category.StoreElement(old, 3));
    ASSERT_TRUE(category.StoreElement(Arrived<CookedTextType>(TextRecord(L"new")), 3));
    EXPECT_EQ(old->mText, L"old");
    // A count of 1 means that the map has released the replaced element and that old is its last
    // holder.
    EXPECT_EQ(old->refCount(), 1);
    EXPECT_EQ(category.GetElement(3)->mText, L"new");
    std::vector<std::wstring> names;
    category.GetElementNames(names);
    // A second store under the same key replaces the archive entry, so the name is listed once.
    EXPECT_EQ(names, std::vector<std::wstring>{L"_3"});
}

TEST_F(Category, KeysSkipMetaDataAndNamesThatAreNoKeys)
{
    TextCategory& category = makeTextCategory();
    ASSERT_TRUE(category.WriteMetaData());
    // The vector starts with a value of its own to show that GetElementKeys appends and doesn't
    // clear what the caller passed in.
    std::vector<std::int32_t> keys{99};
    category.GetElementKeys(keys);
    EXPECT_EQ(keys, std::vector<std::int32_t>{99});
    ASSERT_TRUE(category.WriteStreamToFile(L"_-4", TextRecord(L"x")));
    // A name counts as a key only if everything after the underscore is a number. "_12a" is
    // therefore skipped, not read as 12, and "other" lacks the underscore, while "_-4" gives -4.
    ASSERT_TRUE(category.WriteStreamToFile(L"_12a", "x"));
    ASSERT_TRUE(category.WriteStreamToFile(L"other", "x"));
    category.GetElementKeys(keys);
    EXPECT_EQ(keys, (std::vector<std::int32_t>{99, -4}));
}

TEST_F(Category, RemovingElementsClearsMemoryAndArchive)
{
    TextCategory& category = makeTextCategory();
    ASSERT_TRUE(category.StoreElement(Arrived<CookedTextType>(TextRecord(L"a")), 1));
    ASSERT_TRUE(category.StoreElement(Arrived<CookedTextType>(TextRecord(L"b")), 2));
    category.RemoveElement(1);
    // Null here proves that the archive entry is gone too, because a lookup that misses the map
    // would have read it back.
    EXPECT_EQ(category.GetElement(1).get(), nullptr);
    EXPECT_NE(category.GetElement(2).get(), nullptr);
    // Metadata is written first to show that RemoveAllElements empties the whole archive and not
    // just the entries named after keys.
    ASSERT_TRUE(category.WriteMetaData());
    EXPECT_TRUE(category.RemoveAllElements());
    EXPECT_EQ(category.GetElement(2).get(), nullptr);
    std::ostringstream meta;
    EXPECT_FALSE(category.ReadFileToStream(meta, L"MetaData"));
}

TEST_F(Category, TheCoverNodeCategoryFindsTextKeysInItsArchives)
{
    CreateCookedCategories({L"covernodes_local.pak", L"cover_team.pak"});
    // The registry returns a general category, and the cast isn't checked at run time: it relies
    // on id 0 being the cover-node category.
    auto& covers = *static_cast<CoverNodeCategory*>(LibCategoryRegistry::GetInstance().find(0));
    DRX::RefCountedObj<CoverNodeUserCacheData> data(new CoverNodeUserCacheData);
    data->mData = "nodes";
    std::wstring key = L"Map01";
    ASSERT_TRUE(covers.StoreElement(data, key.c_str()));
    // A separate buffer with equal text makes sure that keys are compared by content and not by
    // address.
    const wchar_t other[] = L"Map01";
    EXPECT_EQ(covers.GetElement(other).get(), data.get());
    key = L"changed"; // the map keeps its own copy of the text
    EXPECT_EQ(covers.GetElement(other).get(), data.get());

    LibCategoryRegistry::GetInstance().clear();
    // Only the first archive is opened this time, so finding "Map01" again shows that the store
    // wrote to covernodes_local.pak and not to cover_team.pak.
    CreateCookedCategories({L"covernodes_local.pak"});
    auto& again = *static_cast<CoverNodeCategory*>(LibCategoryRegistry::GetInstance().find(0));
    const auto reread = again.GetElement(L"Map01");
    ASSERT_NE(reread.get(), nullptr);
    EXPECT_EQ(reread->mData, "nodes");
    EXPECT_EQ(again.GetElement(L"Unknown").get(), nullptr);
}
