#include "cooked/ZipDeflatedEntries.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace Detail
{
    namespace
    {
        // An entry reaches its worker, and the worker's last touch of it
        // reaches the thread that frees it, inside the task library, out of
        // the thread checker's sight: each hand-over releases this clock and
        // the receiver acquires it first, so the checker sees the order the
        // library keeps.
        std::atomic<std::uint64_t> GHandOverClock{0};

        // What libzip's deflate compressor uses when an entry names no
        // level: the same parameters give the same bytes.
        constexpr int DeflateLevel = Z_BEST_COMPRESSION;
        constexpr int DeflateWindowBits = -MAX_WBITS; // raw: the archive has its own header
        constexpr int DeflateMemoryLevel = MAX_MEM_LEVEL;
        // The general purpose bits 1-2 of a deflated entry: "maximum
        // compression", as libzip marks level 9.
        constexpr zip_uint16_t DeflateFlagBits = 0x0002;
        constexpr zip_uint16_t DeflateFlagMask = 0x0006;
        // libzip stores an entry its deflate did not shrink when the whole
        // deflate fits its first output buffer (8 KB); such an entry goes to
        // libzip raw, to be stored as libzip decides.
        constexpr std::size_t LibzipStoreLimit = 8192;

        bool libzipStores(const std::string& aBytes, const std::string& aDeflated)
        {
            return aDeflated.size() >= aBytes.size() && aDeflated.size() < LibzipStoreLimit;
        }
    }

    struct ZipDeflatedEntries::Stream
    {
        Stream()
        {
            mReady = deflateInit2(&mZ, DeflateLevel, Z_DEFLATED, DeflateWindowBits, DeflateMemoryLevel,
                                  Z_DEFAULT_STRATEGY) == Z_OK;
        }
        ~Stream()
        {
            if (mReady)
                deflateEnd(&mZ);
        }
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;

        // The whole of aBytes in one call; the stream is reset for the next.
        bool deflateAll(const std::string& aBytes, std::string& aDeflated)
        {
            if (!mReady || aBytes.size() > UINT32_MAX / 2)
                return false;
            // A fresh stream has been reset by its making.
            if (std::exchange(mUsed, true) && deflateReset(&mZ) != Z_OK)
                return false;
            aDeflated.resize(deflateBound(&mZ, static_cast<uLong>(aBytes.size())));
            mZ.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aBytes.data()));
            mZ.avail_in = static_cast<uInt>(aBytes.size());
            mZ.next_out = reinterpret_cast<Bytef*>(aDeflated.data());
            mZ.avail_out = static_cast<uInt>(aDeflated.size());
            if (::deflate(&mZ, Z_FINISH) != Z_STREAM_END)
                return false;
            aDeflated.resize(static_cast<std::size_t>(mZ.total_out));
            return true;
        }

        z_stream mZ{};
        bool mReady = false;
        bool mUsed = false;
    };

    ZipDeflatedEntries::Entry::Entry(ZipDeflatedEntries& aOwner, std::string&& aBytes)
        : mOwner(aOwner), mBytes(std::move(aBytes)), mTime(std::time(nullptr))
    {
        zip_error_init(&mError);
    }

    ZipDeflatedEntries::Entry::~Entry()
    {
        zip_error_fini(&mError);
    }

    bool ZipDeflatedEntries::Entry::claim()
    {
        int waiting = Waiting;
        return mState.compare_exchange_strong(waiting, Deflating, std::memory_order_acquire);
    }

    void ZipDeflatedEntries::Entry::tryDeflate()
    {
        if (claim())
            deflateClaimed();
    }

    void ZipDeflatedEntries::Entry::finish()
    {
        if (claim())
            deflateClaimed();
        else
            waitUntilDone();
    }

    void ZipDeflatedEntries::Entry::abandon()
    {
        if (claim())
            mState.store(Done, std::memory_order_release);
        else
            waitUntilDone();
    }

    void ZipDeflatedEntries::Entry::waitUntilDone()
    {
        for (int state = mState.load(std::memory_order_acquire); state != Done;
             state = mState.load(std::memory_order_acquire))
            mState.wait(state, std::memory_order_acquire);
    }

    zip_int64_t ZipDeflatedEntries::Entry::read(void* aEntry, void* aData, zip_uint64_t aLength, zip_source_cmd_t aCommand)
    {
        Entry& entry = *static_cast<Entry*>(aEntry);
        // The deflated bytes, or the raw ones when the deflate failed.
        const auto data = [&entry]() -> const std::string& { return entry.mIsDeflated ? entry.mDeflated : entry.mBytes; };
        switch (aCommand)
        {
        case ZIP_SOURCE_OPEN:
            entry.finish();
            entry.mReadAt = 0;
            return 0;
        case ZIP_SOURCE_READ:
        {
            const std::string& bytes = data();
            const std::uint64_t count = std::min<std::uint64_t>(aLength, bytes.size() - entry.mReadAt);
            std::memcpy(aData, bytes.data() + entry.mReadAt, static_cast<std::size_t>(count));
            entry.mReadAt += count;
            return static_cast<zip_int64_t>(count);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
        {
            // May come at any time: the answer must be the final one.
            entry.finish();
            auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, aData, aLength, &entry.mError);
            if (stat == nullptr)
                return -1;
            zip_stat_init(stat);
            stat->size = entry.mBytes.size();
            stat->mtime = entry.mTime;
            stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            if (entry.mIsDeflated)
            {
                stat->comp_size = entry.mDeflated.size();
                stat->comp_method = ZIP_CM_DEFLATE;
                stat->crc = entry.mCrc;
                stat->valid |= ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
            }
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
        {
            entry.finish();
            auto* attributes = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, aData, aLength, &entry.mError);
            if (attributes == nullptr)
                return -1;
            if (entry.mIsDeflated)
            {
                attributes->general_purpose_bit_flags = DeflateFlagBits;
                attributes->general_purpose_bit_mask = DeflateFlagMask;
                attributes->valid |= ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
            }
            return 0;
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&entry.mError, aData, aLength);
        case ZIP_SOURCE_FREE:
            // The entry belongs to its list until the list is cleared.
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
        default:
            zip_error_set(&entry.mError, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    void ZipDeflatedEntries::Entry::deflateClaimed()
    {
        // Any failure (no memory among them) leaves the raw bytes to libzip.
        try
        {
            std::unique_ptr<Stream> stream = mOwner.takeStream();
            mIsDeflated = stream->deflateAll(mBytes, mDeflated) && !libzipStores(mBytes, mDeflated);
            if (mIsDeflated)
                mCrc = static_cast<std::uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(mBytes.data()), static_cast<uInt>(mBytes.size())));
            else
                mDeflated = std::string();
            if (stream->mReady)
                mOwner.giveBack(std::move(stream));
        }
        catch (const std::bad_alloc&)
        {
            mIsDeflated = false;
        }
        mState.store(Done, std::memory_order_release);
        mState.notify_all();
    }

    ZipDeflatedEntries::ZipDeflatedEntries() = default;

    ZipDeflatedEntries::~ZipDeflatedEntries()
    {
        clear();
    }

    zip_source_t* ZipDeflatedEntries::add(zip_t* aArchive, std::string&& aBytes)
    {
        Entry& entry = mEntries.emplace_back(*this, std::move(aBytes));
        zip_source_t* source = zip_source_function(aArchive, &Entry::read, &entry);
        if (source == nullptr)
        {
            mEntries.pop_back();
            return nullptr;
        }
        GHandOverClock.fetch_add(1, std::memory_order_release);
        mArena.enqueue(mTasks.defer([&entry] {
            GHandOverClock.load(std::memory_order_acquire);
            entry.tryDeflate();
            GHandOverClock.fetch_add(1, std::memory_order_release);
        }));
        mTasksStarted = true;
        return source;
    }

    void ZipDeflatedEntries::finishAll()
    {
        for (Entry& entry : mEntries)
            entry.finish();
        waitForTasks();
    }

    void ZipDeflatedEntries::clear()
    {
        for (Entry& entry : mEntries)
            entry.abandon();
        waitForTasks();
        mEntries.clear();
        const std::lock_guard lock(mSpareLock);
        mSpare.clear();
    }

    void ZipDeflatedEntries::waitForTasks()
    {
        // What is left are tasks that found their entry taken. An arena
        // that never ran a task is not started for nothing (the last clear
        // may come as the program ends).
        if (std::exchange(mTasksStarted, false))
        {
            mArena.execute([this] { mTasks.wait(); });
            GHandOverClock.load(std::memory_order_acquire);
        }
    }

    std::unique_ptr<ZipDeflatedEntries::Stream> ZipDeflatedEntries::takeStream()
    {
        {
            const std::lock_guard lock(mSpareLock);
            if (!mSpare.empty())
            {
                std::unique_ptr<Stream> stream = std::move(mSpare.back());
                mSpare.pop_back();
                return stream;
            }
        }
        return std::make_unique<Stream>();
    }

    void ZipDeflatedEntries::giveBack(std::unique_ptr<Stream> aStream)
    {
        const std::lock_guard lock(mSpareLock);
        mSpare.push_back(std::move(aStream));
    }
}
