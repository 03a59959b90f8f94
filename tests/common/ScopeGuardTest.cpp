/*
 * Drives the scope guards through the ways a scope can end: falling out of it, an exception
 * passing through, a cleanup that itself throws, and a dismissed guard. A guard acts in its
 * destructor, so the guards mostly sit in an inner block, a try block or a thread body and the
 * result is read afterwards. The lock tests compare the mutex's own counters with what a second
 * thread can take, and the send guard is tried on a temporary file and on a device that refuses
 * data.
 */
#include "common/DRXFileSystem.h"
#include "common/DRXScopeGuard.h"
#include "common/DRXScopeGuardSoap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace
{
    struct Closable
    {
        int calls = 0;
        bool throws = false;
        void close()
        {
            // Counted before the throw, so a close that fails still shows up as one call.
            ++calls;
            if (throws)
                throw std::runtime_error("close failed");
        }
    };

    // Asks from a second thread because the caller may itself hold the lock. The zero time-out
    // makes a held mutex answer at once, and the join before the return makes the write to locked
    // visible to the caller.
    bool readableByOtherThread(DRX::Win32ReadWriteMutex& aMutex)
    {
        bool locked = false;
        std::thread([&] {
            locked = aMutex.readLock(0).ok();
            if (locked)
                aMutex.readUnlock();
        }).join();
        return locked;
    }
}

TEST(ScopeGuard, MemberCallGuardCallsOnceOnEveryWayOut)
{
    Closable normal;
    {
        auto guard = DRX::makeMemberCallGuard(normal, &Closable::close);
    }
    EXPECT_EQ(normal.calls, 1);

    Closable unwinding;
    EXPECT_THROW(
        {
            auto guard = DRX::makeMemberCallGuard(unwinding, &Closable::close);
            throw std::logic_error("already propagating");
        },
        std::logic_error)
        << "the propagating exception goes on";
    EXPECT_EQ(unwinding.calls, 1);

    Closable throwing;
    // A destructor is noexcept unless declared otherwise, so an exception let out of the guard
    // would end the process instead of failing an expectation.
    throwing.throws = true;
    EXPECT_NO_THROW({ auto guard = DRX::makeMemberCallGuard(throwing, &Closable::close); });
    EXPECT_EQ(throwing.calls, 1);

    Closable dismissed;
    {
        auto guard = DRX::makeMemberCallGuard(dismissed, &Closable::close);
        guard.dismiss();
    }
    EXPECT_EQ(dismissed.calls, 0);
}

TEST(ScopeGuard, FunctionCallGuardSwallowsAndStoresItsArgument)
{
    int seen = 0;
    auto record = [&seen](int aValue) { seen = aValue; };
    {
        int argument = 7;
        auto guard = DRX::makeFunctionCallGuard(record, argument);
        argument = 8; // stored by value
    }
    EXPECT_EQ(seen, 7);
    // Throws an int, so a guard that caught std::exception alone would let it through.
    EXPECT_NO_THROW({ auto guard = DRX::makeFunctionCallGuard([](int) { throw 1; }, 0); });
}

TEST(ScopeGuard, LockGuardsReleaseOnlyWhatTheyTook)
{
    DRX::Win32ReadWriteMutex mutex;
    {
        DRX::WriteLockGuard notTaken(mutex);
        DRX::ReadLockGuard alsoNotTaken(mutex);
    }
    EXPECT_EQ(mutex.writers(), 0);
    EXPECT_EQ(mutex.readers(), 0);

    try
    {
        DRX::WriteLockGuard guard(mutex);
        ASSERT_TRUE(guard.lock().ok());
        EXPECT_TRUE(guard.lock().ok()) << "a second lock through the guard takes nothing more";
        EXPECT_EQ(mutex.writers(), 1);
        EXPECT_FALSE(readableByOtherThread(mutex));
        throw std::runtime_error("leave");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(mutex.writers(), 0);
    EXPECT_TRUE(readableByOtherThread(mutex));

    {
        DRX::ReadLockGuard guard(mutex);
        ASSERT_TRUE(guard.lock().ok());
        EXPECT_EQ(mutex.readers(), 1);
    }
    EXPECT_EQ(mutex.readers(), 0);

    // The main thread holds the write lock throughout, so the guard in the second thread is
    // refused, and it is destroyed before writeUnlock runs.
    ASSERT_TRUE(mutex.writeLock().ok());
    std::thread([&] {
        DRX::ReadLockGuard refused(mutex);
        EXPECT_FALSE(refused.lock(0).ok());
        EXPECT_FALSE(refused.held());
    }).join();
    mutex.writeUnlock();
    EXPECT_EQ(mutex.readers(), 0) << "a failed lock releases nothing";
}

TEST(ScopeGuard, SoapSendGuardCompletesTheDocumentBeforeTheFileCloses)
{
    const std::wstring path = DRX::makeTempFile();
    ASSERT_FALSE(path.empty());
    DRX::FileDeleteGuard cleanup(path);
    const std::string body = "<manifest><entry>" + std::string(20000, 'x') + "</entry></manifest>";
    try
    {
        // Destruction runs in reverse order of declaration: send ends the document, then context
        // goes, then closeFile closes the stream. Another order would let the file close with
        // output still pending.
        std::ofstream file(std::filesystem::path(path), std::ios::binary);
        auto closeFile = DRX::makeMemberCallGuard(file, &std::ofstream::close);
        struct soap context;
        auto send = DRX::makeSoapSendGuard(context, file);
        EXPECT_NE(context.omode & SOAP_XML_TREE, 0) << "output in XML-tree mode";
        EXPECT_NE(context.imode & SOAP_XML_TREE, 0);
        ASSERT_EQ(soap_send(&context, body.c_str()), SOAP_OK);
        EXPECT_EQ(send.endSend(), SOAP_OK);
        EXPECT_EQ(send.endSend(), SOAP_OK) << "once only";
        throw std::runtime_error("writer fails after serialising");
    }
    catch (const std::runtime_error&)
    {
    }
    std::ifstream written(std::filesystem::path(path), std::ios::binary);
    std::stringstream text;
    text << written.rdbuf();
    EXPECT_EQ(text.str(), body);
}

// Regression: the send guard ended the send in its destructor and dropped the
// result, so a document that never reached the disk was taken as written.
TEST(ScopeGuard, SoapSendGuardReportsAStreamThatCannotTakeTheDocument)
{
    // On Linux this device opens normally but fails writes with no space left, so the error
    // appears when the buffered bytes are flushed.
    std::ofstream full("/dev/full", std::ios::binary);
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    struct soap context;
    auto send = DRX::makeSoapSendGuard(context, full);
    ASSERT_EQ(soap_send(&context, "<manifest/>"), SOAP_OK) << "still in the stream's buffer";
    EXPECT_EQ(send.endSend(), SOAP_EOF);
}
