// Detail::ZipDeflatedEntries: the entries an archive stages in a batch,
// deflated on the task scheduler's worker threads while the batch goes on,
// and handed to libzip as already-compressed data, so its commit copies them
// instead of compressing each one (a compressor's start clears a 128 KB
// table: most of a small record's cost).
//
// The deflate has libzip's own defaults (level 9, 32 KB window, memory level
// 9, raw deflate), and each source reports what libzip's compressor would
// have (method, sizes, CRC, the "maximum compression" flag bit), so the
// archive is the one libzip writes. An entry whose deflate fails, or that
// libzip would store as it is, goes to libzip raw, and libzip compresses or
// stores it at the commit as before.
//
// Made, filled and cleared on the main thread; only the deflate of each
// entry runs on a worker of the task scheduler (oneTBB's threads, which the
// main loop's arena shares), or on the main thread when the commit reaches an
// entry no worker has started: a busy machine delays the commit by no more
// than the deflates it left undone.
#pragma once

#include <tbb/task_arena.h>
#include <tbb/task_group.h>
#include <zip.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Detail
{
    class ZipDeflatedEntries
    {
    public:
        ZipDeflatedEntries();
        ~ZipDeflatedEntries();
        ZipDeflatedEntries(const ZipDeflatedEntries&) = delete;
        ZipDeflatedEntries& operator=(const ZipDeflatedEntries&) = delete;

        // Takes aBytes (not empty), starts their deflate on a worker and
        // returns a source of aArchive that reads the entry; null when
        // libzip cannot make one. The entry stays until clear, whatever
        // becomes of the source.
        zip_source_t* add(zip_t* aArchive, std::string&& aBytes);
        // Deflates on this thread what no worker has started and waits for
        // the rest: before a commit.
        void finishAll();
        // Drops every entry (after a commit or a discard): what no worker
        // has started is not deflated, what one has is waited for.
        void clear();

    private:
        struct Stream;

        class Entry
        {
        public:
            Entry(ZipDeflatedEntries& aOwner, std::string&& aBytes);
            ~Entry();
            Entry(const Entry&) = delete;
            Entry& operator=(const Entry&) = delete;

            // Deflates the entry unless another thread has started.
            void tryDeflate();
            // Returns once the entry is deflated (or its deflate failed),
            // deflating it here when nobody has started.
            void finish();
            // Returns once no thread deflates the entry, and none will.
            void abandon();
            // libzip's source callback.
            static zip_int64_t read(void* aEntry, void* aData, zip_uint64_t aLength, zip_source_cmd_t aCommand);

        private:
            bool claim();
            void deflateClaimed();
            void waitUntilDone();

            ZipDeflatedEntries& mOwner;
            const std::string mBytes;
            const std::time_t mTime;
            // Set by the deflating thread before mState becomes Done.
            std::string mDeflated;
            std::uint32_t mCrc = 0;
            bool mIsDeflated = false;

            enum State : int
            {
                Waiting,
                Deflating,
                Done
            };
            std::atomic<int> mState{Waiting};
            std::uint64_t mReadAt = 0; // libzip's read position, main thread
            zip_error_t mError;
        };

        // A compressor for one entry's deflate: a spare one, or a new one.
        std::unique_ptr<Stream> takeStream();
        void giveBack(std::unique_ptr<Stream> aStream);
        void waitForTasks();

        // A deque: its entries stay where they are as it grows, and the
        // tasks and sources point at them.
        std::deque<Entry> mEntries;
        // One of the scheduler's workers, and a slot for the main thread at
        // the commit: a worker deflates an entry in about half the time the
        // next one takes to arrive and be parsed, and more workers would only
        // spin for work between entries (a third more processor time for the
        // exchange, for no gain in its length).
        tbb::task_arena mArena{2};
        tbb::task_group mTasks;
        bool mTasksStarted = false; // since the last wait
        // Compressors made during the batch, reused by whichever thread
        // needs one (each holds about 400 KB); freed by clear.
        std::mutex mSpareLock;
        std::vector<std::unique_ptr<Stream>> mSpare;
    };
}
