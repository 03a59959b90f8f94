/*
 * Checks what the editor sets up at its start: its registered classes, the batch switches and map
 * word of the command line, the command states and the toolbar toggles. The tests share the
 * fixture's registry and engine, and most go through the registry, either asking for a command's
 * state or running it. Some also touch process-wide globals, the assert handler and the exit
 * request, which they put back themselves.
 */
#include "EditorTestSupport.h"

#include "editor/EditorClasses.h"
#include "editor/EditorCommandIds.h"
#include "editor/EditorMenus.h"
#include "editor/EditorStartup.h"
#include "platform/engine/UnCommandLine.h"

namespace
{
    using EditorStartupTest = EditorTest::EditorFixture;

    // At file scope because RecordCheck is installed as a plain function and can capture nothing.
    std::vector<std::string> GChecks;
    void RecordCheck(const char* aExpression, const char*, int)
    {
        GChecks.emplace_back(aExpression);
    }
}

TEST_F(EditorStartupTest, TheThirteenClassesExistOnceInTheirPackagesAfterTwoRegistrations)
{
    const FFailAssertHandler previous = GFailAssertHandler;
    // While this handler is in place a failed check is only noted, so both registrations run to
    // their end and the list can be judged afterwards. The previous handler returns before the
    // first expectation.
    GFailAssertHandler = &RecordCheck;
    GChecks.clear();
    PrepareEditorEngine(mRegistry);
    PrepareEditorEngine(mRegistry);
    GFailAssertHandler = previous;
    EXPECT_TRUE(GChecks.empty()) << "naming a class again makes nothing (a second class would fail its check)";

    // A class by its full path and the plain name of its parent, as it reads once the commandlets'
    // shared base has been skipped.
    struct Case
    {
        const wchar_t* path;
        const wchar_t* super;
    };
    const Case cases[] = {
        {L"UnrealEd.BodySlotSelector_CustomInputProxy", L"PropertyInputCombo"},
        {L"UnrealEd.GenericBrowserType_BodyComponent", L"GenericBrowserType"},
        {L"UnrealEd.GenericBrowserType_BodySet", L"GenericBrowserType"},
        {L"UnrealEd.GenericBrowserType_ComponentKismetData", L"GenericBrowserType"},
        {L"UnrealEd.GenericBrowserType_ARVPrebuild", L"GenericBrowserType"},
        {L"UnrealEd.MinimapUseActorZ_CustomInputProxy", L"PropertyInputNumeric"},
        {L"UnrealEd.MinimapViewSettings", L"Object"},
        {L"Editor.BodyComponentFactory", L"Factory"},
        {L"Editor.BodySetFactory", L"Factory"},
        {L"Editor.ComponentKismetDataFactory", L"Factory"},
        {L"Editor.ARVTrueTypeCacheFontFactory", L"TrueTypeFontFactory"},
        {L"Editor.BWExportCommandlet", L"Commandlet"},
        {L"Editor.CreateMapsCommandlet", L"Commandlet"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(appToUTF8(c.path));
        UClass* found = UClass::StaticFindClass(c.path);
        ASSERT_NE(found, nullptr);
        // The commandlets reach Commandlet through the editor's own base.
        UClass* super = found->GetSuperClass();
        // One step is enough: BWExportCommandlet, for example, goes from UEditorCommandlet to
        // Commandlet. For the other classes the direct parent is compared as it is.
        if (super == UEditorCommandlet::StaticClass())
            super = super->GetSuperClass();
        EXPECT_EQ(super->GetName(), c.super);
    }
    EXPECT_EQ(mRegistry.GetPackageList(L"UnrealEd").size() + mRegistry.GetPackageList(L"Editor").size(), 15u)
        << "seven and six classes, the two commandlets named twice";
}

TEST_F(EditorStartupTest, TheFirstBatchSwitchRunsAloneAndTheFourClosingOnesEndTheEditor)
{
    std::vector<std::wstring> ran;
    // Each known switch gets a run that only records its own name, so the list shows which ran,
    // how often and in what order. The name is copied into the lambda, while the list is shared by
    // reference and cleared for each case.
    for (const FBatchSwitch& batch : EditorBatchSwitches())
        mRegistry.RegisterBatchRun(batch.Name, [&ran, name = FString(batch.Name)](UUnrealEdEngine&) { ran.push_back(name); });
    struct Case
    {
        const wchar_t* line;
        const wchar_t* runs; // empty: none
        bool closes;
    };
    // The order of the words does not decide: CREATESHIPMAP wins over BUILDLIGHTING whether it
    // stands second or first. A slash works like a dash and case is ignored. In the last line
    // neither word counts, one being longer than the switch and the other lacking its dash.
    const Case cases[] = {
        {L"EDITOR -BWEXPORT -LOADPARTIALMAP", L"BWEXPORT", true},
        {L"EDITOR -LOADPARTIALMAP", L"LOADPARTIALMAP", false},
        {L"EDITOR -BUILDLIGHTING -CREATESHIPMAP", L"CREATESHIPMAP", true},
        {L"EDITOR /createshipmap -BUILDLIGHTING", L"CREATESHIPMAP", true},
        {L"EDITOR Maps/Sample -buildlighting", L"BUILDLIGHTING", true},
        {L"EDITOR -BUILDLIGHTINGS BUILDLIGHTING", L"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(appToUTF8(c.line));
        ran.clear();
        // Reset for each case, or a closing switch would leave the flag set for a following case
        // that expects the editor to stay open.
        GIsRequestingExit = false;
        const FBatchSwitch* acted = RunBatchSwitch(mRegistry, *mEditor, c.line);
        // No switch acted on is compared as an empty name, which is how the table writes "none".
        EXPECT_EQ(acted == nullptr ? FString() : FString(acted->Name), c.runs);
        EXPECT_EQ(ran, FString(c.runs).empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.runs});
        EXPECT_EQ(GIsRequestingExit, c.closes);
    }
    GIsRequestingExit = false;
}

TEST_F(EditorStartupTest, ABatchSwitchWithoutItsRunStillClosesAndTheMapWordMustNameAMap)
{
    // A registry with no runs registered: the switch is still recognised and returned, and the
    // exit is still requested.
    FEditorRegistry empty;
    GIsRequestingExit = false;
    ASSERT_NE(RunBatchSwitch(empty, *mEditor, L"EDITOR -SORTLAYERS"), nullptr);
    EXPECT_TRUE(GIsRequestingExit);
    GIsRequestingExit = false;

    WriteFile("Maps/Small.umap", "ARVMap 1\nBegin Actor Class=Engine.PlayerStart Name=Start\nEnd Actor\n");
    WriteFile("Maps/Small/Notes.txt", "not a map");
    // Caching comes after both files are written, so that the map can be found by its bare name.
    mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
    // Notes exists on disk but is a text file, and Missing exists nowhere. Neither may open
    // anything, which the still empty map name confirms.
    EXPECT_FALSE(OpenCommandLineMap(*mEditor, L"EDITOR Notes"));
    EXPECT_FALSE(OpenCommandLineMap(*mEditor, L"EDITOR Missing -SORTLAYERS"));
    EXPECT_TRUE(GWorld->MapName.empty());
    // The word needs neither folder, extension nor matching case: "small" opens Maps/Small, even
    // with a folder of the same name beside the map.
    EXPECT_TRUE(OpenCommandLineMap(*mEditor, L"EDITOR small"));
    EXPECT_EQ(GWorld->MapName, L"Maps/Small");
}

TEST_F(EditorStartupTest, AnIdWithoutAHandlerIsDisabledAndTheExecEntriesFollowTheirCommands)
{
    EXPECT_FALSE(mRegistry.Commands.GetState(IDM_BUILD_LIGHTING, *mEditor).Enabled);
    // Running a command that has no handler reports false, in line with its disabled state.
    EXPECT_FALSE(Run(IDM_BUILD_LIGHTING));
    EXPECT_FALSE(mRegistry.Commands.GetState(IDM_SPLIT_TERRAIN, *mEditor).Enabled) << "no MAP SPLIT_TO_10x10 yet";
    EXPECT_TRUE(mRegistry.Commands.GetState(IDM_WELD_ALL_TERRAIN, *mEditor).Enabled);
    EXPECT_TRUE(mRegistry.Commands.GetState(IDM_BUILD_THUMBNAILS, *mEditor).Enabled);
    EXPECT_FALSE(mRegistry.Commands.GetState(IDM_UNDO, *mEditor).Enabled) << "nothing to undo";

    // The Export submenu: the engine's two entries, then the game's two.
    std::vector<std::int32_t> exports;
    // Submenus are marked by begin and end entries in one flat list, so a flag tells inside from
    // outside. Entries of any submenu in the first menu are gathered, so the comparison also fails
    // if a second filled submenu is added there.
    bool inExport = false;
    for (const FMenuEntry& entry : EditorMainMenu().front().Entries)
    {
        if (entry.Kind == FMenuEntry::EKind::BeginSubmenu)
            inExport = true;
        else if (entry.Kind == FMenuEntry::EKind::EndSubmenu)
            inExport = false;
        else if (inExport)
            exports.push_back(entry.Id);
    }
    EXPECT_EQ(exports, (std::vector<std::int32_t>{IDM_EXPORT_ALL, IDM_EXPORT_SELECTED, IDM_EXPORT_COVER_NODES,
                                                   IDM_EXPORT_SPAWN_POINTS}));
}

TEST_F(EditorStartupTest, ToolbarTogglesFlipTheirFlagsAndRandomScaleMendsUnsetLimits)
{
    const auto pressed = [this](std::int32_t aId) { return mRegistry.Commands.GetState(aId, *mEditor).Checked; };
    // This button works the other way round from the two below: it is pressed while its flag is
    // clear, so setting the flag releases it.
    EXPECT_TRUE(pressed(IDM_MESH_FOLLOW_TERRAIN)) << "pressed while actors do not follow";
    EXPECT_FALSE(pressed(IDM_RANDOM_ROTATE));
    EXPECT_FALSE(pressed(IDM_RANDOM_SCALE));
    ASSERT_TRUE(Run(IDM_MESH_FOLLOW_TERRAIN));
    EXPECT_TRUE(mEditor->HasFlag(EDITORFLAG_FollowTerrain));
    EXPECT_FALSE(pressed(IDM_MESH_FOLLOW_TERRAIN));
    ASSERT_TRUE(Run(IDM_RANDOM_ROTATE));
    EXPECT_TRUE(pressed(IDM_RANDOM_ROTATE));

    // All limits 0 in a fresh editor: on, they become 1, so a placed actor keeps scale 1.
    ASSERT_TRUE(Run(IDM_RANDOM_SCALE));
    EXPECT_TRUE(mEditor->HasFlag(EDITORFLAG_RandomScale));
    for (const FFloatRange& axis : mEditor->RandomLimits.Scale)
        EXPECT_EQ(axis.Min, 1.0f);
    // Off again with set limits: they stay.
    for (FFloatRange& axis : mEditor->RandomLimits.Scale)
        axis = {0.5f, 2.0f};
    // Switching off must leave the limits alone. The maximum of 2 set just above would read 1 had
    // they been reset.
    ASSERT_TRUE(Run(IDM_RANDOM_SCALE));
    EXPECT_FALSE(mEditor->HasFlag(EDITORFLAG_RandomScale));
    EXPECT_EQ(mEditor->RandomLimits.Scale[2].Max, 2.0f);
    // A negative minimum of X resets all six at the next toggle.
    mEditor->RandomLimits.Scale[0].Min = -1.0f;
    // The third toggle switches the flag on again, which is when the limits are mended. All maxima
    // stood at 2, so finding 1 on each axis shows that the bad minimum on X reset the other axes
    // too.
    ASSERT_TRUE(Run(IDM_RANDOM_SCALE));
    for (const FFloatRange& axis : mEditor->RandomLimits.Scale)
        EXPECT_EQ(axis.Max, 1.0f);
}
