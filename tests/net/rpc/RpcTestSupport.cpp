#include "RpcTestSupport.h"

#include "common/DRXLog.h"
#include "net/events/NetworkEvents.h"
#include "platform/server/BWResource.h"

#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

namespace RpcTest
{
    namespace CaptureDetail
    {
        // log4cxx's class macros name its namespaces unqualified.
        using namespace log4cxx;

        // Stores each log event as a pair of level name and message. The mutex guards the list
        // between append(), which runs on whichever thread logs, and entries(), which the test
        // calls.
        class CaptureAppender final : public log4cxx::AppenderSkeleton
        {
        public:
            DECLARE_LOG4CXX_OBJECT(CaptureAppender)
            BEGIN_LOG4CXX_CAST_MAP()
            LOG4CXX_CAST_ENTRY(CaptureAppender)
            LOG4CXX_CAST_ENTRY_CHAIN(AppenderSkeleton)
            END_LOG4CXX_CAST_MAP()

            void close() override {}
            // append() takes the rendered message directly, so no layout is needed to format it.
            bool requiresLayout() const override { return false; }

            std::vector<std::pair<std::string, std::string>> entries() const
            {
                std::lock_guard lock(mMutex);
                // The copy is made while the lock is held, so later log events do not change what
                // the caller iterates over.
                return mEntries;
            }

        protected:
            void append(const log4cxx::spi::LoggingEventPtr& aEvent, log4cxx::helpers::Pool&) override
            {
                std::string level;
                // The level is kept as text such as "WARN", which LogCapture::count() compares
                // with its argument.
                aEvent->getLevel()->toString(level);
                std::lock_guard lock(mMutex);
                mEntries.emplace_back(level, aEvent->getRenderedMessage());
            }

        private:
            mutable std::mutex mMutex;
            std::vector<std::pair<std::string, std::string>> mEntries;
        };

        IMPLEMENT_LOG4CXX_OBJECT(CaptureAppender)
    }

    // Records the message as soon as it is started, even if no bytes follow. The returned stream
    // lives in a separately allocated Message, so the reference survives growth of mMessages, but
    // not a clear().
    BinaryOStream& RecordingConnection::start(bool aToBase, std::int32_t aMessageId, EntityID aEntityId)
    {
        auto message = std::make_unique<Message>();
        message->mToBase = aToBase;
        message->mMessageId = aMessageId;
        message->mEntityId = aEntityId;
        mMessages.push_back(std::move(message));
        return mMessages.back()->mData;
    }

    bool FakeEntityManager::load(const std::filesystem::path& aRoot, std::string& aError)
    {
        const BWResource resource(aRoot);
        const DataSectionPtr entities = resource.openSection(EntityDescriptionMap::EntitiesFile, aError);
        // The null check comes first, so parse() is never given a missing section.
        return entities && mMap.parse(entities, resource, aError);
    }

    EntityTypeID FakeEntityManager::typeId(const std::string& aTypeName) const
    {
        std::uint16_t index = 0xFFFF;
        if (!mMap.findTypeIndex(aTypeName, index))
            ADD_FAILURE() << "no entity type " << aTypeName;
        const EntityDescription* description = mMap.description(index);
        // ADD_FAILURE records the failure without leaving the function, so an unknown name still
        // gets here. The null check then yields INVALID_ENTITY_TYPE_ID.
        return description != nullptr ? description->typeId() : INVALID_ENTITY_TYPE_ID;
    }

    FakeEntity& FakeEntityManager::add(EntityID aId, const std::string& aTypeName)
    {
        // Each entity is allocated on its own, because tests keep references to it and
        // subjectEntity() compares addresses; storing entities by value would break both when the
        // vector grows. Duplicate ids are not rejected, and findEntity() returns the one added
        // first.
        mEntities.push_back(std::make_unique<FakeEntity>(FakeEntity{aId, typeId(aTypeName)}));
        return *mEntities.back();
    }

    bool FakeEntityManager::findEntity(EntityID aId, RpcEntity& aEntity) const
    {
        for (const auto& entity : mEntities)
        {
            if (entity->mId == aId)
            {
                aEntity = {entity->mId, entity->mTypeId};
                return true;
            }
        }
        return false;
    }

    // Compares addresses only and never reads through aSubject, so a pointer to a foreign object
    // is just not found. aEntity is left as it was when the result is false.
    bool FakeEntityManager::subjectEntity(const void* aSubject, RpcEntity& aEntity) const
    {
        for (const auto& entity : mEntities)
        {
            if (entity.get() == aSubject)
            {
                aEntity = {entity->mId, entity->mTypeId};
                return true;
            }
        }
        return false;
    }

    DefinitionsFolder::DefinitionsFolder()
    {
        std::random_device seed;
        // Two random numbers in the name keep folders of tests running at the same time apart.
        mRoot = std::filesystem::temp_directory_path() /
                ("arv-rpc-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(mRoot);
    }

    DefinitionsFolder::~DefinitionsFolder()
    {
        std::error_code ignored;
        // The overload with an error code reports file system errors without throwing, as an
        // exception leaving a destructor would end the program.
        std::filesystem::remove_all(mRoot, ignored);
    }

    void DefinitionsFolder::write(const std::string& aPath, const std::string& aContents) const
    {
        const std::filesystem::path file = mRoot / aPath;
        // Parent folders are created as needed, so aPath may name a file several levels deep. An
        // existing file is replaced.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << aContents;
    }

    void DefinitionsFolder::copySample() const
    {
        // Sample files replace those of the same name already in the folder, so edits must come
        // after this call. Other files stay.
        std::filesystem::copy(SampleRoot, mRoot,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

    bool DefinitionsFolder::edit(const std::string& aPath, const std::string& aText,
                                 const std::string& aReplacement) const
    {
        // Binary mode here and in write() keeps every byte outside the replaced text unchanged. A
        // file that can't be opened reads as empty, so a non-empty aText is not found and the
        // result is false.
        std::ifstream in(mRoot / aPath, std::ios::binary);
        std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t at = contents.find(aText);
        if (at == std::string::npos)
            return false;
        contents.replace(at, aText.size(), aReplacement);
        write(aPath, contents);
        return true;
    }

    // With aClient 1, aCell 1 and aPrefix "x" the type gets the client method "xc0" and the
    // exposed cell method "xs0", each with the argument "xa0". Different prefixes keep the names
    // of a parent and its child distinct.
    std::string numberedDefinition(int aClient, int aCell, const std::string& aParent, const std::string& aPrefix)
    {
        std::ostringstream text;
        text << "<root>";
        // A type without a parent gets no Parent element at all, not an empty one.
        if (!aParent.empty())
            text << "<Parent> " << aParent << " </Parent>";
        text << "<ClientMethods>";
        for (int i = 0; i < aClient; ++i)
            text << "<" << aPrefix << "c" << i << "><Args><" << aPrefix << "a" << i << "> INT32 </" << aPrefix << "a"
                 << i << "></Args></" << aPrefix << "c" << i << ">";
        text << "</ClientMethods><CellMethods>";
        for (int i = 0; i < aCell; ++i)
            text << "<" << aPrefix << "s" << i << "><Exposed/><Args><" << aPrefix << "a" << i << "> INT32 </"
                 << aPrefix << "a" << i << "></Args></" << aPrefix << "s" << i << ">";
        text << "</CellMethods></root>";
        return text.str();
    }

    // The old level is read in the initialiser list, before the body changes it. Setting WARN
    // makes the capture independent of the level configured for the program. Nested captures
    // restore correctly only when destroyed in reverse order.
    LogCapture::LogCapture()
        : mAppender(std::make_shared<CaptureDetail::CaptureAppender>()), mOldLevel(DRX::Log::common()->getLevel())
    {
        DRX::Log::common()->setLevel(log4cxx::Level::getWarn());
        DRX::Log::common()->addAppender(mAppender);
    }

    LogCapture::~LogCapture()
    {
        DRX::Log::common()->removeAppender(mAppender);
        DRX::Log::common()->setLevel(mOldLevel);
    }

    std::vector<std::pair<std::string, std::string>> LogCapture::entries() const
    {
        // The cast holds because the constructor puts nothing but a CaptureAppender into
        // mAppender.
        return static_cast<const CaptureDetail::CaptureAppender&>(*mAppender).entries();
    }

    int LogCapture::count(const std::string& aLevel, const std::string& aText) const
    {
        int found = 0;
        // The level must match exactly, while aText may stand anywhere in the message.
        for (const auto& [level, message] : entries())
            found += level == aLevel && message.find(aText) != std::string::npos ? 1 : 0;
        return found;
    }

    // Without this the hub would keep calling onEvent with a pointer to a destroyed recorder.
    EventRecorder::~EventRecorder()
    {
        for (const auto& disconnect : mDisconnects)
            disconnect();
    }

    RpcFixture::RpcFixture()
    {
        std::string error;
        // GoogleTest's ASSERT macros can't be used in a constructor, so a failed load is recorded
        // and construction goes on.
        EXPECT_TRUE(mEntities.load(SampleRoot, error)) << error;
        RegisterNetworkEventTypes(mEventTypes);
        mRegistry = std::make_unique<RpcRegistry>(mEventTypes);
    }

    RpcFixture::~RpcFixture()
    {
        // The registry goes first, so events still queued are drained without it. The broadcast
        // keeps them from reaching the next test.
        mRegistry.reset();
        broadcast();
    }
}

namespace RpcTest
{
    const MethodDescription& methodOf(const EntityDescriptionMap& aMap, const std::string& aType, RpcKind aKind,
                                      const std::string& aName)
    {
        // Callers get a reference in every case, so a failed lookup needs an object that outlives
        // the call. The failure is already recorded by then.
        static const MethodDescription missing;
        std::uint16_t index = 0xFFFF;
        if (!aMap.findTypeIndex(aType, index))
        {
            ADD_FAILURE() << "no entity type " << aType;
            return missing;
        }
        const EntityDescription& type = *aMap.description(index);
        // Any kind other than Base and Cell selects the client methods.
        const EntityMethods& list = aKind == RpcKind::Base   ? type.baseMethods()
                                    : aKind == RpcKind::Cell ? type.cellMethods()
                                                             : type.clientMethods();
        const MethodDescription* method = list.find(aName);
        if (method == nullptr)
            ADD_FAILURE() << "no method " << aType << "." << aName;
        return method != nullptr ? *method : missing;
    }
}
