// Regression: placed actors had no property window, so a spawn point went
// to the content service with an empty spawn table and set name. Actor
// rows through the property window's model: each edit one undo step that
// marks the map changed, refusals changing nothing.
#include "tests/editor/EditorTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorMapGuard.h"
#include "platform/editor/UnEditableClass.h"
#include "platform/editor/UnPropertyWindow.h"
#include "platform/editor/UnTransaction.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPackage.h"
#include "ui/fonts/ARVCacheFont.h"
#include "world/ARVSpecActors.h"

#include <gtest/gtest.h>

namespace
{
    // Each test starts on a freshly loaded map and reaches the model's rows by path instead of by
    // index, so the order in which an actor lists its rows does not matter to the checks.
    class ActorPropertiesTest : public EditorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            EditorFixture::SetUp();
            // The header line alone, so the file places no actor and each spec actor in a test is
            // one the test spawned.
            WriteFile("Maps/Props.umap", "ARVMap 1\n");
            std::string error;
            ASSERT_TRUE(mEditor->LoadMap(L"Maps/Props", error)) << error;
            // Taken after the load, because the tests spawn into the level of the map just loaded.
            mLevel = GWorld->GetPersistentLevel();
        }
        // The row named aPath; the model's row count when there is none.
        static std::size_t RowOf(const FPropertyWindowModel& aModel, const wchar_t* aPath)
        {
            const auto& rows = aModel.GetRows();
            for (std::size_t index = 0; index < rows.size(); ++index)
                if (rows[index].Row.Path == aPath)
                    return index;
            return rows.size();
        }
        // The marker text keeps a missing row apart from a row with an empty value: an empty
        // SpawnTableName reads as an empty text, an unknown path as "<no row>".
        static FString Value(const FPropertyWindowModel& aModel, const wchar_t* aPath)
        {
            const std::size_t row = RowOf(aModel, aPath);
            return row < aModel.GetRows().size() ? aModel.GetRows()[row].Row.Read() : L"<no row>";
        }
        // A row counts as writable when it has a Write function. A path without a row gives false
        // too, so false alone does not tell a read-only row from an absent one.
        static bool Writable(const FPropertyWindowModel& aModel, const wchar_t* aPath)
        {
            const std::size_t row = RowOf(aModel, aPath);
            return row < aModel.GetRows().size() && static_cast<bool>(aModel.GetRows()[row].Row.Write);
        }
        // Makes no check of its own: for a path without a row, SetValue gets the row count as its
        // index, and the refusal has to come from the model.
        bool Set(FPropertyWindowModel& aModel, const wchar_t* aPath, const FString& aText, std::wstring& aError)
        {
            return aModel.SetValue(RowOf(aModel, aPath), aText, aError);
        }
    };
}

TEST_F(ActorPropertiesTest, ASpawnPointsFieldsAreEditedAsOneUndoStepEachAndMarkTheMap)
{
    auto* point = mLevel->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(10, 20, 30));
    ASSERT_NE(point, nullptr);
    point->SpawnSetName = L"Camp";
    // Cleared after the spawn and the direct assignment, so a dirty package further down can only
    // come from an edit through the model.
    mLevel->Package->SetDirtyFlag(false);
    FPropertyWindowModel model({});
    model.SetObject(point);
    EXPECT_EQ(Value(model, L"Name"), point->GetName());
    EXPECT_FALSE(Writable(model, L"Name"));
    EXPECT_FALSE(Writable(model, L"SpecId")) << "the service's id";
    EXPECT_EQ(Value(model, L"SpawnTableName"), L"") << "an empty field has its row";
    EXPECT_EQ(Value(model, L"SpawnSetName"), L"Camp");

    std::wstring error;
    ASSERT_TRUE(Set(model, L"SpawnTableName", L"Wolves", error)) << error;
    EXPECT_EQ(point->SpawnTableName, L"Wolves");
    EXPECT_EQ(point->SpawnSetName, L"Camp") << "what was not edited stays";
    EXPECT_EQ(point->Location, FVector(10, 20, 30));
    EXPECT_EQ(mEditor->Trans.GetUndoDescription(), L"Edit SpawnTableName");
    EXPECT_TRUE(mLevel->Package->IsDirty()) << "the map is changed";
    // A vector is one row, written as a whole in the map's text form, so the move is a single edit
    // and a single undo step.
    ASSERT_TRUE(Set(model, L"Location", L"(X=100,Y=200,Z=300)", error)) << error;
    EXPECT_EQ(point->Location, FVector(100, 200, 300));

    // Refused texts change nothing and leave no undo step.
    ASSERT_TRUE(Run(IDM_UNDO));
    // Two edits and one undo: the first edit's description is on top again, which shows that the
    // move had a step of its own and was not merged into it.
    EXPECT_EQ(mEditor->Trans.GetUndoDescription(), L"Edit SpawnTableName") << "one step a change";
    // The actor is looked up in the level again, because after an undo the live actor need not be
    // the object behind point. Actors pending kill are skipped, so exactly one spawn point must be
    // left.
    std::vector<AARVSpecSpawnPoint*> points;
    for (AActor* actor : mLevel->GetActors())
        if (auto* found = dynamic_cast<AARVSpecSpawnPoint*>(actor); found != nullptr && !found->IsPendingKill())
            points.push_back(found);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points.front()->Location, FVector(10, 20, 30)) << "the undo took the move back";
    EXPECT_EQ(points.front()->SpawnTableName, L"Wolves") << "and only the move";
}

TEST_F(ActorPropertiesTest, RefusedTextsChangeNothingAndLeaveNoUndoStep)
{
    auto* region = mLevel->SpawnActor<AARVSpecCircleRegion>(NAME_None, FVector(1, 2, 3));
    ASSERT_NE(region, nullptr);
    FPropertyWindowModel model({});
    model.SetObject(region);
    // Compared by description, so it does not matter whether an earlier step exists: a refused
    // edit must leave the top of the undo list as it was.
    const FString undoBefore = mEditor->Trans.GetUndoDescription();
    struct FCase
    {
        const wchar_t* Path;
        FString Text;
    };
    // Each text fails in its own way: no vector, no number, a name of 61 characters, and a class
    // that cannot be changed here.
    for (const FCase& row : {FCase{L"Location", L"north"}, FCase{L"DrawScale", L"big"},
                             FCase{L"RegionName", FString(61, L'r')}, FCase{L"Radius", L"wide"},
                             FCase{L"Class", L"Engine.Actor"}})
    {
        SCOPED_TRACE(appToUTF8(row.Path));
        // Declared inside the loop, so a message left by the case before cannot pass for this
        // one's.
        std::wstring error;
        EXPECT_FALSE(Set(model, row.Path, row.Text, error));
        EXPECT_FALSE(error.empty()) << "says why";
        EXPECT_EQ(mEditor->Trans.GetUndoDescription(), undoBefore);
    }
    EXPECT_EQ(region->Location, FVector(1, 2, 3));
    EXPECT_EQ(region->DrawScale, 1.0f);
    EXPECT_TRUE(region->RegionName.empty());
    std::wstring error;
    // The limit from both sides: 60 characters are taken here, while 61 were refused in the loop
    // above.
    EXPECT_TRUE(Set(model, L"RegionName", FString(60, L'r'), error)) << error;
    EXPECT_TRUE(Set(model, L"Radius", L"250", error)) << error;
    // The Radius row belongs to the actor's rows, but its value is kept in the region component,
    // so the edit is checked there.
    EXPECT_FLOAT_EQ(region->GetRegionComponent()->Radius, 250.0f);
}

TEST_F(ActorPropertiesTest, TheSpecFieldsOfARecordThisUserHasNotCheckedOutAreReadOnly)
{
    auto* point = mLevel->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector());
    // An id together with the cleared editable flag makes this a record of the service that the
    // user does not hold. Only the spec fields are locked by that; Location stays writable.
    point->setSpecId(42);
    point->SetEditable(false);
    FPropertyWindowModel model({});
    model.SetObject(point);
    EXPECT_EQ(Value(model, L"SpecId"), L"42");
    EXPECT_FALSE(Writable(model, L"SpawnTableName")) << "its save would not send it";
    EXPECT_FALSE(Writable(model, L"SpawnSetName"));
    EXPECT_TRUE(Writable(model, L"Location"));
    point->SetEditable(true);
    // The object is set again, so the check does not rest on rows made while the flag was still
    // off.
    model.SetObject(point);
    EXPECT_TRUE(Writable(model, L"SpawnTableName"));
}

// The question before an exit names the edited assets with a file of their
// own; an edited actor is saved with its map and is not one of them.
TEST_F(ActorPropertiesTest, AnEditedActorIsNoUnsavedAssetAndAnEditedFontIs)
{
    auto* point = mLevel->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(10, 20, 30));
    ASSERT_NE(point, nullptr);
    auto* factory = ConstructObject<UARVTrueTypeCacheFontFactory>(UARVTrueTypeCacheFontFactory::StaticClass());
    factory->Height = 12.0f;
    factory->USize = factory->VSize = 64;
    factory->TexturePages = 1;
    auto* font = static_cast<UARVCacheFont*>(
        factory->FactoryCreateNew(factory->SupportedClass, UPackage::FindOrCreate(L"QuestionFonts"), FName(L"Title"), 0));
    ASSERT_NE(font, nullptr);
    std::wstring error;
    FPropertyWindowModel model({});
    model.SetObject(point);
    ASSERT_TRUE(Set(model, L"SpawnTableName", L"Wolves", error)) << error;
    // The two checks belong together: the actor does count as modified, and still it is not
    // listed, because it has no file of its own.
    EXPECT_TRUE(IsObjectModified(*point));
    EXPECT_TRUE(GetUnsavedAssets().empty());
    model.SetObject(font);
    ASSERT_TRUE(Set(model, L"Height", L"20", error)) << error;
    ASSERT_EQ(GetUnsavedAssets(), std::vector<UObject*>{font});
    // The first argument says whether the map is to be named. The map comes before the assets, and
    // with false only the font is left in the question.
    EXPECT_EQ(FEditorMapGuard::SaveChangesQuestion(true, GetUnsavedAssets()),
              L"Save changes to Maps/Props and QuestionFonts.Title?");
    EXPECT_EQ(FEditorMapGuard::SaveChangesQuestion(false, GetUnsavedAssets()), L"Save changes to QuestionFonts.Title?");
    // Only the font is saved. The actor's edit is still unsaved at this point, so the empty list
    // shows once more that actors are kept out of it.
    ASSERT_TRUE(SaveEditedObject(*font, error)) << error;
    EXPECT_TRUE(GetUnsavedAssets().empty());
}
