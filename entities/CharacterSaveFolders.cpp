/*
 * Keeps the current account, world and character names with the folders derived from them in one
 * locked record. The setters build on each other: the account gives the parent folder, the world
 * only a name, and the character joins both, so they are called in that order. Getters hand out
 * copies, and folders are made on disk after the lock is released.
 */
#include "entities/CharacterSaveFolders.h"

#include "common/DRXFileSystem.h"
#include "common/DRXLog.h"
#include "common/DRXLogText.h"
#include "common/DRXString.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace
{
    struct Record
    {
        // Guards all the fields below. An empty folder field means that no usable name has been
        // set for it.
        std::mutex mLock;
        FString mAccountName;
        FString mServerName;
        FString mCharacterName;
        FString mUserAccountDir;
        FString mCharacterSaveDir;
    };

    Record& State()
    {
        // Built on first use, which the language makes safe when several threads arrive together.
        static Record record;
        return record;
    }

    // A copy of one of the record's names or folders, taken under the lock.
    FString Read(FString Record::*aField)
    {
        Record& state = State();
        std::scoped_lock lock(state.mLock);
        return state.*aField;
    }

    // Creates aFolder with its missing parents; an existing folder is fine.
    void MakeFolder(const FString& aFolder)
    {
        std::error_code error;
        // With an error code passed in, a refused folder is reported here and not thrown to the
        // setter's caller.
        std::filesystem::create_directories(std::filesystem::path(DRX::narrow(aFolder)), error);
        if (error)
            DRX_LOG_WARN(DRX::Log::common(), "Save folders: cannot create \"" << DRX::logText(aFolder)
                                                                               << "\": " << error.message());
    }

    bool CheckName(const char* aWhat, const FString& aName)
    {
        const char* problem = DRX::pathComponentProblem(aName);
        if (problem == nullptr)
            return true;
        DRX_LOG_WARN(DRX::Log::common(), "Save folders: the " << aWhat << " name \"" << DRX::logText(aName)
                                                              << "\" makes no folder: " << problem);
        return false;
    }
}

FString CharacterSaveFolders::GetUserSaveDir()
{
    std::error_code error;
    std::filesystem::path user = std::filesystem::absolute(std::filesystem::path(appUserDir()), error);
    // If no absolute path can be made, the engine's folder is used as it stands.
    if (error)
        user = std::filesystem::path(appUserDir());
    const std::string folder = DRX::joinPath(user.lexically_normal().generic_string(), DRX::narrow(GGameName) + "Game");
    return DRX::widen(folder.ends_with('/') ? folder : folder + "/");
}

bool CharacterSaveFolders::SetAccountName(const FString& aName)
{
    // The check and the path are finished before the lock is taken, so that it covers only the two
    // assignments.
    const bool usable = CheckName("account", aName);
    const FString folder = usable ? DRX::joinPath(GetUserSaveDir(), aName) : FString();
    {
        Record& state = State();
        std::scoped_lock lock(state.mLock);
        state.mAccountName = aName;
        state.mUserAccountDir = folder;
    }
    if (usable)
        MakeFolder(folder);
    // Tells whether the name was usable; a folder that could not be created still gives true.
    return usable;
}

void CharacterSaveFolders::SetServerName(const FString& aName)
{
    Record& state = State();
    std::scoped_lock lock(state.mLock);
    state.mServerName = aName;
}

bool CharacterSaveFolders::SetCharacterName(const FString& aName)
{
    Record& state = State();
    FString folder;
    bool usable = false;
    {
        std::scoped_lock lock(state.mLock);
        state.mCharacterName = aName;
        // Without an account folder the other tests are skipped and nothing is logged. With
        // account folder "U/Ann", world "North" and character "Bo" the result is "U/Ann/North-Bo".
        usable = !state.mUserAccountDir.empty() && CheckName("world", state.mServerName) &&
                 CheckName("character", aName);
        if (usable)
            folder = DRX::joinPath(state.mUserAccountDir, state.mServerName + L"-" + aName);
        // Still empty when a name was refused, so an earlier character's folder does not stay in
        // use.
        state.mCharacterSaveDir = folder;
    }
    if (usable)
        MakeFolder(folder);
    return usable;
}

FString CharacterSaveFolders::GetCharacterSaveDir()
{
    Record& state = State();
    std::scoped_lock lock(state.mLock);
    // The returned copy is complete before the lock is released.
    return state.mCharacterSaveDir.empty() ? FString(UnknownCharacterSaveDir) : state.mCharacterSaveDir;
}

FString CharacterSaveFolders::GetAccountName()
{
    return Read(&Record::mAccountName);
}

FString CharacterSaveFolders::GetServerName()
{
    return Read(&Record::mServerName);
}

FString CharacterSaveFolders::GetCharacterName()
{
    return Read(&Record::mCharacterName);
}

FString CharacterSaveFolders::GetUserAccountDir()
{
    return Read(&Record::mUserAccountDir);
}

void CharacterSaveFolders::Reset()
{
    // Only the record is emptied; folders on disk stay.
    Record& state = State();
    std::scoped_lock lock(state.mLock);
    state.mAccountName.clear();
    state.mServerName.clear();
    state.mCharacterName.clear();
    state.mUserAccountDir.clear();
    state.mCharacterSaveDir.clear();
}
