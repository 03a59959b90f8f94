// The server exchange of a category and element access on top of it: what
// goes to the server, what is stored, and what is announced when.
#include "tests/cooked/CookedTestSupport.h"

#include "common/DRXLog.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <utility>

#include <sys/stat.h>
#include <zip.h>

using namespace CookedTest;
namespace fs = std::filesystem;

namespace
{
    using TextCategory = CookedCategoryOf<CookedTextType>::Type;

    class ServerSource : public CookedFixture
    {
    protected:
        // The connection and the player: the category sends its request.
        void connect()
        {
            // The order matters, since the connection arms the trigger and the player's creation
            // fires it. The second broadcast gives a turn to whatever was queued during the first.
            Queue(new Event_Net_Connected);
            Queue(new Event_Entity_ProxyPlayerBaseCreated);
            Broadcast();
            Broadcast();
        }

        // Collects the requests sent and the announcements made, in order. The tests compare whole
        // lists, so an extra or repeated entry fails them too.
        Recorder mRecorder;
    };
}

TEST_F(ServerSource, TheVersionRequestCarriesTheStoredVersion)
{
    struct Case
    {
        const char* name;
        std::optional<std::int32_t> answered; // the version the last answer held
        std::int32_t sent;
    };
    const std::vector<Case> cases = {
        {"an empty store", std::nullopt, 0},
        {"a store that was told version 9", 9, 9},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        // The registry lets go of its categories before the folder with their archives is deleted,
        // so each case starts from an empty store.
        LibCategoryRegistry::GetInstance().clear();
        fs::remove_all(mFolder);
        if (each.answered)
        {
            makeTextCategory();
            // The arguments are the category, the number of updates to follow, and the version;
            // further ones say whether everything is invalid and which keys are. Clearing the
            // registry afterwards ends this session, so the next category can know 9 only from its
            // archive.
            QueueNet(MakeVersionInfo(10, 0, each.answered));
            Broadcast();
            LibCategoryRegistry::GetInstance().clear();
        }
        makeTextCategory();
        mRecorder.mSent.clear();
        connect();
        EXPECT_EQ(mRecorder.mSent, (std::vector<SentRequest>{{"version", 10, each.sent}}));
    }
}

TEST_F(ServerSource, AnAnswerWithoutVersionKeepsTheOldOneAndMarksItValid)
{
    TextCategory& category = makeTextCategory();
    QueueNet(MakeVersionInfo(10, 0, std::nullopt));
    Broadcast();
    EXPECT_TRUE(category.isVersionValid());
    EXPECT_EQ(category.getVersion(), 0);
    // Version 0 is a known version once an answer has come, so the number itself cannot be used to
    // tell whether the server has replied.
    EXPECT_TRUE(category.IsVersionKnown());
    QueueNet(MakeVersionInfo(11, 0, 5)); // another category's answer
    Broadcast();
    EXPECT_EQ(category.getVersion(), 0);
}

// Every reconnect connected the start trigger again, so one player creation sent several requests.
TEST_F(ServerSource, TwoConnectionReportsArmTheTriggerOnce)
{
    makeTextCategory();
    Queue(new Event_Net_Connected);
    Queue(new Event_Net_Connected);
    Broadcast();
    Queue(new Event_Entity_ProxyPlayerBaseCreated);
    Broadcast();
    Broadcast();
    // Both connection reports came before the player, and still one request goes out: arming twice
    // has the same effect as arming once.
    EXPECT_EQ(mRecorder.mSent, (std::vector<SentRequest>{{"version", 10, 0}}));
    // Disarmed: a second player creation without a connection sends nothing.
    Queue(new Event_Entity_ProxyPlayerBaseCreated);
    Broadcast();
    Broadcast();
    EXPECT_EQ(mRecorder.mSent.size(), 1u);
}

TEST_F(ServerSource, ElementsBeforeTheAnswerArePublishedAfterItsInvalidation)
{
    TextCategory& category = makeTextCategory();
    ASSERT_TRUE(category.WriteStreamToFile(L"_1", TextRecord(L"stale")));
    ASSERT_TRUE(category.WriteStreamToFile(L"_2", TextRecord(L"stale too")));
    connect();
    Queue(MakeProxyData(10, 1, TextRecord(L"early one")));
    Queue(MakeProxyData(10, 3, TextRecord(L"early three")));
    Broadcast();
    EXPECT_EQ(category.GetPendingCount(), 2u);
    EXPECT_TRUE(mRecorder.mAnnounced.empty());

    // The answer invalidates everything and also names key 3, which has just arrived. Keys 1 and 3
    // survive because early elements are stored after the removal; in the opposite order the fresh
    // records would be lost along with the stale ones.
    QueueNet(MakeVersionInfo(10, 0, 4, /*invalidate all*/ true, {3}));
    Broadcast();
    EXPECT_TRUE(mRecorder.mAnnounced.empty()); // at the next broadcast
    Broadcast();
    EXPECT_EQ(mRecorder.mAnnounced,
              (std::vector<Announcement>{{"ready", 10, 1, L"early one"}, {"ready", 10, 3, L"early three"}}));
    EXPECT_EQ(category.GetElement(2).get(), nullptr); // removed by the invalidation
    EXPECT_EQ(category.GetElement(1)->mText, L"early one");
    EXPECT_EQ(category.getVersion(), 4);
}

TEST_F(ServerSource, InvalidKeysRemoveOnlyTheirElements)
{
    TextCategory& category = makeTextCategory();
    ASSERT_TRUE(category.WriteStreamToFile(L"_1", TextRecord(L"one")));
    ASSERT_TRUE(category.WriteStreamToFile(L"_2", TextRecord(L"two")));
    ASSERT_TRUE(category.WriteStreamToFile(L"_3", TextRecord(L"three")));
    // With the general invalidation off, the listed keys alone are removed, so element 2 stays
    // readable.
    QueueNet(MakeVersionInfo(10, 0, 2, false, {1, 3}));
    Broadcast();
    EXPECT_EQ(category.GetElement(1).get(), nullptr);
    EXPECT_EQ(category.GetElement(2)->mText, L"two");
    EXPECT_EQ(category.GetElement(3).get(), nullptr);
}

TEST_F(ServerSource, ProxyDataOfOtherCategoriesAndKindsIsLeftAlone)
{
    CreateCookedCategories({L"covernodes_local.pak"});
    // Both categories get their answer first, because data that comes before it would be held back
    // and nothing could be announced.
    QueueNet(MakeVersionInfo(10, 0, 1));
    QueueNet(MakeVersionInfo(11, 0, 1));
    Broadcast();
    // Category 11 is made before 10 and reads the first bytes, then puts them back.
    Queue(MakeProxyData(10, 8, TextRecord(L"for ten")));
    Queue(MakeProxyData(10, 9, TextRecord(L"kind one"), 1));
    Queue(MakeProxyData(99, 9, TextRecord(L"nobody's")));
    // The string ends at its first zero byte, so the stream holds a single byte and a reader runs
    // out of input within the leading fields. The message must be dropped without disturbing the
    // others.
    auto* tooShort = new Event_Net_ProxyData;
    tooShort->mData = std::make_unique<std::stringstream>("\x0a\x00");
    Queue(tooShort);
    Broadcast();
    Broadcast();
    EXPECT_EQ(mRecorder.mAnnounced, (std::vector<Announcement>{{"ready", 10, 8, L"for ten"}}));
    EXPECT_EQ(LibCategoryRegistry::getElement<CookedTextType>(9).get(), nullptr);
}

TEST_F(ServerSource, ADisconnectionDropsThePendingElements)
{
    TextCategory& category = makeTextCategory();
    connect();
    Queue(MakeProxyData(10, 1, TextRecord(L"lost")));
    Broadcast();
    EXPECT_EQ(category.GetPendingCount(), 1u);
    Queue(new Event_Net_Disconnected);
    Broadcast();
    EXPECT_EQ(category.GetPendingCount(), 0u);
    // Back to the largest int, far from the zero at which a push counts as finished, so the
    // category waits for a new answer.
    EXPECT_EQ(category.GetRequiredUpdates(), INT_MAX);
    // The answer that would have published the element comes after the disconnection, and nothing
    // is left for it to publish.
    QueueNet(MakeVersionInfo(10, 0, 1));
    Broadcast();
    Broadcast();
    EXPECT_TRUE(mRecorder.mAnnounced.empty());
    EXPECT_EQ(category.GetElement(1).get(), nullptr);
}

TEST_F(ServerSource, ErrorsAndElementsCountDownTheRequiredUpdates)
{
    TextCategory& category = makeTextCategory();
    QueueNet(MakeVersionInfo(10, 2, 1));
    Broadcast();
    EXPECT_EQ(category.GetRequiredUpdates(), 2);
    auto* error = new Event_NetIn_onCookedDataError;
    error->setProperty("categoryID", std::int32_t{10});
    error->setProperty("elementKey", std::int32_t{4});
    QueueNet(error);
    Queue(MakeProxyData(10, 5, TextRecord(L"five")));
    // Three messages arrive against a count of two. The error and the broken record are handled
    // along with the good element, and the count ends at 0 rather than below it.
    Queue(MakeProxyData(10, 6, "<COOKED_TEXT broken"));
    Broadcast();
    EXPECT_EQ(category.GetRequiredUpdates(), 0);
    Broadcast();
    EXPECT_EQ(mRecorder.mAnnounced, (std::vector<Announcement>{{"error", 10, 4, L""}, {"ready", 10, 5, L"five"}}));
    EXPECT_EQ(category.GetElement(6).get(), nullptr); // a record that does not load is dropped
}

TEST_F(ServerSource, RequestElementAnnouncesAHeldElementAtTheNextBroadcast)
{
    TextCategory& category = makeTextCategory();
    ASSERT_TRUE(category.WriteStreamToFile(L"_5", TextRecord(L"held")));
    LibCategoryRegistry::requestElement<CookedTextType>(5);
    EXPECT_TRUE(mRecorder.mAnnounced.empty());
    Broadcast();
    EXPECT_EQ(mRecorder.mAnnounced, (std::vector<Announcement>{{"ready", 10, 5, L"held"}}));
    // No version answer has come in this test, yet the request is served: an element already in
    // the archive needs no exchange with the server.
    EXPECT_TRUE(mRecorder.mSent.empty());
    LibCategoryRegistry::requestElement<CookedErrorTextType>(1); // no such category: nothing
    Broadcast();
    EXPECT_EQ(mRecorder.mAnnounced.size(), 1u);
}

TEST_F(ServerSource, RequestsForMissingElementsGoToTheServerOncePushingEnds)
{
    TextCategory& category = makeTextCategory();
    QueueNet(MakeVersionInfo(10, 0, 1));
    Broadcast();
    LibCategoryRegistry::requestElement<CookedTextType>(7);
    LibCategoryRegistry::requestElement<CookedTextType>(7);
    Broadcast();
    // Repeated requests are not merged, so two calls for key 7 send two messages. With no updates
    // announced the count is already 0 and nothing is deferred.
    EXPECT_EQ(mRecorder.mSent, (std::vector<SentRequest>{{"element", 10, 7}, {"element", 10, 7}}));
    EXPECT_EQ(category.GetDeferredRequestCount(), 0u);
}

// A request made while the server still pushed updates was dropped, and its listeners waited for ever.
TEST_F(ServerSource, ARequestDuringUpdatesIsSentWhenTheCountReachesZero)
{
    TextCategory& category = makeTextCategory();
    LibCategoryRegistry::requestElement<CookedTextType>(7); // before the answer
    QueueNet(MakeVersionInfo(10, 2, 1));
    Broadcast();
    LibCategoryRegistry::requestElement<CookedTextType>(8); // while two are announced
    LibCategoryRegistry::requestElement<CookedTextType>(9);
    Broadcast();
    EXPECT_TRUE(mRecorder.mSent.empty());
    EXPECT_EQ(category.GetDeferredRequestCount(), 3u);

    // The first of the two updates brings the count from 2 to 1, so the three requests stay
    // deferred. The next one brings it to 0, and then they are looked at again: 9 is held by now,
    // while 7 and 8 are sent in the order they were made.
    Queue(MakeProxyData(10, 9, TextRecord(L"pushed nine")));
    Broadcast();
    EXPECT_TRUE(mRecorder.mSent.empty());
    Queue(MakeProxyData(10, 1, TextRecord(L"pushed one")));
    Broadcast();
    Broadcast();
    // Nine came with the updates; seven and eight are asked for now.
    EXPECT_EQ(mRecorder.mSent, (std::vector<SentRequest>{{"element", 10, 7}, {"element", 10, 8}}));
    EXPECT_EQ(mRecorder.mAnnounced,
              (std::vector<Announcement>{{"ready", 10, 9, L"pushed nine"}, {"ready", 10, 1, L"pushed one"}}));
}

// An archive that could not be written left the element unannounced, and its listeners waited for ever.
TEST_F(ServerSource, AnElementThatCannotBeArchivedIsAnnouncedAsAnError)
{
    {
        TextCategory& category = makeTextCategory();
        ASSERT_TRUE(category.WriteStreamToFile(L"_1", TextRecord(L"old")));
        LibCategoryRegistry::GetInstance().clear();
    }
    // Set after the first category has let go of the file and before the second opens it. The test
    // relies on the permission bits being enforced, which they are not for root.
    fs::permissions(archivePath("TextStrings.pak"), fs::perms::owner_read);
    ScopedLogCapture capture(DRX::Log::arvCommon(), log4cxx::Level::getError());
    makeTextCategory();
    // One update is announced, so the single element below completes the push and forces the
    // commit that has to fail.
    QueueNet(MakeVersionInfo(10, 1, 1));
    Broadcast();
    Queue(MakeProxyData(10, 2, TextRecord(L"unwritable")));
    Broadcast();
    Broadcast();
    EXPECT_EQ(mRecorder.mAnnounced, (std::vector<Announcement>{{"error", 10, 2, L""}}));
    EXPECT_TRUE(Logged(capture, "Error creating new element file in archive " + archivePath("TextStrings.pak").string()));
}

namespace
{
    // The entry names of the archive file as it stands on disk, and its inode (a commit renames a new file over it).
    std::pair<std::set<std::string>, ino_t> OnDisk(const fs::path& aPath)
    {
        std::set<std::string> names;
        int code = 0;
        // A separate read-only handle sees what has been committed, not what a category still
        // holds staged. If the archive cannot be opened, the set of names stays empty.
        if (zip_t* archive = zip_open(aPath.c_str(), ZIP_RDONLY, &code))
        {
            for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index)
                names.insert(zip_get_name(archive, static_cast<zip_uint64_t>(index), 0));
            // Closes the archive without writing, so that looking at the file does not change it.
            zip_discard(archive);
        }
        // Zeroed, so that the inode reads as 0 when stat fails and leaves the structure untouched.
        struct stat status = {};
        ::stat(aPath.c_str(), &status);
        return {names, status.st_ino};
    }
}

// Every stored element, and every invalid key, rewrote the whole archive.
TEST_F(ServerSource, AnExchangeCommitsTheArchiveOnceAndAnnouncesAfterIt)
{
    TextCategory& category = makeTextCategory();
    ASSERT_TRUE(category.WriteStreamToFile(L"_1", TextRecord(L"one")));
    ASSERT_TRUE(category.WriteStreamToFile(L"_2", TextRecord(L"two")));
    const fs::path archive = archivePath("TextStrings.pak");
    QueueNet(MakeVersionInfo(10, 3, 2, false, {1, 2}));
    Broadcast();
    const auto answered = OnDisk(archive);
    EXPECT_EQ(answered.first, (std::set<std::string>{"MetaData"})) << "the removals and the version, together";

    Queue(MakeProxyData(10, 5, TextRecord(L"five")));
    Queue(MakeProxyData(10, 6, TextRecord(L"six")));
    Broadcast();
    Broadcast();
    // The pair includes the inode, so a rewrite with the same entries would be noticed as well.
    EXPECT_EQ(OnDisk(archive), answered) << "not rewritten while the push goes on";
    EXPECT_TRUE(mRecorder.mAnnounced.empty());
    EXPECT_EQ(category.GetStagedCount(), 2u);
    EXPECT_EQ(category.GetElement(5)->mText, L"five") << "held in memory meanwhile";

    // The third of three updates. The count reaches 0, and the three staged elements are written
    // in one commit within this broadcast; their announcements follow in the next.
    Queue(MakeProxyData(10, 7, TextRecord(L"seven")));
    Broadcast();
    EXPECT_EQ(OnDisk(archive).first, (std::set<std::string>{"MetaData", "_5", "_6", "_7"}));
    EXPECT_EQ(category.GetStagedCount(), 0u);
    Broadcast();
    EXPECT_EQ(mRecorder.mAnnounced, (std::vector<Announcement>{{"ready", 10, 5, L"five"}, {"ready", 10, 6, L"six"},
                                                                {"ready", 10, 7, L"seven"}}));

    // A single element asked for after the push commits at once.
    Queue(MakeProxyData(10, 8, TextRecord(L"eight")));
    Broadcast();
    EXPECT_EQ(OnDisk(archive).first.count("_8"), 1u);
}

TEST_F(ServerSource, ADisconnectionCommitsWhatThePushHadStaged)
{
    makeTextCategory();
    // Five updates are announced and one arrives, so the push is still open when the connection
    // ends, and the disconnection is what triggers the commit.
    QueueNet(MakeVersionInfo(10, 5, 1));
    Broadcast();
    Queue(MakeProxyData(10, 5, TextRecord(L"five")));
    Broadcast();
    Queue(new Event_Net_Disconnected);
    Broadcast();
    EXPECT_EQ(OnDisk(archivePath("TextStrings.pak")).first.count("_5"), 1u);
    Broadcast();
    // Unlike elements still waiting for the version answer, which a disconnection drops, a staged
    // element is kept and announced.
    EXPECT_EQ(mRecorder.mAnnounced, (std::vector<Announcement>{{"ready", 10, 5, L"five"}}));
}

// The elements held before the version answer had no bound.
TEST_F(ServerSource, ElementsAheadOfTheAnswerAreBounded)
{
    TextCategory& category = makeTextCategory();
    ScopedLogCapture capture(DRX::Log::arvCommon(), log4cxx::Level::getWarn());
    const std::string record = TextRecord(L"early");
    const auto limit = static_cast<std::int32_t>(TextCategory::PendingLimit);
    // The loop runs up to and including the limit, which makes one element too many. The last,
    // with the limit as its key, is refused and announced as an error, while the others go on
    // waiting in silence.
    for (std::int32_t key = 0; key <= limit; ++key)
        Queue(MakeProxyData(10, key, record));
    Broadcast();
    EXPECT_EQ(category.GetPendingCount(), TextCategory::PendingLimit);
    Broadcast();
    EXPECT_EQ(mRecorder.mAnnounced, (std::vector<Announcement>{{"error", 10, limit, L""}}));
    bool warned = false;
    for (const CapturedLogEvent& event : capture.appender().events())
        warned = warned || event.message.find("elements already wait for the version answer") != std::string::npos;
    EXPECT_TRUE(warned);
}

// A push's records are archived deflated on worker threads: a record that
// cannot be read is still refused (neither stored nor announced), and every
// stored one reads back whole in the next session.
TEST_F(ServerSource, APushIsArchivedWholeAndARecordThatCannotBeReadIsRefused)
{
    makeTextCategory();
    constexpr std::int32_t Pushed = 300;
    QueueNet(MakeVersionInfo(10, Pushed, 4));
    Broadcast();
    // The tail makes the lengths vary from key to key: 49 gets 49 letters, 50 gets none, and 120
    // gets 20. A text stored under the wrong key or cut short would not compare equal.
    const auto text = [](std::int32_t aKey) { return L"Text " + std::to_wstring(aKey) + std::wstring(aKey % 50, L'x'); };
    for (std::int32_t key = 1; key <= Pushed; ++key)
        Queue(MakeProxyData(10, key, key == 7 ? std::string("<COOKED_TEXT MonikerID=\"7\"") : TextRecord(text(key), key)));
    Broadcast();
    Broadcast();
    // 300 messages answer the 300 announced updates and 299 are published. The unreadable record
    // therefore counts as well; otherwise the count would stop at 1 and the push would not finish.
    ASSERT_EQ(mRecorder.mAnnounced.size(), static_cast<std::size_t>(Pushed - 1));
    EXPECT_EQ(std::count_if(mRecorder.mAnnounced.begin(), mRecorder.mAnnounced.end(),
                            [](const Announcement& aEach) { return aEach.kind != "ready" || aEach.key == 7; }),
              0);
    const auto onDisk = OnDisk(archivePath("TextStrings.pak")).first;
    // 299 records and MetaData make 300 entries, which happens to equal the number pushed.
    EXPECT_EQ(onDisk.size(), static_cast<std::size_t>(Pushed)) << "MetaData and every record but the unreadable one";
    EXPECT_EQ(onDisk.count("_7"), 0u);

    // Drops the elements held in memory, so that what follows has to come from the archive.
    LibCategoryRegistry::GetInstance().clear();
    TextCategory& again = makeTextCategory();
    EXPECT_EQ(again.getVersion(), 4);
    for (std::int32_t key = 1; key <= Pushed; ++key)
    {
        const auto element = again.GetElement(key);
        if (key == 7)
        {
            EXPECT_EQ(element.get(), nullptr);
            continue;
        }
        ASSERT_NE(element.get(), nullptr) << key;
        EXPECT_EQ(element->mText, text(key)) << key;
    }
}
