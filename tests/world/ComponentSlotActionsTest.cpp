// The level script's component-slot actions over body components read from
// their files: the slot data a pawn is dressed with (first visualization of
// its body set only, an exact pair once), the data written by input, the
// found and not-found outputs, and the attached items named by the
// attachment action.
#include "SequenceTestSupport.h"

#include "common/DRXString.h"
#include "player/AARVGamePawn.h"
#include "player/appearance/BodySet.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnTexture.h"
#include "world/SeqActions.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
    // Object path of the first body set that SetUp writes: the dots stand for folders, so it is
    // Characters/HumanMale/Test.bodyset under the content root.
    constexpr const wchar_t* Set = L"Characters.HumanMale.Test";

    // Gives each test a small content tree of its own in the temporary folder, holding the real
    // body mesh and two body sets, plus a pawn and a game sequence. The tests add their component
    // files with component(), put them on the pawn with dress(), link variables to an action and
    // fire it with run().
    class ComponentSlotActionsTest : public SequenceTest
    {
    protected:
        void SetUp() override
        {
            SequenceTest::SetUp();
            // The process id and the test's name keep the trees apart, so files with the same
            // name, such as Gun.bodycomponent, do not meet when tests run side by side.
            mRoot = fs::path(::testing::TempDir()) /
                    ("slots-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::create_directories(mRoot / "Characters" / "HumanMale");
            fs::copy_file(fs::path(ARV_CONTENT_DIR) / "Characters" / "HumanMale" / "Body.glb",
                          mRoot / "Characters" / "HumanMale" / "Body.glb", fs::copy_options::overwrite_existing);
            // Object paths resolve below mRoot from here on, so this must come before a body set
            // or component is loaded.
            FObjectPath::SetContentRoot(mRoot);
            // Both sets have the same content and differ only in name, so a visualization of Other
            // can be told from one of Test by its path alone. Body is the one group they declare,
            // which the material test relies on.
            for (const char* set : {"Test", "Other"})
                write(std::string(set) + ".bodyset", "RefMesh Characters.HumanMale.Body\nGroup Body\nParameter Diffuse\n"
                                                     "Atlas Diffuse 128 128\nSlot Head 0 0 0.5 0.5\n");
            mPawn = mLevel->SpawnActor<AARVGamePawn>();
            mGameSequence = CreateGameSequence(mLevel);
        }
        void TearDown() override
        {
            // The body sets and the content root are not members of the fixture and would carry
            // over into the next test, so both are reset here.
            appResetBodySets();
            FObjectPath::SetContentRoot({});
            SequenceTest::TearDown();
            std::error_code ignored;
            // The overload with an error code does not throw, so a folder that cannot be removed
            // does not fail the test.
            fs::remove_all(mRoot, ignored);
        }

        void write(const std::string& aName, const std::string& aText)
        {
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before a caller loads it.
            std::ofstream(mRoot / "Characters" / "HumanMale" / aName) << aText;
        }

        // Writes the component file and loads it back through its object path. A failed load is
        // recorded but does not stop the test, so callers check for null before they use the
        // result.
        UBodyComponent* component(const std::string& aName, const std::string& aText)
        {
            write(aName + ".bodycomponent", aText);
            std::wstring error;
            UBodyComponent* loaded = appLoadBodyComponent(L"Characters.HumanMale." + DRX::widen(aName), error);
            EXPECT_NE(loaded, nullptr) << DRX::narrow(error);
            return loaded;
        }

        // Dresses the pawn as the appearance does.
        void dress(const std::vector<UBodyComponent*>& aComponents)
        {
            std::wstring error;
            // A failed ASSERT in here returns from dress() only; the calling test goes on with an
            // undressed pawn.
            UBodySet* set = appLoadBodySet(Set, error);
            ASSERT_NE(set, nullptr) << DRX::narrow(error);
            // The build takes no arguments and works from what the pawn holds, so the set and its
            // components must be in place first.
            mPawn->SetBodySet(set, aComponents);
            mPawn->BuildComponentSlotData();
        }

        // Makes a variable of type T and links it to the action under aLink. Links are appended in
        // call order, so the first one made is VariableLinks[0].
        template <class T>
        T* variable(USequenceOp* aOp, const wchar_t* aLink)
        {
            auto* linked = Add<T>(mGameSequence);
            aOp->VariableLinks.push_back({aLink, {linked}});
            return linked;
        }

        // Fires one input, counted from 0, and ticks the sequences twice, so that callers can read
        // the linked variables and recorded outputs straight after the call.
        void run(USequenceOp* aOp, std::int32_t aInput)
        {
            mGameSequence->QueueImpulse(aOp, aInput);
            TickLevelSequences(0.1f);
            TickLevelSequences(0.1f);
        }

        fs::path mRoot;
        AARVGamePawn* mPawn = nullptr;
        USequence* mGameSequence = nullptr;
    };
}

TEST_F(ComponentSlotActionsTest, ThePawnsSlotDataComesFromTheFirstVisualizationOfItsBodySetOnly)
{
    // The first block belongs to the body set Other, so its Float=9 must not appear. The second is
    // the first for Test and supplies two equal Muzzle lines and one Kick. The third is for Test
    // again and comes too late, so its Late line is ignored.
    UBodyComponent* gun = component(
        "Gun", "Visualization Characters.HumanMale.Other 0\nSlotData Muzzle Hand Float=9\n"
               "Visualization Characters.HumanMale.Test 0\nSlotData Muzzle Hand Float=1 Name=Flash\n"
               "SlotData Muzzle Hand Float=1 Name=Flash\nSlotData Kick hand Input=2 Vector=(X=1,Y=2,Z=3)\n"
               "Visualization Characters.HumanMale.Test 0\nSlotData Late Hand Float=5\n");
    // The first block for Test has no slot data but still counts as the first, so the Late line in
    // the second block is skipped here too.
    UBodyComponent* plain = component("Plain", "Visualization Characters.HumanMale.Test 0\n"
                                               "Visualization Characters.HumanMale.Test 0\nSlotData Late Hand Float=5\n");
    ASSERT_TRUE(gun != nullptr && plain != nullptr);
    dress({gun, plain});
    // Dressing a second time with the same components must not file the data again; the Muzzle
    // count below would otherwise be 4.
    dress({gun, plain});
    ASSERT_EQ(mPawn->ComponentSlotData.size(), 1u) << "'Hand' and 'hand' are one slot";
    // The slot is looked up in upper case and the data names below in mixed case, since both keys
    // ignore case.
    const auto& hand = mPawn->ComponentSlotData.at(L"HAND");
    EXPECT_EQ(hand.count(L"Muzzle"), 2u) << "two data objects, each filed once; applying twice changes nothing";
    EXPECT_EQ(hand.count(L"kick"), 1u);
    EXPECT_EQ(hand.count(L"Late"), 0u) << "later visualizations of the body set are skipped";
    // Two entries share this key and find may return either; both hold 1, so the result does not
    // depend on which.
    EXPECT_EQ(hand.find(L"Muzzle")->second->FloatValue, 1.0f);
    EXPECT_EQ(hand.find(L"Kick")->second->InputNumber, 2);
    EXPECT_EQ(hand.find(L"Kick")->second->VectorValue, FVector(1, 2, 3));

    // Each line breaks one rule: no slot name, an input number out of range, a value given twice,
    // an unknown key, and a vector without Y and Z.
    for (const char* bad : {"SlotData Kick", "SlotData Kick Hand Input=256", "SlotData Kick Hand Float=1 Float=2",
                            "SlotData Kick Hand Colour=red", "SlotData Kick Hand Vector=(X=1)"})
    {
        SCOPED_TRACE(bad);
        write("Bad.bodycomponent", std::string("Visualization Characters.HumanMale.Test 0\n") + bad + "\n");
        std::wstring error;
        // Every pass rewrites the same file name, so what was loaded before is dropped ahead of
        // the next load.
        appResetBodySets();
        EXPECT_EQ(appLoadBodyComponent(L"Characters.HumanMale.Bad", error), nullptr);
        EXPECT_NE(error.find(L"line 2"), std::wstring::npos) << DRX::narrow(error);
    }
}

TEST_F(ComponentSlotActionsTest, SlotDataIsWrittenByInputAndTellsWhetherAnyWasFound)
{
    // The first datum answers input 1 only, the second any input.
    UBodyComponent* gun =
        component("Gun", "Visualization Characters.HumanMale.Test 0\n"
                         "SlotData Fire Hand Input=2 Float=2 String=second Name=Kick Name2=Two Vector=(X=2,Y=0,Z=0)\n"
                         "SlotData Fire Hand Float=1 String=any Name=Flash Name2=One Vector=(X=1,Y=0,Z=0)\n");
    ASSERT_NE(gun, nullptr);
    dress({gun});
    auto* action = Add<USeqAct_ComponentSlotData>(mGameSequence);
    // The action's inputs count from 0 but the file's Input counts from 1, so Input=2 answers the
    // impulse on input 1.
    action->InputLinkCount = 2;
    // Lower case here against Hand in the file: the action finds the slot without regard to case.
    action->SlotName = L"hand";
    action->DataName = L"Fire";
    // Linked first and therefore VariableLinks[0], which the last part of this test replaces.
    variable<USeqVar_Object>(action, L"Target")->ObjValue = mPawn;
    auto* number = variable<USeqVar_Float>(action, L"Float");
    auto* text = variable<USeqVar_String>(action, L"String");
    auto* name = variable<USeqVar_Name>(action, L"Name");
    auto* second = variable<USeqVar_Name>(action, L"Name2");
    auto* vector = variable<USeqVar_Vector>(action, L"Vector");
    // Records which of the two outputs fire: 0 when data was found, 1 when not.
    RecordOutputs(mGameSequence, action, 2);

    struct Case
    {
        std::int32_t input;
        float value;
        const wchar_t* text;
        const wchar_t* name2;
    };
    // Input 0: the input-2 datum is skipped, the any-input one written.
    // Input 1: the input-2 datum is written and ends the walk.
    for (const Case& test : {Case{0, 1.0f, L"any", L"One"}, Case{1, 2.0f, L"second", L"Two"}})
    {
        SCOPED_TRACE(test.input);
        // The recorder's list is shared and keeps growing, so each pass starts by emptying it.
        USeqAct_TestRecorder::Fired().clear();
        run(action, test.input);
        EXPECT_EQ(number->FloatValue, test.value);
        EXPECT_EQ(text->StrValue, test.text);
        EXPECT_EQ(second->NameValue, FName(test.name2));
        // Each datum's X equals its Float, so one expected value checks both.
        EXPECT_EQ(vector->VectValue.X, test.value);
        EXPECT_EQ(USeqAct_TestRecorder::Fired(), std::vector<std::int32_t>{0});
        EXPECT_NE(action->Flags & USeqAct_ComponentSlotData::FlagFound, 0u);
    }
    // The loop ended with input 1, so the name comes from the input-2 datum and has replaced the
    // Flash written by the pass before.
    EXPECT_EQ(name->NameValue, FName(L"Kick"));

    // Nothing under that name, or a target that is no game pawn: output 1.
    for (const wchar_t* data : {L"NoSuchData", L"Fire"})
    {
        USeqAct_TestRecorder::Fired().clear();
        // The first pass keeps the pawn as target and asks for a missing name; the second asks for
        // a name that exists but swaps the target. Each pass thus has a single reason to fail.
        action->DataName = data;
        if (FString(data) == L"Fire")
            action->VariableLinks[0].LinkedVariables[0] = Add<USeqVar_Object>(mGameSequence);
        run(action, 0);
        EXPECT_EQ(USeqAct_TestRecorder::Fired(), std::vector<std::int32_t>{1});
    }
}

TEST_F(ComponentSlotActionsTest, TheAttachmentActionNamesTheComponentsAttachedForItsItems)
{
    // Each line gives an item name and then the name of a component. Both items are called barrel
    // in different case, and the action asks for BARREL, so one name must find the mesh and the
    // particle system together.
    UBodyComponent* gun = component("Gun", "Visualization Characters.HumanMale.Test 0\n"
                                           "Attach Barrel BarrelMesh\nParticleItem barrel MuzzleFlash\n");
    ASSERT_NE(gun, nullptr);
    dress({gun});
    mPawn->Mesh = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass(), mPawn);
    mPawn->Mesh->Owner = mPawn;
    mPawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
    // The names given to these two components must equal those in the file, as that is what ties
    // an item to its attached component.
    auto* barrel = ConstructObject<UStaticMeshComponent>(UStaticMeshComponent::StaticClass(), mPawn,
                                                         FName(L"BarrelMesh"));
    auto* flash = ConstructObject<UParticleSystemComponent>(UParticleSystemComponent::StaticClass(), mPawn,
                                                            FName(L"MuzzleFlash"));
    // Both are attached under the same bone name, None, so the bone cannot tell them apart.
    mPawn->Mesh->AttachComponent(barrel, FName(L"None"));
    mPawn->Mesh->AttachComponent(flash, FName(L"None"));

    auto* action = Add<USeqAct_ComponentSlotAttachment>(mGameSequence);
    action->InputLinkCount = 2;
    action->AttachmentName = L"BARREL";
    variable<USeqVar_Object>(action, L"Target")->ObjValue = mPawn;
    auto* mesh = variable<USeqVar_Object>(action, L"Mesh");
    auto* particle = variable<USeqVar_Object>(action, L"Particle");
    // Input 1 runs first, while the variable is still null; after a run on input 0 this check
    // could not show that input 1 leaves it alone.
    run(action, 1);
    EXPECT_EQ(mesh->ObjValue, nullptr) << "only input 0 looks";
    run(action, 0);
    EXPECT_EQ(mesh->ObjValue, barrel);
    EXPECT_EQ(particle->ObjValue, flash);
}

// The attachment action had no "Material" output: a level script could not reach a character's materials.
TEST_F(ComponentSlotActionsTest, TheAttachmentActionNamesTheMeshsMaterialsMadeFromItsMaterialItems)
{
    UBodyComponent* skin = component("Skin", "Visualization Characters.HumanMale.Test 0\nMaterialItem Glow Body\n");
    ASSERT_NE(skin, nullptr);
    // Guards the two index accesses on the next line.
    ASSERT_EQ(skin->Visualizations[0].MaterialItems.size(), 1u);
    UMaterialInstanceConstant* source = skin->Visualizations[0].MaterialItems[0].Material;
    ASSERT_NE(source, nullptr);
    dress({skin});
    // The mesh's materials: one made from a child of the item's material,
    // one of another, and the item's material itself (not compared).
    auto* mesh = ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass());
    // Builds a chain of parents: made has the parent child, and child has the parent source. The
    // action has to follow two steps up from made to reach the item's material.
    auto* child = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass());
    child->SetParent(source);
    auto* made = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass());
    made->SetParent(child);
    auto* other = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass());
    // The order matters: other comes first, so simply taking the first material would fail, and
    // source comes last, so a match on the item's material itself would show up as a wrong result.
    for (UMaterialInstanceConstant* instance : {other, made, source})
    {
        FMeshMaterial entry;
        entry.Instance = instance;
        mesh->Materials.push_back(entry);
    }
    mPawn->Mesh = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass(), mPawn);
    mPawn->Mesh->Owner = mPawn;
    mPawn->Mesh->SkeletalMesh = mesh;

    auto* action = Add<USeqAct_ComponentSlotAttachment>(mGameSequence);
    // Differs in case from Glow in the file; the name must still match.
    action->AttachmentName = L"glow";
    variable<USeqVar_Object>(action, L"Target")->ObjValue = mPawn;
    auto* material = variable<USeqVar_Object>(action, L"Material");
    run(action, 0);
    // The output is the mesh's own instance, not the material of the item it was made from.
    EXPECT_EQ(material->ObjValue, made);

    // A material item must name a group of the body set.
    write("Bad.bodycomponent", "Visualization Characters.HumanMale.Test 0\nMaterialItem Glow NoSuchGroup\n");
    std::wstring error;
    // The body set declares only the group Body, so NoSuchGroup is refused and the whole component
    // fails to load instead of losing one item.
    EXPECT_EQ(appLoadBodyComponent(L"Characters.HumanMale.Bad", error), nullptr);
    EXPECT_NE(error.find(L"a material item names a group of the visualization's body set"), std::wstring::npos)
        << DRX::narrow(error);
}
