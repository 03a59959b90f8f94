/*
 * Checks that a level script written in a map's text is read, built, run, saved, replaced and
 * refused as it should be. Most tests write the ScriptedMap text into a scratch content folder,
 * load it through LoadMapIntoWorld and then examine the sequence that GetGameSequence returns for
 * the level. Text first becomes an FMapData through ParseMapText; SpawnMapActors and then
 * SpawnMapSequences turn that into objects, and ExportLevel with WriteMapText goes the other way.
 * The order matters because a script names actors, which have to exist before it is built. The
 * last test calls these stages one by one, to show which of them refuses a given text.
 */
#include "WorldTestSupport.h"

#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnPlayerStart.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnWorldInfo.h"

namespace
{
    using MapSequenceTest = WorldTest::WorldFixture;

    // A console event that drives an action, with a nested script holding
    // every kind of variable.
    constexpr const char* ScriptedMap =
        "ARVMap 1\n"
        "Begin Actor Class=Engine.PlayerStart Name=Gate\n"
        "End Actor\n"
        "Begin Sequence Name=Main_Sequence\n"
        "  Begin Object Class=Engine.SeqEvent_Console Name=Login\n"
        "    ConsoleEventName=gotoLogin\n"
        "    MaxTriggerCount=0\n"
        "    Output=\"Out\"\n"
        "    Link=(Output=0,Op=Show,Input=0)\n"
        "  End Object\n"
        "  Begin Object Class=Engine.SequenceAction Name=Show\n"
        "    Output=\"Out\"\n"
        "    Output=\"Never\"\n"
        "    DisabledOutput=1\n"
        "    VarLink=\"Target\"\n"
        "    Var=(Link=0,Var=Where)\n"
        "  End Object\n"
        "  Begin Object Class=Engine.SeqVar_Object Name=Where\n"
        "    ObjValue=Gate\n"
        "  End Object\n"
        "  Begin Object Class=Engine.Sequence Name=Intro\n"
        "    Timed=True\n"
        "    Begin Object Class=Engine.SeqVar_String Name=Line\n"
        "      VarName=\"Greeting\"\n"
        "      StrValue=\"Say \\\"hi\\\", then \\\\ go\"\n"
        "    End Object\n"
        "    Begin Object Class=Engine.SeqVar_Vector Name=Spot\n"
        "      VectValue=(X=300,Y=100,Z=200)\n"
        "    End Object\n"
        "    Begin Object Class=Engine.SeqVar_Float Name=F\n      FloatValue=0.25\n    End Object\n"
        "    Begin Object Class=Engine.SeqVar_Int Name=I\n      IntValue=-7\n    End Object\n"
        "    Begin Object Class=Engine.SeqVar_Bool Name=B\n      bValue=True\n    End Object\n"
        "    Begin Object Class=Engine.SeqVar_Name Name=N\n      NameValue=Hills\n    End Object\n"
        "    Begin Object Class=Engine.SeqVar_ObjectList Name=L\n      Object=Gate\n      Object=None\n    End Object\n"
        "  End Object\n"
        "End Sequence\n";

    // Gives the level's text with no offset applied, so two levels can be compared as strings and
    // a difference in anything exported shows in the failure message.
    std::string LevelText(const ULevel& aLevel)
    {
        return WriteMapText(ExportLevel(aLevel, FVector()));
    }
}

TEST_F(MapSequenceTest, AMapsScriptLoadsAsItsLevelsMainSequenceAndRuns)
{
    UseScratchContent();
    // The file path carries the extension, while the load below names the same map without it,
    // relative to the content folder.
    WriteFile("Maps/Scripted.umap", ScriptedMap);
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Scripted", error)) << error;
    ULevel* level = mWorld->GetPersistentLevel();
    USequence* main = GetGameSequence(level);
    ASSERT_NE(main, nullptr);
    const auto consoles = main->FindSeqObjects<USeqEvent_Console>();
    ASSERT_EQ(consoles.size(), 1u);
    EXPECT_EQ(consoles[0]->ConsoleEventName, FName(L"gotoLogin"));
    // Zero means no limit, which is what lets the event fire twice further down.
    EXPECT_EQ(consoles[0]->MaxTriggerCount, 0);
    // With false passed, the result holds Where alone; the object list L nested in Intro is not
    // part of it.
    const auto objects = main->FindSeqObjects<USeqVar_Object>(false);
    ASSERT_EQ(objects.size(), 1u);
    // The text says only ObjValue=Gate. The name is resolved to the spawned actor while the script
    // is built, so the variable holds the very PlayerStart of this world.
    EXPECT_EQ(objects[0]->ObjValue, APlayerStart::FindPlayerStart(*mWorld));

    // The nested script is a level object: a level sequence found by name.
    auto* intro = static_cast<USequence*>(UObject::StaticFindObject(USequence::StaticClass(), level, FName(L"Intro")));
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->bTimed);
    // Outer and parent differ for a nested sequence: Intro was found with the level as its outer,
    // yet its parent is the main sequence. Code that looks for it by name has to search the level.
    EXPECT_EQ(intro->ParentSequence, main);
    const auto strings = intro->FindSeqObjects<USeqVar_String>();
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0]->StrValue, L"Say \"hi\", then \\ go");
    EXPECT_EQ(strings[0]->VarName, L"Greeting");
    const auto vectors = intro->FindSeqObjects<USeqVar_Vector>();
    ASSERT_EQ(vectors.size(), 1u);
    // The three components differ, so a mix-up of their order would show here.
    EXPECT_EQ(vectors[0]->VectValue, (FVector{300.0f, 100.0f, 200.0f}));

    // Fired twice (no trigger limit), the event drives the action each time.
    auto* show = static_cast<USequenceOp*>(UObject::StaticFindObject(USequenceAction::StaticClass(), main, FName(L"Show")));
    // An op, unlike a nested sequence, has its sequence as outer, so Show is looked up in main and
    // not in the level.
    ASSERT_NE(show, nullptr);
    // DisabledOutput counts from zero: Out is output 0 and Never is output 1, so DisabledOutput=1
    // switches off Never and leaves Out working.
    EXPECT_TRUE(show->OutputLinks[1].bDisabled);
    // The lower-case label finds the link named Target, so labels are matched without regard to
    // case.
    EXPECT_EQ(show->GetLinkedVariables(USeqVar_Object::StaticClass(), L"target").size(), 1u);
    EXPECT_EQ(show->GetLinkedVariables<USeqVar_Object>(L"Target"), objects);
    // This goes one step further than GetLinkedVariables: it follows the variable Where to the
    // object it holds, and leaves that object out when it is not of the class asked for.
    EXPECT_EQ(show->GetLinkedObjects<AActor>(L"Target"), std::vector<AActor*>{APlayerStart::FindPlayerStart(*mWorld)});
    EXPECT_TRUE(show->GetLinkedObjects<AWorldInfo>(L"Target").empty()) << "the start is no world info";
    EXPECT_TRUE(show->GetLinkedObjects<AActor>(L"Other").empty());
    AActor* worldInfo = level->GetWorldInfo();
    EXPECT_TRUE(consoles[0]->CheckActivate(worldInfo, worldInfo));
    EXPECT_TRUE(consoles[0]->CheckActivate(worldInfo, worldInfo));
    // Firing the event only leaves ops waiting. They run in the tick below, after which nothing
    // may remain active.
    EXPECT_TRUE(main->HasActiveOps());
    TickLevelSequences(0.1f);
    EXPECT_FALSE(main->HasActiveOps());
}

TEST_F(MapSequenceTest, AScriptSavedAndLoadedAgainIsTheSameScript)
{
    // The root is kept because saving takes a full file path, whereas loading takes a name
    // relative to this folder.
    const std::filesystem::path root = UseScratchContent();
    WriteFile("Maps/Scripted.umap", ScriptedMap);
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Scripted", error)) << error;
    const std::string before = LevelText(*mWorld->GetPersistentLevel());
    // Guards the comparisons below: had the export left the script out, both texts would lack it
    // and still be equal.
    EXPECT_NE(before.find("Begin Object Class=Engine.SeqVar_String Name=Line"), std::string::npos) << before;

    ASSERT_TRUE(SaveWorldToMap(*mWorld, (root / "Maps" / "Saved.umap").string(), error)) << error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Saved", error)) << error;
    EXPECT_EQ(LevelText(*mWorld->GetPersistentLevel()), before);
    // The parsed text writes back to itself.
    FMapData data;
    // The text comes from memory; "s.umap" only serves as the name to put in front of an error.
    ASSERT_TRUE(ParseMapText(before, "s.umap", data, error)) << error;
    EXPECT_EQ(WriteMapText(data), before);
}

TEST_F(MapSequenceTest, TheNextMapReplacesTheLastMapsScript)
{
    UseScratchContent();
    WriteFile("Maps/Scripted.umap", ScriptedMap);
    // The header line alone is a valid map, one with neither actors nor a script.
    WriteFile("Maps/Plain.umap", "ARVMap 1\n");
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Scripted", error)) << error;
    USequence* first = GetGameSequence(mWorld->GetPersistentLevel());
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Plain", error)) << error;
    // A map without a script leaves null here, not an empty sequence and not the script of the map
    // before.
    EXPECT_EQ(GetGameSequence(mWorld->GetPersistentLevel()), nullptr);
    // Loading the scripted map again makes its objects under the same names.
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Scripted", error)) << error;
    USequence* again = GetGameSequence(mWorld->GetPersistentLevel());
    ASSERT_NE(again, nullptr);
    // The pointer first is used only as an address here; nothing reads through it once its map has
    // been replaced.
    EXPECT_NE(again, first);
    // One event and not two: nothing of the earlier load has been carried into the new script.
    EXPECT_EQ(again->FindSeqObjects<USeqEvent_Console>().size(), 1u);
}

// A nested script the game had taken out of the level's script (its shared reference deleted at the map's unload) kept its name: the map's script was not made again.
TEST_F(MapSequenceTest, ANestedScriptTakenOutOfTheLevelsScriptGivesItsNameUpToo)
{
    UseScratchContent();
    WriteFile("Maps/Scripted.umap", ScriptedMap);
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Scripted", error)) << error;
    USequence* main = GetGameSequence(mWorld->GetPersistentLevel());
    ASSERT_NE(main, nullptr);
    const auto nested = main->FindSeqObjects<USequence>();
    ASSERT_EQ(nested.size(), 1u);
    // Afterwards main no longer leads to Intro, but Intro still has the level as its outer and so
    // still holds its name there. A clean-up that only walked down from main would miss it, and
    // the next load could not make a sequence called Intro.
    main->RemoveObject(nested[0]);
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Scripted", error)) << error;
    USequence* again = GetGameSequence(mWorld->GetPersistentLevel());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FindSeqObjects<USequence>().size(), 1u);
}

TEST_F(MapSequenceTest, AStreamingLevelHasItsOwnScript)
{
    UseScratchContent();
    // The main map has no script of its own and only names the streaming package, so a script
    // found below can come from Town alone.
    WriteFile("Maps/Main.umap", "ARVMap 1\nBegin StreamingLevel\n  Package=Maps/Town\nEnd StreamingLevel\n");
    WriteFile("Maps/Town.umap", ScriptedMap);
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Main", error)) << error;
    ASSERT_EQ(mWorld->StreamingLevels.size(), 1u);
    ULevel* town = mWorld->StreamingLevels[0]->LoadedLevel;
    ASSERT_NE(town, nullptr);
    USequence* script = GetGameSequence(town);
    ASSERT_NE(script, nullptr);
    // Scripts belong to their level: the one in Town must not appear as the persistent level's.
    EXPECT_EQ(GetGameSequence(mWorld->GetPersistentLevel()), nullptr);
    // Its object value names the streaming level's own actor.
    const auto objects = script->FindSeqObjects<USeqVar_Object>(false);
    ASSERT_EQ(objects.size(), 1u);
    // Has to stop the test on null, since the next line reads through the value.
    ASSERT_NE(objects[0]->ObjValue, nullptr);
    EXPECT_EQ(objects[0]->ObjValue->GetOuter(), town);
    // Unloaded with the world, the script is no longer rooted.
    mWorld->CleanupWorld();
    EXPECT_EQ(GetGameSequence(town), nullptr);
}

TEST_F(MapSequenceTest, BadScriptsAreRefusedWithTheirFileLineAndReason)
{
    struct Case
    {
        // A whole map in the reader's cases. In the build cases it is only what follows head,
        // which ends inside the still open object A.
        const char* text;
        const char* error;
    };
    // Refused by the reader.
    const Case parseCases[] = {
        {"ARVMap 1\nBegin Sequence Name=Other\nEnd Sequence\n",
         "m.umap:2: a map's own level script is named Main_Sequence, not 'Other'"},
        {"ARVMap 1\nBegin Sequence Name=Main_Sequence\nEnd Sequence\nBegin Sequence Name=Main_Sequence\nEnd Sequence\n",
         "m.umap:4: a second Main_Sequence"},
        {"ARVMap 1\nBegin Object Class=Engine.SequenceAction Name=A\nEnd Object\n", "m.umap:2: unknown block \"Object\""},
        {"ARVMap 1\nBegin Sequence Name=Main_Sequence\n  Begin Object Class=Engine.SequenceAction\n",
         "m.umap:3: level-script object without Name"},
        {"ARVMap 1\nBegin Sequence Name=Main_Sequence\n  Begin Object Name=A\n", "m.umap:3: level-script object without Class"},
        {"ARVMap 1\nBegin Sequence Name=Main_Sequence\n  Begin Object Class=Engine.SequenceAction Name=A\n  End Object\n"
         "  Begin Object Class=Engine.SequenceAction Name=a\n",
         "m.umap:5: level-script object name 'a' given twice in its sequence"},
        {"ARVMap 1\nBegin Sequence Name=Main_Sequence\n  Begin Object Class=Engine.SequenceAction Name=A\nEnd Sequence\n",
         "m.umap:4: \"End Sequence\" does not close the block begun at line 3"},
        {"ARVMap 1\nBegin Sequence Name=Main_Sequence\n  Begin Object Class=Engine.SequenceAction Name=A\n",
         "m.umap:3: the file ends inside a block"},
        {"ARVMap 1\nBegin Actor Class=Engine.PlayerStart\nBegin Sequence Name=Main_Sequence\n",
         "m.umap:3: \"Begin Sequence\" inside another block"},
        {"ARVMap 1\nBegin Sequence Name=Main_Sequence\n  words\n", "m.umap:3: not a \"Key=Value\" line"},
    };
    for (const Case& c : parseCases)
    {
        SCOPED_TRACE(c.text);
        FMapData data;
        std::string error;
        EXPECT_FALSE(ParseMapText(c.text, "m.umap", data, error));
        EXPECT_EQ(error, c.error);
    }

    // Read, but refused when the script is made; the level keeps no script.
    const std::string head = "ARVMap 1\nBegin Actor Class=Engine.PlayerStart Name=Gate\nEnd Actor\n"
                             "Begin Sequence Name=Main_Sequence\n  Begin Object Class=Engine.SequenceAction Name=A\n";
    const Case buildCases[] = {
        {"    Colour=Red\n", "m.umap:6: unknown property 'Colour' of Engine.SequenceAction"},
        {"    Link=(Output=0,Op=A,Input=0)\n", "m.umap:6: bad value '(Output=0,Op=A,Input=0)' of 'Link'"},
        {"    Output=\"Out\"\n    Link=(Output=0,Op=Nobody,Input=0)\n",
         "m.umap:7: 'Nobody' of 'Link' is not an op of this sequence"},
        {"    Output=\"Out\"\n    Link=(Output=0,Op=A,Input=3)\n", "m.umap:5: 'A' links to input 3 of 'A', which has 1"},
        {"    VarLink=\"Target\"\n    Var=(Link=0,Var=A)\n", "m.umap:7: 'A' of 'Var' is not a variable of this sequence"},
        {"  End Object\n  Begin Object Class=Engine.SeqVar_Object Name=O\n    ObjValue=Elsewhere\n",
         "m.umap:8: 'Elsewhere' of 'ObjValue' is neither an actor of this level nor an object of its sequence"},
        {"  End Object\n  Begin Object Class=Engine.PlayerStart Name=P\n",
         "m.umap:7: 'Engine.PlayerStart' is not a class of level-script objects"},
        {"  End Object\n  Begin Object Class=Engine.SequenceAction Name=P\n    Begin Object Class=Engine.SequenceAction "
         "Name=Q\n    End Object\n",
         "m.umap:7: objects inside 'P', which is not a sequence"},
        {"  End Object\n  Begin Object Class=Engine.Sequence Name=Gate\n",
         "m.umap:7: level-script object 'Gate' could not be made (its name is taken in the level)"},
        {"  End Object\n  Begin Object Class=Engine.SeqVar_String Name=S\n    StrValue=\"open\n",
         "m.umap:8: bad value '\"open' of 'StrValue'"},
    };
    for (const Case& c : buildCases)
    {
        SCOPED_TRACE(c.text);
        std::string text = head + c.text;
        // Close what the case left open.
        FMapData data;
        std::string error;
        bool parsed = false;
        // The tails close one or two open objects and then the sequence; the first one that parses
        // is taken.
        for (const char* tail : {"  End Object\nEnd Sequence\n", "    End Object\n  End Object\nEnd Sequence\n"})
            if ((parsed = ParseMapText(text + tail, "m.umap", data, error)))
                break;
        // The reader has to accept these texts, as the refusal under test belongs to the building
        // stage.
        ASSERT_TRUE(parsed) << error;
        ULevel* level = mWorld->GetPersistentLevel();
        // The same persistent level serves each case, so the previous case's Gate has to go before
        // another actor of that name is spawned.
        mWorld->CleanupWorld();
        // Actors come first: the ObjValue case searches them, and the Gate case needs the name to
        // be taken already.
        ASSERT_TRUE(SpawnMapActors(*level, data, FVector(), "m.umap", error)) << error;
        EXPECT_FALSE(SpawnMapSequences(*level, data, "m.umap", error));
        EXPECT_EQ(error, c.error);
        // A refusal halfway must not leave a partly built script on the level, even though object
        // A itself was valid in most cases.
        EXPECT_EQ(GetGameSequence(level), nullptr);
    }
}
