// A world for the scripter: named actors, sequence references made on demand
// (one per copy name, real references on a persistent level) and a record of
// every event fired; and script files written to a temporary folder.
#pragma once

#include "editor/pie/PIEScriptWorld.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnWorld.h"

#include "schemas/gsoap/SoapDocumentFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Keeps ownership of the references in mRefs and gives out handles made from plain pointers to
// them, so the map must outlast any use of those handles.
class RecordingScriptWorld : public PIEScriptWorld
{
public:
    // Names must match exactly; an unknown one gives null, which the compile reports as an entity
    // that does not exist.
    AActor* findScriptActor(const std::wstring& aName) override
    {
        const auto found = mActors.find(aName);
        return found != mActors.end() ? found->second : nullptr;
    }
    ActionSequenceHandle loadSequence(const std::wstring& aPath, const std::wstring& aCopyName, AActor*) override
    {
        // The name is noted before the path is checked, so a refused load appears in the record
        // too.
        mLoads.push_back(aCopyName);
        // A search that may match only at position 0 is a prefix test: "Missing.X" is refused with
        // an empty handle.
        if (aPath.rfind(L"Missing", 0) == 0)
            return {};
        // The first load of a copy name makes the reference and later ones reuse it. Pkg.A and
        // Other.A both become PIE_A and would share one.
        auto& ref = mRefs[aCopyName];
        if (!ref)
            ref = std::make_unique<ActionSequenceRef>(ConstructObject<USequence>());
        return ActionSequenceHandle(ref.get());
    }
    // A reference does not carry its copy name here, so the name is found by comparing addresses.
    // One that this world did not make leaves no record.
    void activateEvent(ActionSequenceRef& aRef, std::int32_t aKind) override
    {
        for (const auto& [name, ref] : mRefs)
            if (ref.get() == &aRef)
                mFired.emplace_back(name, aKind);
    }

    std::map<std::wstring, AActor*> mActors;
    std::map<std::wstring, std::unique_ptr<ActionSequenceRef>> mRefs;
    std::vector<std::wstring> mLoads;
    std::vector<std::pair<std::wstring, std::int32_t>> mFired;
};

class PIEScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWorldObject = ConstructObject<UWorld>();
        mWorldObject->AddToRoot();
        GWorld = mWorldObject;
        mLevel = ULevel::GetPersistentLevel(mWorldObject);
        for (const wchar_t* name : {L"Player", L"Dummy1", L"Dummy2"})
            mWorld.mActors[name] = mLevel->SpawnActor<APawn>();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        mFolder = std::filesystem::temp_directory_path() /
                  ("pie_script_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(mFolder);
        // The log lies inside the folder, so the folder has to exist first.
        appOpenLog((mFolder / "Launch.log").string());
    }
    void TearDown() override
    {
        // The log is closed before its folder is removed.
        appCloseLog();
        mWorld.mRefs.clear();
        std::filesystem::remove_all(mFolder);
    }

    // Writes aBody inside a "PIEScript" root; returns the file's path.
    std::string Script(const std::string& aBody, const std::string& aName = "script.xml")
    {
        return File("<?xml version=\"1.0\"?>\n<PIEScript>\n" + aBody + "</PIEScript>\n", aName);
    }
    std::string File(const std::string& aText, const std::string& aName = "script.xml")
    {
        const std::filesystem::path path = mFolder / aName;
        // Binary mode writes the bytes unchanged, and the unnamed stream closes at the end of the
        // statement, so the text is complete before the path is returned. A file of the same name
        // is replaced.
        std::ofstream(path, std::ios::binary) << aText;
        return path.string();
    }

    // The engine log written since the test began.
    std::string Log() const
    {
        std::ifstream in(mFolder / "Launch.log");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    UWorld* mWorldObject = nullptr;
    ULevel* mLevel = nullptr;
    RecordingScriptWorld mWorld;
    std::filesystem::path mFolder;
};
