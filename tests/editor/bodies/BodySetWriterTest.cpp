/*
 * Checks that body sets and body components can be written as text that matches their files and
 * reads back the same. Sample files are loaded, written again and compared with their own
 * statements; made-up files also go through appSaveBodyFile and a second load. The writers give
 * one normal form, with no comments and single blanks, so Statements brings a file written by hand
 * into that form before the comparison. Assets are found through the global content root, which
 * each test sets itself and TearDown clears.
 */
#include "player/appearance/BodySetWriter.h"

#include "common/DRXString.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnObjectPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
    // A file's statements as the reader sees them: comments and blank
    // lines dropped, words one blank apart.
    std::string Statements(const std::string& aText)
    {
        // Works line by line: "Slot  Head 0 # top" becomes "Slot Head 0", and a line with only a
        // comment leaves nothing.
        std::istringstream stream(aText);
        std::string out;
        for (std::string line; std::getline(stream, line);)
        {
            // Cut before the line is split into words, so a '#' starts a comment even inside a
            // word.
            if (const std::size_t hash = line.find('#'); hash != std::string::npos)
                line.erase(hash);
            std::istringstream words(line);
            std::string joined;
            for (std::string word; words >> word;)
                joined += (joined.empty() ? "" : " ") + word;
            if (!joined.empty())
                out += joined + "\n";
        }
        return out;
    }

    std::string ReadFile(const std::filesystem::path& aFile)
    {
        // Read as bytes, without line end conversion. A carriage return does no harm, since
        // Statements takes it as a blank.
        std::ifstream stream(aFile, std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    // "Characters.HumanMale.TorsoA" for content/Characters/HumanMale/TorsoA.bodycomponent.
    FString ObjectPath(const std::filesystem::path& aRoot, const std::filesystem::path& aFile)
    {
        // Relative to the root and without its extension, the path has just the parts that are
        // joined with dots below.
        std::filesystem::path relative = std::filesystem::relative(aFile, aRoot);
        relative.replace_extension();
        std::string path;
        for (const auto& element : relative)
            path += (path.empty() ? "" : ".") + element.string();
        return DRX::widen(path);
    }

    class BodySetWriterTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            appResetBodySets();
            FObjectPath::SetContentRoot({});
            // Only UseTemporaryRoot sets mRoot. The tests that read ARV_CONTENT_DIR leave it
            // empty, so the sample content is not deleted.
            if (!mRoot.empty())
                std::filesystem::remove_all(mRoot);
        }

        // Must be called before Write, which puts its files into the folder made here. The process
        // id and the test's name keep the folders of parallel runs and of different tests apart.
        void UseTemporaryRoot()
        {
            mRoot = std::filesystem::temp_directory_path() /
                    ("arv_bodies_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(mRoot / "Bodies" / "Test");
            FObjectPath::SetContentRoot(mRoot);
        }

        void Write(const char* aName, const std::string& aText)
        {
            // The stream is a temporary and closes at the end of the statement, so a load that
            // follows sees the whole file.
            std::ofstream(mRoot / "Bodies" / "Test" / aName, std::ios::binary) << aText;
        }

        std::filesystem::path mRoot;
    };
}

TEST_F(BodySetWriterTest, EverySampleBodySetAndComponentIsWrittenAsItsFileStates)
{
    const std::filesystem::path root = ARV_CONTENT_DIR;
    FObjectPath::SetContentRoot(root);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Characters"))
    {
        const std::filesystem::path& file = entry.path();
        const bool isSet = file.extension() == ".bodyset";
        if (!isSet && file.extension() != ".bodycomponent")
            continue;
        ++files;
        const FString path = ObjectPath(root, file);
        std::wstring error;
        std::string written;
        if (isSet)
        {
            const UBodySet* set = appLoadBodySet(path, error);
            ASSERT_NE(set, nullptr) << DRX::narrow(error);
            written = appWriteBodySet(*set);
        }
        else
        {
            const UBodyComponent* component = appLoadBodyComponent(path, error);
            ASSERT_NE(component, nullptr) << DRX::narrow(error);
            written = appWriteBodyComponent(*component);
        }
        // Only blanks and comments are evened out: the order of the statements and the spelling of
        // the numbers in a sample file must be what the writer gives.
        EXPECT_EQ(written, Statements(ReadFile(file))) << file;
    }
    // Without this a wrong folder or extension would let the test pass with no file compared.
    EXPECT_GE(files, 3);
}

// Every statement the files may hold, saved, read again and written the same.
TEST_F(BodySetWriterTest, EveryKindOfStatementSurvivesSaveAndLoad)
{
    UseTemporaryRoot();
    // Both texts are already in the writer's form, so they are compared directly, without
    // Statements. A statement added to the format should be added here too.
    const std::string set = "Group Body\nParameter Diffuse\nParameter Mask\nAtlas Diffuse 128 64\n"
                            "Slot Head 0 0 0.25 0.3\nSlot Legs 0.1 0.5 1 1\nGroup Cape\n"
                            "TrackNode ScriptBlend\nJumpNode JumpTakeOff\nAimSocket Chest\n";
    // The assets with names such as NoMesh have no files here, and the component must load and
    // keep their names all the same. The text also covers a negative number, a '-' in place of a
    // name, optional words left out, and two entries that name the same set.
    const std::string component =
        "Weapon 7\nVisualization Bodies.Test.Set -3\nMesh Bodies.Test.NoMesh Head Legs\n"
        "Material Legs Bodies.Test.NoTexture\nSocket Head HeadSocket - Bodies.Test.NoStatic ShareAnims\n"
        "Particle Head Eyes Bodies.Test.NoParticle\nSound Legs Feet Bodies.Test.Steps\n"
        "SlotData Glow Head Input=3 Float=0.1 String=lit Name=Alpha Name2=Beta Vector=(X=1,Y=-2.5,Z=0.3)\n"
        "SlotData Plain Legs\nAttach Hat HatMesh\nParticleItem Sparks SparkSystem\nMaterialItem Skin Body\n"
        "Visualization Bodies.Test.Set 2\n";
    // The set's file must be there before the component loads, because the Visualization lines
    // refer to it.
    Write("Set.bodyset", set);
    Write("Part.bodycomponent", component);

    std::wstring error;
    const UBodyComponent* loaded = appLoadBodyComponent(L"Bodies.Test.Part", error);
    ASSERT_NE(loaded, nullptr) << DRX::narrow(error);
    // Checked before anything is saved, so that a difference further down points to the save or
    // the second load.
    ASSERT_EQ(appWriteBodyComponent(*loaded), component);
    ASSERT_EQ(appWriteBodySet(*loaded->Visualizations[0].BodySet), set);

    // Saved under new names, so the files read below are those made by appSaveBodyFile and not the
    // ones from Write.
    ASSERT_TRUE(appSaveBodyFile(L"Bodies.Test.Copy", ".bodycomponent", appWriteBodyComponent(*loaded), error))
        << DRX::narrow(error);
    ASSERT_TRUE(appSaveBodyFile(L"Bodies.Test.SetCopy", ".bodyset", appWriteBodySet(*loaded->Visualizations[0].BodySet),
                                error));
    // Makes the next loads read from disk. The objects loaded before must not be used after this.
    appResetBodySets();
    const UBodySet* setCopy = appLoadBodySet(L"Bodies.Test.SetCopy", error);
    const UBodyComponent* copy = appLoadBodyComponent(L"Bodies.Test.Copy", error);
    ASSERT_NE(setCopy, nullptr) << DRX::narrow(error);
    ASSERT_NE(copy, nullptr) << DRX::narrow(error);
    EXPECT_EQ(appWriteBodySet(*setCopy), set);
    EXPECT_EQ(appWriteBodyComponent(*copy), component);
    // The text goes to a file with .saving added to its name and is then renamed, so none may
    // remain after a good save.
    EXPECT_FALSE(std::filesystem::exists(mRoot / "Bodies" / "Test" / "Copy.bodycomponent.saving"));
}

TEST_F(BodySetWriterTest, ASaveToAPathNoFileCanHoldFailsAndSaysSo)
{
    UseTemporaryRoot();
    std::wstring error;
    // An empty path, a path with an empty part between two dots, and one with empty parts and a
    // separator.
    for (const wchar_t* path : {L"", L"Bodies..Set", L"Bodies.Test.../x"})
    {
        // Cleared each time, so a message left by the path before cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(appSaveBodyFile(path, ".bodyset", "Group Body\n", error)) << DRX::narrow(path);
        EXPECT_FALSE(error.empty());
    }
    // A folder where the file would go: the rename fails, nothing is left behind.
    std::filesystem::create_directories(mRoot / "Bodies" / "Test" / "Taken.bodyset");
    EXPECT_FALSE(appSaveBodyFile(L"Bodies.Test.Taken", ".bodyset", "Group Body\n", error));
    EXPECT_FALSE(std::filesystem::exists(mRoot / "Bodies" / "Test" / "Taken.bodyset.saving"));
}

// The editor's load keeps an entry's set in its list; the file still names it.
TEST_F(BodySetWriterTest, AComponentLoadedInTheEditorIsWrittenWithItsBodySet)
{
    // The flag is raised for the load alone and put back before the first assertion, which could
    // leave the test and let the editor mode leak into others.
    const bool wasEditor = GIsEditor;
    GIsEditor = true;
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    std::wstring error;
    const UBodyComponent* component = appLoadBodyComponent(L"Characters.Gear.StunPistol", error);
    GIsEditor = wasEditor;
    ASSERT_NE(component, nullptr) << DRX::narrow(error);
    ASSERT_EQ(component->Visualizations.size(), 2u);
    // The load has moved the set from the field into the list.
    EXPECT_EQ(component->Visualizations[0].BodySet, nullptr);
    EXPECT_EQ(component->Visualizations[0].BodySets.size(), 1u);
    // With the field null, the writer must take the set's name from the list, or the Visualization
    // line would differ from the file.
    EXPECT_EQ(appWriteBodyComponent(*component),
              Statements(ReadFile(std::filesystem::path(ARV_CONTENT_DIR) / "Characters/Gear/StunPistol.bodycomponent")));
}
