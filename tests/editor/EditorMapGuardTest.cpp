// The open map's guard on a scratch content folder: edits mark the world
// modified until it is saved, the lock beside the map keeps a second editor
// from saving it, a stale lock is taken over, and a save over a file that
// changed on disk asks first and keeps the outside change when refused.
#include "editor/EditorMapGuard.h"
#include "editor/EditorCommandIds.h"
#include "editor/EditorStartup.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "tests/editor/EditorTestSupport.h"

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnWorld.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace
{
    std::string ReadAll(const std::filesystem::path& aFile)
    {
        std::ifstream in(aFile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    class EditorMapGuardTest : public EditorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            EditorFixture::SetUp();
            mLevel->SpawnActor<AStaticMeshActor>(FName(L"Rock"));
            mLevel->SpawnActor<AStaticMeshActor>(FName(L"Crate"));
            mFile = mScratch / ("Maps/Guarded" + appToUTF8(appMapExtension()));
            std::string error;
            ASSERT_TRUE(mEditor->SaveMap(mFile.string(), error)) << error;
            ASSERT_TRUE(mEditor->LoadMap(L"Maps/Guarded", error)) << error;
        }
        AActor* Find(const wchar_t* aName)
        {
            for (FActorIterator it(*GWorld); it; ++it)
                if (it->GetName() == aName)
                    return *it;
            return nullptr;
        }
        // A process that is gone: a child that has exited and been reaped.
        static pid_t DeadPid()
        {
            const pid_t child = ::fork();
            if (child == 0)
                ::_exit(0);
            ::waitpid(child, nullptr, 0);
            return child;
        }
        void WriteLock(std::int64_t aPid)
        {
            std::ofstream(FMapLock::LockFileOf(mFile)) << aPid << "\n";
        }

        std::filesystem::path mFile;
    };
}

// Regression: deleting an actor left its map unmarked (the editor could not
// know the work was unsaved); undoing after a save is a change too.
TEST_F(EditorMapGuardTest, EditsMarkTheWorldModifiedUntilSaved)
{
    EXPECT_FALSE(mEditor->IsWorldModified()) << "a map just opened";
    Select({Find(L"Rock")});
    ASSERT_TRUE(Run(IDM_DELETE));
    EXPECT_TRUE(mEditor->IsWorldModified());
    EXPECT_TRUE(mLevel->Package->IsDirty()) << "the deleted actor's level is marked for the chunk saves";
    ASSERT_TRUE(Run(IDM_SAVE));
    EXPECT_FALSE(mEditor->IsWorldModified());
    ASSERT_TRUE(Run(IDM_UNDO));
    EXPECT_TRUE(mEditor->IsWorldModified()) << "the undone delete is not saved yet";

    ASSERT_TRUE(Run(IDM_SIGNAL_WORLD_DIRTY));
    ASSERT_TRUE(Run(IDM_SAVE));
    ASSERT_TRUE(Run(IDM_SIGNAL_WORLD_DIRTY));
    EXPECT_FALSE(mEditor->IsWorldModified()) << "the world-change notice alone changes nothing";
}

// Regression: a second editor opened the map without a word and its save
// overwrote the first one's.
TEST_F(EditorMapGuardTest, AMapLockedByAnotherLiveEditorIsToldAndNotSaved)
{
    WriteLock(::getppid());
    const std::string before = ReadAll(mFile);
    {
        FEditorMapGuard guard(*mEditor, mUI);
        guard.Sync();
        ASSERT_EQ(mUI.Messages.size(), 1u);
        EXPECT_NE(mUI.Messages[0].find(L"open in another editor"), FString::npos);
        EXPECT_FALSE(guard.GetLock().IsHeld());

        Select({Find(L"Rock")});
        ASSERT_TRUE(Run(IDM_DELETE));
        std::string error;
        EXPECT_FALSE(mEditor->SaveMap(mFile.string(), error));
        EXPECT_NE(error.find("open in another editor"), std::string::npos) << error;
        EXPECT_EQ(ReadAll(mFile), before) << "the other editor's file stays as it was";
        EXPECT_TRUE(mEditor->IsWorldModified()) << "the refused save left the work unsaved";
    }
    EXPECT_EQ(ReadAll(FMapLock::LockFileOf(mFile)), std::to_string(::getppid()) + "\n") << "the other editor's lock stays";
}

TEST_F(EditorMapGuardTest, ALockWithoutALiveProcessIsTakenOver)
{
    for (const std::string& text : {std::string(), std::string("not a process\n"), std::string("99999999999999999999999\n"),
                                     std::to_string(DeadPid()) + "\n"})
    {
        SCOPED_TRACE(text);
        std::ofstream(FMapLock::LockFileOf(mFile)) << text;
        FMapLock lock;
        std::string error;
        EXPECT_EQ(lock.Acquire(mFile, error), FMapLock::EResult::Acquired) << error;
        EXPECT_EQ(ReadAll(FMapLock::LockFileOf(mFile)), std::to_string(::getpid()) + "\n");
    }
}

TEST_F(EditorMapGuardTest, AStaleLockIsTakenOverAndReleasedOnClose)
{
    WriteLock(DeadPid());
    {
        FEditorMapGuard guard(*mEditor, mUI);
        guard.Sync();
        EXPECT_TRUE(mUI.Messages.empty());
        EXPECT_TRUE(guard.GetLock().IsHeld());
        EXPECT_EQ(ReadAll(FMapLock::LockFileOf(mFile)), std::to_string(::getpid()) + "\n");
        ASSERT_TRUE(Run(IDM_NEW));
        guard.Sync();
        EXPECT_FALSE(std::filesystem::exists(FMapLock::LockFileOf(mFile))) << "a new map lets the old one go";
        std::string error;
        ASSERT_TRUE(mEditor->LoadMap(L"Maps/Guarded", error)) << error;
        EXPECT_TRUE(std::filesystem::exists(FMapLock::LockFileOf(mFile)));
    }
    EXPECT_FALSE(std::filesystem::exists(FMapLock::LockFileOf(mFile)));
}

// Regression: a save wrote over a map another program had changed on disk since it was read.
TEST_F(EditorMapGuardTest, ASaveOverAFileChangedOnDiskAsksAndKeepsItWhenRefused)
{
    FEditorMapGuard guard(*mEditor, mUI);
    guard.Sync();
    std::ofstream(mFile, std::ios::app) << "\n; changed by another program\n";
    const std::string changed = ReadAll(mFile);
    Select({Find(L"Rock")});
    ASSERT_TRUE(Run(IDM_DELETE));

    mUI.Answer = false;
    std::string error;
    EXPECT_FALSE(mEditor->SaveMap(mFile.string(), error));
    ASSERT_EQ(mUI.Questions.size(), 1u);
    EXPECT_NE(mUI.Questions[0].find(L"changed on disk"), FString::npos);
    EXPECT_EQ(ReadAll(mFile), changed);

    mUI.Answer = true;
    ASSERT_TRUE(mEditor->SaveMap(mFile.string(), error)) << error;
    EXPECT_EQ(ReadAll(mFile).find("Rock"), std::string::npos) << "the edit is saved";
    EXPECT_NE(ReadAll(mFile).find("Crate"), std::string::npos) << "what was not edited is kept";
    mUI.Questions.clear();
    ASSERT_TRUE(mEditor->SaveMap(mFile.string(), error)) << error;
    EXPECT_TRUE(mUI.Questions.empty()) << "after its own save the file is the one read";
}

// Regression: a damaged map named on the command line opened an empty world, its reason only in the log.
TEST_F(EditorMapGuardTest, ADamagedCommandLineMapSaysWhyForTheScreen)
{
    std::ofstream(mScratch / ("Maps/Broken" + appToUTF8(appMapExtension())), std::ios::binary) << "\x01garbage{{\n";
    mEditor->PackageCache.CachePackage((mScratch / ("Maps/Broken" + appToUTF8(appMapExtension()))).string());
    FString failure;
    EXPECT_FALSE(OpenCommandLineMap(*mEditor, L"EDITOR Broken", &failure));
    EXPECT_NE(failure.find(L"The map Maps/Broken was not opened: "), FString::npos) << appToUTF8(failure);
}

// Regression: a chunked world's save (past SaveMap) left the world marked
// changed, so the next exit asked about work that was saved.
TEST_F(EditorMapGuardTest, ASaveAnnouncedByTheChunkedSaveMarksTheWorldSaved)
{
    FEditorMapGuard guard(*mEditor, mUI);
    mEditor->NoteWorldChange();
    ASSERT_TRUE(mEditor->IsWorldModified());
    Event_Editor_PostSaveWorld failed;
    ARVEventManager::GetInstance().EmitImmediate(&failed);
    EXPECT_TRUE(mEditor->IsWorldModified()) << "a failed save keeps the work unsaved";
    Event_Editor_PostSaveWorld saved;
    saved.bSaved = true;
    ARVEventManager::GetInstance().EmitImmediate(&saved);
    EXPECT_FALSE(mEditor->IsWorldModified());
}
