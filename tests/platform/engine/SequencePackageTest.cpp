/*
 * Checks how a dotted path such as Scripts.Abilities.Impact becomes a USequence through
 * appLoadSequence. Both tests write small package files into scratch content, ask for scripts by
 * path, and look at the returned pointer and the error text. The first test follows one good
 * package through loading, a second use and duplication. The second runs a table of paths that
 * must each give null with an exact message.
 */
#include "WorldTestSupport.h"

#include "platform/engine/UnSequence.h"
#include "platform/engine/UnSequencePackage.h"

namespace
{
    using SequencePackageTest = WorldTest::WorldFixture;

    // Impact and Field are nested in Main_Sequence, and their names form the last part of a path.
    // Impact carries one string variable, so a test can tell that its content was read too.
    constexpr const char* AbilityPackage =
        "ARVMap 1\n"
        "Begin Sequence Name=Main_Sequence\n"
        "  Begin Object Class=Engine.Sequence Name=Impact\n"
        "    Begin Object Class=Engine.SeqVar_String Name=Line\n"
        "      StrValue=\"struck\"\n"
        "    End Object\n"
        "  End Object\n"
        "  Begin Object Class=Engine.Sequence Name=Field\n"
        "  End Object\n"
        "End Sequence\n";
}

TEST_F(SequencePackageTest, AScriptIsTheNestedSequenceOfItsPackageFileLoadedOnceOnItsFirstUse)
{
    UseScratchContent();
    WriteFile("Scripts/Abilities.useq", AbilityPackage);
    std::string error;
    USequence* impact = appLoadSequence(L"Scripts.Abilities.Impact", &error);
    ASSERT_NE(impact, nullptr) << error;
    EXPECT_EQ(impact->ObjName, L"Impact");
    ASSERT_EQ(impact->FindSeqObjects<USeqVar_String>().size(), 1u);
    EXPECT_EQ(impact->FindSeqObjects<USeqVar_String>()[0]->StrValue, L"struck");
    // The sequence's name ignores case, as every engine name does; the
    // package is not read again.
    WriteFile("Scripts/Abilities.useq", "not a map");
    EXPECT_EQ(appLoadSequence(L"Scripts.Abilities.impact"), impact);
    // Field was not asked for before the file was overwritten, so finding it shows that the first
    // load kept the whole package, not just Impact.
    EXPECT_NE(appLoadSequence(L"Scripts.Abilities.Field"), nullptr);
    // Templates: copies play, the package's own sequences are never ticked.
    USequence* copy = impact->Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, impact);
    EXPECT_EQ(copy->FindSeqObjects<USeqVar_String>()[0]->StrValue, L"struck");
}

TEST_F(SequencePackageTest, PathsOutsideTheContentAndBadPackagesGiveNoScriptAndSayWhy)
{
    UseScratchContent();
    WriteFile("Scripts/Abilities.useq", AbilityPackage);
    WriteFile("Scripts/Actors.useq", "ARVMap 1\nBegin Actor Class=Engine.PlayerStart Name=Gate\nEnd Actor\n"
                                     "Begin Sequence Name=Main_Sequence\nEnd Sequence\n");
    WriteFile("Scripts/Broken.useq", "ARVMap 1\nBegin Sequence Name=Main_Sequence\n"
                                     "  Begin Object Class=Engine.NoSuchClass Name=X\n  End Object\nEnd Sequence\n");
    // A well-formed package beside the Scripts folder: "Scripts/../outside.Impact" would reach it
    // if the dots were followed, so null there does not come from a missing file.
    WriteFile("outside.useq", AbilityPackage);
    const struct
    {
        const wchar_t* path;
        const char* error; // empty: no package of that name, said nothing
    } cases[] = {
        {L"Scripts.Abilities.Nothing", "Scripts.Abilities.useq holds no script Nothing"},
        {L"Scripts.Abilities.Main_Sequence", "Scripts.Abilities.useq holds no script Main_Sequence"},
        {L"Scripts.Actors.Gate", "Scripts.Actors.useq:2: a level-script package holds scripts only"},
        {L"Scripts.Broken.X", "Scripts.Broken.useq:3: 'Engine.NoSuchClass' is not a class of level-script objects"},
        {L"Scripts.Missing.Impact", ""},
        {L"PersistentLevel.Doors", ""},
        {L"..outside.Impact", ""},
        {L"Scripts/../outside.Impact", ""},
        {L"Scripts.Abilities./etc", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(appToUTF8(c.path));
        // Starts non-empty, so the rows that expect "" prove the call cleared the string and did
        // not just leave it alone.
        std::string error = "unset";
        EXPECT_EQ(appLoadSequence(c.path, &error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}
