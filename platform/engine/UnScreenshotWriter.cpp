/*
 * Passes images through a bounded queue to one worker thread that saves them. The mutex guards the
 * queue, the pending count and the stop flag, and one condition variable announces every change to
 * them.
 */
#include "platform/engine/UnScreenshotWriter.h"

#include "platform/engine/UnLog.h"

FScreenshotWriter& FScreenshotWriter::Get()
{
    static FScreenshotWriter writer;
    return writer;
}

FScreenshotWriter::~FScreenshotWriter()
{
    {
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep. The lock must be released before the join, as the worker needs it to finish.
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mChanged.notify_all();
    if (mWorker.joinable())
        mWorker.join();
}

void FScreenshotWriter::Write(std::string aPath, FImageRGBA8 aImage)
{
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [this] { return mWaiting.size() < MaxWaiting; });
    mWaiting.emplace_back(std::move(aPath), std::move(aImage));
    ++mPending;
    // Checked under the lock, so concurrent first calls start only one worker.
    if (!mWorker.joinable())
        mWorker = std::thread([this] { Run(); });
    lock.unlock();
    mChanged.notify_all();
}

void FScreenshotWriter::Flush()
{
    std::unique_lock lock(mMutex);
    // An empty queue would not be enough, because the shot being written has already left it.
    mChanged.wait(lock, [this] { return mPending == 0; });
}

void FScreenshotWriter::Run()
{
    std::unique_lock lock(mMutex);
    for (;;)
    {
        // What is waiting is written before the worker stops.
        mChanged.wait(lock, [this] { return mStopping || !mWaiting.empty(); });
        if (mWaiting.empty())
            return;
        auto [path, image] = std::move(mWaiting.front());
        mWaiting.pop_front();
        // Released while encoding, so that other threads can queue shots meanwhile.
        lock.unlock();
        mChanged.notify_all();
        std::string error;
        if (image.Pixels.empty())
            debugf("Warning", "Screenshot %s not taken: nothing to read back (headless)", path.c_str());
        else if (!appSavePNGFile(path, image, error))
            debugf("Warning", "Screenshot not written: %s", error.c_str());
        else
            debugf("Log", "Screenshot written to %s", path.c_str());
        lock.lock();
        --mPending;
        mChanged.notify_all();
    }
}
