// Every level-script class the program registers, as a map names it: each
// class's own properties read from the map text and written back the same.
#include "SequenceTestSupport.h"

#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/SeqEvents.h"
#include "world/sound/ARVAudioDevice.h"

#include <set>

namespace
{
    // Class, then the lines of its own properties with values other than
    // their defaults, as the map writes them.
    struct FClassRow
    {
        const wchar_t* ClassPath;
        // Compared as whole strings with the exported "key=value" text. Number format, quotes and
        // escapes must therefore be written exactly as the export writes them, and the lines must
        // stand in export order. An empty list still tests that the class can be named, created
        // and exported.
        std::vector<const char*> Lines;
    };

    // Built once, on the first call, and returned by reference. A newly registered class that a
    // map can name needs a row here, or the check at the end of the test fails.
    const std::vector<FClassRow>& Rows()
    {
        static const std::vector<FClassRow> rows = {
            {L"Engine.SequenceObject", {}},
            {L"Engine.Sequence", {"ObjName=\"Prefab\"", "Enabled=False", "Timed=True"}},
            {L"Engine.SequenceOp", {"InputLinks=2", "Output=\"Out\""}},
            {L"Engine.SequenceAction", {"InputLinks=3", "Output=\"Done\"", "DisabledOutput=0"}},
            {L"Engine.SeqAct_Latent", {"VarLink=\"Target\""}},
            {L"Engine.SequenceEvent", {"Enabled=False", "PlayerOnly=True", "MaxTriggerCount=3", "ReTriggerDelay=0.5"}},
            {L"Engine.SeqEvent_Console", {"ConsoleEventName=gotoLogin"}},
            {L"Engine.SeqEvent_LevelLoaded", {"MaxTriggerCount=2"}},
            {L"Engine.SequenceVariable", {"VarName=\"Plain\""}},
            {L"Engine.SeqVar_Object", {"VarName=\"Who\"", "ObjValue=Rock"}},
            {L"Engine.SeqVar_ObjectList", {"Object=Rock", "Object=None"}},
            {L"Engine.SeqVar_Float", {"FloatValue=2.5"}},
            {L"Engine.SeqVar_Int", {"IntValue=-7"}},
            {L"Engine.SeqVar_Bool", {"bValue=True"}},
            {L"Engine.SeqVar_String", {"StrValue=\"a \\\"quoted\\\" text\""}},
            {L"Engine.SeqVar_Name", {"NameValue=Salute"}},
            {L"Engine.SeqVar_Vector", {"VectValue=(X=1,Y=-2,Z=3.5)"}},
            {L"Engine.SeqEvent_ActionBegin", {"MaxTriggerCount=0"}},
            {L"Engine.SeqEvent_ActionEnd", {}},
            {L"Engine.SeqEvent_ActionInterrupt", {}},
            {L"Engine.SeqEvent_ActionFailed", {}},
            {L"Engine.SeqEvent_EffectInit", {}},
            {L"Engine.SeqEvent_EffectRemoved", {}},
            {L"Engine.SeqEvent_EffectPulse", {"Index=6"}},
            {L"Engine.SeqEvent_Item", {"Index=3"}},
            {L"Engine.SeqEvent_EntitySpawn", {}},
            {L"Engine.SeqEvent_EntityDeath", {}},
            {L"Engine.SeqEvent_EntityAlert", {}},
            {L"Engine.SeqEvent_EntityMakeDead", {}},
            {L"Engine.SeqEvent_CombatStateChanged", {}},
            {L"Engine.SeqEvent_HealthMonitor", {}},
            {L"Engine.SeqEvent_EntityMission", {"Index=4"}},
            {L"Engine.SeqEvent_EntityEnemyCombat", {"Index=2"}},
            {L"Engine.SeqEvent_StanceChange", {"Index=5"}},
            {L"Engine.SeqEvent_Designer", {"Index=1"}},
            {L"Engine.SeqEvent_Arcway", {"Index=13"}},
            {L"Engine.SeqEvent_DialogOpen", {}},
            {L"Engine.SeqEvent_DialogClose", {}},
            {L"Engine.SeqEvent_DialogScreenOpen", {"Index=17"}},
            {L"Engine.SeqEvent_DialogScreenClose", {"Index=9"}},
            {L"Engine.SeqEvent_RegionTeleport", {"Index=1"}},
            {L"Engine.SeqEvent_TimeofDay", {}},
            {L"Engine.SeqAct_GetTimeofDay", {}},
            {L"Engine.SeqCond_GetServerType", {}},
            {L"Engine.SeqAct_SetVariable", {"VariableName=\"Charge\""}},
            {L"Engine.SeqAct_GetVariable", {"VariableName=\"Charge\""}},
            {L"Engine.SeqAct_GetAmmoType",
             {"AmmoNames=\"Ballistic\"", "AmmoNames=\"Energy\"", "AmmoNames=\"Plasma\"", "AmmoNames=\"Sonic\"",
              "AmmoNames=\"Acid\"", "AmmoNames=\"Frost\"", "TestAmmoType=4"}},
            {L"Engine.SeqAct_AimAtGround", {"Duration=1.5"}},
            {L"Engine.SeqAct_ShowLogOnScreen", {}},
            {L"Engine.SeqAct_SetCameraTarget", {"BlendTime=0.75"}},
            {L"Engine.SeqAct_ComponentSlotData", {"SlotName=\"Weapon\"", "DataName=\"Muzzle\""}},
            {L"Engine.SeqAct_ComponentSlotAttachment", {"AttachmentName=\"Blade\""}},
            {L"Engine.SeqAct_PlayOneShot",
             {"NodeName=Scripted", "Priority=3", "bSearchTree=True", "AnimName=attack", "bKeepBlends=True"}},
            {L"Engine.SeqAct_PlayBIE", {"BeginAnimName=jump", "IdleAnimName=idle", "EndAnimName=attack"}},
            {L"Engine.SeqAct_PlayRecoil",
             {"StartValueOverride=0.5", "EndBlendTimeOverride=0.25",
              "Blend=(NodeName=ScriptBlend,bSearchTree=True,StartValue=1,EndValue=0,StartBlendTime=0.15,"
              "EndBlendTime=0.25,OverrideFlags=0)",
              "ControlName=Recoil", "bControlFlag=True"}},
            {L"Engine.SeqAct_CrossFadeMusicTracks", {"Track=(FadeInTime=2,FadeInVolumeLevel=0.8,TheSoundEventName=\"Game/Music/World\")"}},
            {L"Engine.ARVSeqAct_PauseSound", {"Categories=\"music\"", "Categories=\"\"", "Categories=\"ambient\""}},
            {L"Engine.ARVSeqAct_DSPEffect",
             {"Kind=2", "DefaultVolume=0.5", "DefaultFrequency=22050", "DefaultPan=-0.25", "DefaultPriority=7",
              "Parameters=(Index=0,Value=800)", "Parameters=(Index=14,Value=0.5)"}},
            {L"Engine.ARVSeqAct_ApplyDSP", {"VarLink=\"Category\""}},
            {L"Engine.SeqAct_SpawnEmitter", {"Template=Particles.Effects.Spark"}},
            {L"Engine.SeqAct_CallNative", {"FunctionName=PlayNamedAnim", "NodeName=Controller", "Arguments=wave,False,False"}},
            {L"Engine.SeqAct_RadialImpulse", {"Radius=300", "Strength=900"}},
            {L"Engine.SeqAct_Interp",
             {"InputLinks=4", "Output=\"Completed\"", "Output=\"Reversed\"", "Output=\"Burst\"", "Length=3",
              "PlayRate=0.5", "Track=(Group=\"Portal\",Class=Engine.InterpTrackFloatProperty,Name=DrawScale)",
              "Track=(Group=\"Ring\",Class=Engine.InterpTrackSound,ContinueSoundOnMatineeEnd=True)",
              "Track=(Group=\"Ring\",Class=Engine.InterpTrackEvent)",
              "Track=(Group=\"Ring\",Class=Engine.ARVInterpTrackSoundCategory,Category=\"music\")",
              "Key=(Track=0,Time=0,Value=0.01)", "Key=(Track=0,Time=1.5,Value=1)",
              "Key=(Track=1,Time=0,Value=\"Game/Ring/Open\")", "Key=(Track=2,Time=0.25,Value=\"Burst\")",
              "Key=(Track=3,Time=0,Value=1)", "Key=(Track=3,Time=2,Value=0.5)"}},
            {L"Engine.SeqAct_PlaySound",
             {"SoundEventName=\"Game/Ring/Open\"", "KeyOffNames=\"Hold\"", "UpdateParameters=(Name=\"Level\",Value=0.5)",
              "UpdateParameters=(Name=\"Speed\",Value=2)"}},
        };
        return rows;
    }

    // Wraps one row into the smallest map that can hold it: a single sequence with a single
    // object. The actor named Rock is there for every row because some properties refer to it by
    // name, such as ObjValue=Rock.
    std::string MapWith(const FClassRow& aRow)
    {
        std::string text = "ARVMap 1\nBegin Actor Class=Engine.StaticMeshActor Name=Rock\nEnd Actor\n"
                           "Begin Sequence Name=Main_Sequence\n  Begin Object Class=" +
                           appToUTF8(aRow.ClassPath) + " Name=Tested\n";
        for (const char* line : aRow.Lines)
            text += std::string("    ") + line + "\n";
        return text + "  End Object\nEnd Sequence\n";
    }
}

// Adds nothing to its base. It gives these tests a suite name of their own and takes the level
// from SequenceTest.
class LevelScriptClassesTest : public SequenceTest
{
};

// Level-script classes without their map properties were refused by the map reader or lost their values on saving.
TEST_F(LevelScriptClassesTest, EveryRegisteredClassReadsItsPropertiesFromTheMapTextAndWritesThemBackTheSame)
{
    // Classes are found by the path in the map text, so both groups must be registered before the
    // first row is parsed. The loop at the end also walks this registry.
    RegisterSequenceClasses();
    ARVAudioDevice::RegisterClasses();
    // Helper classes that exist for tests and need no row. They are sequence objects like the
    // others, so the final loop would otherwise report them.
    const std::set<const UClass*> testOnly{USeqAct_TestRecorder::StaticClass(), USeqAct_TestEndless::StaticClass()};
    // Collects the paths as the rows run, for the comparison with the registry after the loop. As
    // a set it holds a path once, so its count is either 0 or 1.
    std::set<FString> tabled;
    for (const FClassRow& row : Rows())
    {
        SCOPED_TRACE(appToUTF8(row.ClassPath));
        tabled.insert(row.ClassPath);
        const std::string text = MapWith(row);
        FMapData data;
        std::string error;
        ASSERT_TRUE(ParseMapText(text, "Classes.umap", data, error)) << error;
        // Actors come before sequences, because a property such as ObjValue=Rock names an actor
        // that must already be in the level. A failed ASSERT leaves the whole test, so the
        // remaining rows do not run on a half-filled level.
        ASSERT_TRUE(SpawnMapActors(*mLevel, data, FVector(), "Classes.umap", error)) << error;
        ASSERT_TRUE(SpawnMapSequences(*mLevel, data, "Classes.umap", error)) << error;

        const FMapData saved = ExportLevel(*mLevel, FVector());
        // Exactly one sequence with one object shows both that this row was exported and that
        // nothing of the previous row is left in the level.
        ASSERT_EQ(saved.Sequences.size(), 1u);
        ASSERT_EQ(saved.Sequences[0].Objects.size(), 1u);
        const FMapSequenceObject& object = saved.Sequences[0].Objects[0];
        EXPECT_EQ(object.ClassPath, row.ClassPath);
        std::vector<std::string> written;
        for (const auto& [key, value] : object.Properties)
            written.push_back(appToUTF8(key) + "=" + appToUTF8(value));
        // The place in the written list where the next search starts. Moving it past each match
        // checks the order and makes repeated keys count separately. For SeqVar_ObjectList,
        // Object=Rock is found first, and Object=None must then come after it. Further properties
        // in between are allowed.
        std::size_t at = 0;
        for (const char* line : row.Lines)
        {
            const auto found = std::find(written.begin() + static_cast<std::ptrdiff_t>(at), written.end(), line);
            EXPECT_NE(found, written.end()) << "not written back, or out of order: " << line;
            // After a miss the position stays where it was, so the following lines are still
            // looked for and one lost property does not hide the state of the rest.
            if (found != written.end())
                at = static_cast<std::size_t>(found - written.begin()) + 1;
        }

        // What it writes reads back to the same text.
        const std::string first = WriteMapText(saved);
        FMapData again;
        ASSERT_TRUE(ParseMapText(first, "Saved.umap", again, error)) << error;
        // Walks a copy of the list, because destroying an actor changes the level's own list
        // during the loop. The world info belongs to the level itself and stays. Without this step
        // the second spawn would add another Rock beside the first, and the export would no longer
        // match.
        for (AActor* actor : std::vector<AActor*>(mLevel->GetActors()))
        {
            if (actor != static_cast<AActor*>(mLevel->GetWorldInfo()))
                mLevel->DestroyActor(actor);
        }
        ASSERT_TRUE(SpawnMapActors(*mLevel, again, FVector(), "Saved.umap", error)) << error;
        ASSERT_TRUE(SpawnMapSequences(*mLevel, again, "Saved.umap", error)) << error;
        // The text written from the map that was read back must equal the text it was read from. A
        // value that changes a little on each save, such as a rounded float or an escape added
        // twice, fails here even if the first export looked right.
        EXPECT_EQ(WriteMapText(ExportLevel(*mLevel, FVector())), first);
        // Clears the level again for the next row, whose own map brings its own Rock.
        for (AActor* actor : std::vector<AActor*>(mLevel->GetActors()))
        {
            if (actor != static_cast<AActor*>(mLevel->GetWorldInfo()))
                mLevel->DestroyActor(actor);
        }
        // The sequence is not among the actors, so it is released separately. Otherwise the next
        // row could find more than its one sequence in the export.
        ReleaseGameSequence(mLevel);
    }

    // Every class a map can name is in the table.
    for (const UClass* registered : UClass::GetRegisteredClasses())
    {
        // Abstract classes are passed over because no object of them can be created, so a map
        // cannot hold one.
        if (registered->IsChildOf(USequenceObject::StaticClass()) && !registered->HasAnyClassFlags(CLASS_Abstract) &&
            testOnly.count(registered) == 0)
        {
            // The failure message gives the path of the class, which is the text that its new row
            // has to start with.
            EXPECT_EQ(tabled.count(registered->GetPathName()), 1u) << "no row for " << appToUTF8(registered->GetPathName());
        }
    }
}
