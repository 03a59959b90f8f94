/*
 * Selects actors in a scratch level, runs the context menu's commands on them and checks which
 * entries show, what the commands change and what undo and redo bring back. Entries are worked out
 * from facts gathered about the current selection, so a test changes the selection and then asks
 * again. Cover layouts are stored in the cooked categories under a key taken from the mesh actor,
 * which is why those tests need a registry set up first. The prebuild tests do without it and go
 * through actor text, files and the browser's selection instead.
 */
#include "EditorTestSupport.h"

#include "common/DRXString.h"
#include "cooked/LibCategoryRegistry.h"
#include "editor/EditorCommandIds.h"
#include "editor/EditorContextMenu.h"
#include "editor/EditorPrebuild.h"
#include "editor/WxContentBrowser.h"
#include "events/ARVEventManager.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnPlayerStart.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/ARVCoverNodeComponent.h"
#include "world/ARVPrebuild.h"
#include "world/ARVRegion.h"
#include "world/ARVSpecCoverNode.h"
#include "world/CoverPrefabs.h"

#include <algorithm>

namespace
{
    class EditorContextMenuTest : public EditorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            // The base class comes first, because the cache folder below lies in its scratch
            // folder.
            EditorFixture::SetUp();
            RegisterCoverClasses();
            LibCategoryRegistry::Initialize(DRX::widen((mScratch / "Cache").string()), &ARVEventManager::GetInstance());
            CreateCookedCategories({L"covernodes_local.pak"});
        }
        void TearDown() override
        {
            // The categories go while the base fixture, whose scratch folder holds their cache, is
            // still up.
            LibCategoryRegistry::GetInstance().clear();
            EditorFixture::TearDown();
        }

        // A mesh actor of the mesh aMesh whose cover cache holds layouts aNames.
        AStaticMeshActor* Mesh(const wchar_t* aMesh, std::vector<FString> aNames)
        {
            auto* actor = mLevel->SpawnActor<AStaticMeshActor>();
            actor->PostBeginPlay();
            // A mesh that already has this name is used again, so two actors made with the same
            // name share one mesh object.
            UObject* found = UObject::StaticFindObject(UStaticMesh::StaticClass(), nullptr, FName(aMesh));
            actor->StaticMeshComponent->StaticMesh =
                found != nullptr ? static_cast<UStaticMesh*>(found)
                                 : ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), nullptr, FName(aMesh));
            if (!aNames.empty())
            {
                // Each layout gets a single node; a test that needs more rewrites the stored set.
                // The key is taken from the actor only after its mesh has been assigned above.
                CoverPrefabSet set;
                for (const FString& name : aNames)
                    set.CoverNodePrefabs.push_back({name, {{0, 0, 0, 1, 0, 1, 1}}});
                EXPECT_TRUE(storeCoverPrefabs(set, getCoverPrefabKey(*actor)));
            }
            return actor;
        }

        // Gives the ids of the entries that can be chosen and skips the other kinds. The list is
        // flat, so the prefab submenu's entries are found in it as well.
        std::vector<std::int32_t> Shown()
        {
            std::vector<std::int32_t> ids;
            for (const FMenuEntry& entry : BuildContextMenu(GatherSelectionFacts(*mEditor)))
                if (entry.Kind == FMenuEntry::EKind::Item)
                    ids.push_back(entry.Id);
            return ids;
        }
        // Builds the menu anew on each call, so the answer follows the selection and the actors as
        // they are now, with no refresh needed after a command.
        bool IsShown(std::int32_t aId) { return std::ranges::count(Shown(), aId) > 0; }
    };

    // The game's added entries.
    constexpr std::int32_t Added[] = {IDM_CREATE_PREBUILD, IDM_ADD_PREBUILD, IDM_SELECT_PLACEBENCH,
                                      IDM_CONVERT_TO_SKY_DOME, IDM_ADD_COVER_NODE_TO_MESH, IDM_REMOVE_COVER_NODE_FROM_MESH,
                                      IDM_DELETE_COVER_NODE_FROM_MESH, IDM_REATTACH_COVER_NODES,
                                      IDM_ADD_COVER_NODE_TO_PREFAB_INSTANCE, IDM_COVER_PREFAB_FIRST};
}

TEST_F(EditorContextMenuTest, WithNothingSelectedNoAddedEntryShows)
{
    for (std::int32_t id : Added)
        EXPECT_FALSE(IsShown(id)) << id;
    // A region is enough for the general entries, while adding a cover node needs a static mesh.
    Select({mLevel->SpawnActor<AARVRegion>()});
    EXPECT_TRUE(IsShown(IDM_SELECT_PLACEBENCH));
    EXPECT_TRUE(IsShown(IDM_CREATE_PREBUILD));
    EXPECT_FALSE(IsShown(IDM_ADD_COVER_NODE_TO_MESH)) << "the last actor is no static mesh";
}

// The submenu used to list the layouts the selected meshes share by name,
// and entry n applied layout n of that filtered list, where entry n stands
// for prefab n of each mesh's cache entry: its labels now are the first
// mesh's prefab names in prefab order, and entry n applies prefab n.
TEST_F(EditorContextMenuTest, ThePrefabSubmenuListsTheFirstMeshsPrefabsAndEntryNAppliesPrefabN)
{
    AStaticMeshActor* first = Mesh(L"Rock01", {L"north", L"east", L"south"});
    AStaticMeshActor* second = Mesh(L"Wall02", {L"east", L"west", L"up"});
    AStaticMeshActor* bare = Mesh(L"Crate03", {});
    // Prefab n of each mesh gets n + 1 nodes, so what was applied shows.
    for (AStaticMeshActor* mesh : {first, second})
    {
        CoverPrefabSet set;
        // set is a copy of the cached layouts, so the changed nodes count only once
        // storeCoverPrefabs has written them back under the same key.
        ASSERT_TRUE(findCoverPrefabs(getCoverPrefabKey(*mesh), set));
        for (std::size_t n = 0; n < set.CoverNodePrefabs.size(); ++n)
            set.CoverNodePrefabs[n].Nodes.resize(n + 1, set.CoverNodePrefabs[n].Nodes.front());
        ASSERT_TRUE(storeCoverPrefabs(set, getCoverPrefabKey(*mesh)));
    }
    Select({bare, first, second});
    EXPECT_EQ(GatherSelectionFacts(*mEditor).CoverPrefabNames, (std::vector<FString>{L"north", L"east", L"south"}))
        << "a mesh without prefabs is passed over";
    // Three names give the ids first + 0 to first + 2, so the id after them must be absent.
    ASSERT_TRUE(IsShown(IDM_COVER_PREFAB_FIRST + 2));
    EXPECT_FALSE(IsShown(IDM_COVER_PREFAB_FIRST + 3));

    // 20016 applies prefab 2 to every selected mesh, and to nothing else.
    auto* node = mLevel->SpawnActor<AARVSpecCoverNode>();
    // The cover node actor and the mesh without prefabs stand among the others on purpose: both
    // have to be passed over without stopping the command.
    Select({first, node, second, bare});
    ASSERT_TRUE(Run(IDM_COVER_PREFAB_FIRST + 2));
    // Prefab 2 was given 2 + 1 = 3 nodes, so the count tells which prefab was applied.
    EXPECT_EQ(first->CoverNodeComponents.size(), 3u);
    EXPECT_EQ(second->CoverNodeComponents.size(), 3u);
    EXPECT_TRUE(bare->CoverNodeComponents.empty());
    // An empty selection changes nothing; the engine's entry point applies
    // to one actor.
    Selection().DeselectAll();
    // Had prefab 0 still been applied to the first mesh, its count would have dropped from 3 to 1.
    mEditor->ApplyCoverNodePrefabToSelection(0);
    EXPECT_EQ(first->CoverNodeComponents.size(), 3u);
    mEditor->ApplyCoverNodePrefab(*second, 1);
    // Applying a prefab replaces the nodes that are there: prefab 1 has 2 nodes, and adding them
    // to the earlier 3 would have given 5.
    EXPECT_EQ(second->CoverNodeComponents.size(), 2u);
}

TEST_F(EditorContextMenuTest, CoverNodeEntriesFollowWhatTheMeshCarries)
{
    AStaticMeshActor* mesh = Mesh(L"Rock01", {});
    FString error;
    // Gives the mesh one cover node from map text, without a prefab and without loading a map.
    ASSERT_TRUE(mesh->ImportProperty(L"CoverNode", L"(X=0,Y=100,Z=0,Yaw=0,Width=2,Height=1,Quality=1)", error));
    Select({mesh});
    for (std::int32_t id : {IDM_ADD_COVER_NODE_TO_MESH, IDM_REMOVE_COVER_NODE_FROM_MESH, IDM_DELETE_COVER_NODE_FROM_MESH})
        EXPECT_TRUE(IsShown(id)) << id;
    EXPECT_FALSE(IsShown(IDM_REATTACH_COVER_NODES));

    // Removing is not deleting: the node leaves the mesh, but its name is kept in
    // DetachedCoverNodeNames, and that is what the reattach entry depends on.
    ASSERT_TRUE(Run(IDM_REMOVE_COVER_NODE_FROM_MESH));
    ASSERT_EQ(mesh->DetachedCoverNodeNames.size(), 1u);
    // Nothing is selected anew here, so the entries are checked against the selection just as the
    // command left it.
    EXPECT_TRUE(IsShown(IDM_ADD_COVER_NODE_TO_MESH));
    EXPECT_TRUE(IsShown(IDM_REATTACH_COVER_NODES));
    EXPECT_FALSE(IsShown(IDM_REMOVE_COVER_NODE_FROM_MESH));
    // The detached names are part of the map.
    const std::string text = WriteMapText(ExportLevel(*mLevel, FVector()));
    EXPECT_NE(text.find("DetachedCoverNode=" + appToUTF8(mesh->DetachedCoverNodeNames.front())), std::string::npos);

    ASSERT_TRUE(Run(IDM_REATTACH_COVER_NODES));
    EXPECT_EQ(mesh->CoverNodeComponents.size(), 1u);
    EXPECT_TRUE(mesh->DetachedCoverNodeNames.empty());
    // The detached node was an actor of its own; once it is a component again, no such actor may
    // remain selected.
    EXPECT_TRUE(Selection().GetSelectedOf<AARVSpecCoverNode>().empty());
}

namespace
{
    using EditorPrebuildTest = EditorTest::EditorFixture;

    // Makes the prebuild in memory from map text, with no file behind it. The package Camps and
    // the given name are what the error messages are built from, as in "Camps.Sky.prebuild:2".
    UARVPrebuild* Prebuild(const std::string& aText, const wchar_t* aName = L"Test")
    {
        auto* prebuild = ConstructObject<UARVPrebuild>(UARVPrebuild::StaticClass(), UPackage::FindOrCreate(L"Camps"),
                                                       FName(aName));
        prebuild->Data = appFromUTF8(aText);
        return prebuild;
    }
}

TEST_F(EditorPrebuildTest, AddPrebuildCentresTheGroupOnTheClickedPoint)
{
    const std::string group = "ARVMap 1\n"
                              "Begin Actor Class=Engine.PlayerStart Name=West\n  Location=(X=0,Y=0,Z=0)\nEnd Actor\n"
                              "Begin Actor Class=Engine.PlayerStart Name=East\n  Location=(X=200,Y=0,Z=0)\nEnd Actor\n";
    // The names are taken in the level already: the level names the placed ones.
    mLevel->SpawnActor<APlayerStart>(FName(L"West"));
    std::string error;
    // The group's middle lies at X = 100, between 0 and 200. Moving it to 1000 shifts both actors
    // by 900, which gives 900 and 1100, and the distance between them stays 200.
    ASSERT_EQ(AddPrebuild(*mEditor, *Prebuild(group), FVector(1000, 1000, 0), error), 2u) << error;
    // The placed actors become the selection, in the order of the text. That is how they are
    // found, since their names may differ from those in the text.
    const std::vector<AActor*> placed = Selection().GetSelectedOf<AActor>();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->Location, FVector(900, 1000, 0));
    EXPECT_EQ(placed[1]->Location, FVector(1100, 1000, 0));

    FString undoError;
    // One undo takes back the whole group, not just the actor placed last.
    ASSERT_TRUE(mEditor->Trans.Undo(&Selection(), undoError));
    EXPECT_EQ(mLevel->GetActors().size(), 2u) << "the world info and the first West";
}

TEST_F(EditorPrebuildTest, APrebuildIsRefusedByFileAndLineAndAnEmptyOnePlacesNothing)
{
    std::string error;
    // A result of 0 alone does not mean a refusal: an empty prebuild also places nothing, and only
    // the error text tells the two apart.
    EXPECT_EQ(AddPrebuild(*mEditor, *Prebuild("ARVMap 1\n"), FVector(5, 5, 5), error), 0u);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(Selection().Num(), 0u);

    EXPECT_EQ(AddPrebuild(*mEditor, *Prebuild("ARVMap 1\nBegin Actor Class=Engine.WorldInfo\nEnd Actor\n", L"Sky"), {},
                          error),
              0u);
    EXPECT_EQ(error, "Camps.Sky.prebuild:2: a prebuild holds no world info");
    EXPECT_EQ(AddPrebuild(*mEditor,
                          *Prebuild("ARVMap 1\nBegin Actor Class=Engine.PlayerStart\n  Colour=1\nEnd Actor\n", L"Bad"), {},
                          error),
              0u);
    // Searching backwards from position 0 can match only at the start, so this checks the file and
    // line and leaves the rest of the wording open.
    EXPECT_EQ(error.rfind("Camps.Bad.prebuild:3: ", 0), 0u) << error;
    // The one actor left is the world info. The player start had already begun when its third line
    // was refused, so a half-read actor must not stay either.
    EXPECT_EQ(mLevel->GetActors().size(), 1u) << "nothing of a refused prebuild stays";
}

TEST_F(EditorPrebuildTest, APrebuildIsSavedAsItsFileAndPlacedAgain)
{
    auto* start = mLevel->SpawnActor<APlayerStart>(FName(L"Start"), FVector(10, 20, 30));
    // These are the answers the commands get when they ask for a package, group and name. The
    // first run has nothing selected and must end with a message and no prebuild.
    mUI.Package = L"Camps";
    mUI.Group = L"Small";
    mUI.Name = L"Fire";
    ASSERT_TRUE(Run(IDM_CREATE_PREBUILD));
    ASSERT_EQ(mUI.Messages, std::vector<FString>{L"No actors selected, prebuild not created"});

    // The world info is selected too, yet a prebuild that holds one is refused on placing, so the
    // saved text has to leave it out for the steps below to work.
    Select({start, static_cast<AActor*>(mLevel->GetWorldInfo())});
    ASSERT_TRUE(Run(IDM_CREATE_PREBUILD));
    // Still the one message from the first run: a successful save adds none.
    ASSERT_EQ(mUI.Messages.size(), 1u) << appToUTF8(mUI.Messages.back());
    const std::filesystem::path file = mScratch / "Camps" / "Small" / "Fire.prebuild";
    ASSERT_TRUE(std::filesystem::exists(file));

    // A later run finds it in the content, the browser lists it framed in
    // white, and it is placed again.
    UObject::CollectGarbage();
    // Files are found by their dotted path, package, group and name, which is also the form
    // LoadPrebuild takes.
    const std::vector<FString> found = FindPrebuildFiles();
    ASSERT_EQ(found, std::vector<FString>{L"Camps.Small.Fire"});
    std::string error;
    UARVPrebuild* loaded = LoadPrebuild(found.front(), error);
    ASSERT_NE(loaded, nullptr) << error;
    const std::vector<FBrowserEntry> listed = ListBrowserAssets(MakeBrowserTypes(mRegistry));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().Object, loaded);
    // The bitwise and of the four channels is 255 only when each of them is 255; a single 254
    // would already make it 254.
    EXPECT_EQ(listed.front().BorderColor.R & listed.front().BorderColor.G & listed.front().BorderColor.B &
                  listed.front().BorderColor.A,
              255);
    // The command takes its prebuild from the browser's selection, while the point comes from the
    // click.
    mEditor->BrowserSelection = {loaded};
    EXPECT_EQ(GatherSelectionFacts(*mEditor).Prebuild, loaded);
    ASSERT_TRUE(Run(IDM_ADD_PREBUILD, FVector(500, 0, 0)));
    const std::vector<APlayerStart*> starts = Selection().GetSelectedOf<APlayerStart>();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts.front(), start);
    // A single actor is its own middle, so it lands exactly on the clicked point and its saved
    // location (10, 20, 30) plays no part.
    EXPECT_EQ(starts.front()->Location, FVector(500, 0, 0));
}

namespace
{
    // The values of one cover node, copied out of its component, so that two states can be
    // compared even when undo and redo have put other objects in place. The comparison is exact,
    // floats included.
    struct FCoverPlace
    {
        FVector Translation;
        FRotator Rotation;
        FVector Scale3D;
        bool bAbsolute = false;
        float Width = 0.0f;
        std::uint8_t Height = 0;
        bool operator==(const FCoverPlace&) const = default;
    };

    // Keeps the order of the mesh's components, so two results are equal only if the nodes also
    // come in the same order. The cast is unchecked and relies on the array holding nothing but
    // cover node components.
    std::vector<FCoverPlace> CoverPlaces(const AStaticMeshActor& aMesh)
    {
        std::vector<FCoverPlace> places;
        for (const UPrimitiveComponent* part : aMesh.CoverNodeComponents)
        {
            const auto& cover = *static_cast<const UARVCoverNodeComponent*>(part);
            // One flag stands for three: it is true only if translation, rotation and scale are
            // all absolute, so losing any of them on redo shows up as a difference.
            places.push_back({cover.Translation, cover.Rotation, cover.Scale3D,
                              cover.bAbsoluteTranslation && cover.bAbsoluteRotation && cover.bAbsoluteScale,
                              cover.CoverWidth, cover.CoverHeight});
        }
        return places;
    }
}

// A prefab's nodes are placed in the world's terms, which the mesh's map
// properties did not keep: redo (and a save read back) put them relative to
// the mesh, one mesh location away from where the prefab put them.
TEST_F(EditorContextMenuTest, APrefabsApplicationIsOneUndoStepThatUndoTakesBackWholeAndRedoMakesAgain)
{
    AStaticMeshActor* mesh = Mesh(L"Rock01", {L"north"});
    CoverPrefabSet set;
    ASSERT_TRUE(findCoverPrefabs(getCoverPrefabKey(*mesh), set));
    // The two nodes differ in every value, so a node that is lost, doubled or swapped changes the
    // comparison.
    set.CoverNodePrefabs[0].Nodes = {{100, 0, 0, 2, 0, 1, 1}, {0, 50, 10, 3, 1.5f, 2, 0}};
    ASSERT_TRUE(storeCoverPrefabs(set, getCoverPrefabKey(*mesh)));
    AStaticMeshActor* other = Mesh(L"Wall02", {});
    FString error;
    ASSERT_TRUE(other->ImportProperty(L"CoverNode", L"(X=0,Y=100,Z=0,Yaw=0,Width=2,Height=1,Quality=1)", error));
    // Moved away from the origin and given a quarter turn, because for an unturned mesh at the
    // origin, places relative to the mesh and places in the world would be the same numbers.
    mesh->Location = FVector(1000, 2000, 30);
    mesh->Rotation = FRotator{0, 16384, 0};
    const FString name = mesh->GetName();
    // Finds the mesh by its name, because undo may put another object in its place and the pointer
    // mesh is not to be used after that. The name was copied beforehand for this reason.
    const auto live = [&]() -> AStaticMeshActor* {
        for (AActor* actor : mLevel->GetActors())
            if (!actor->IsPendingKill() && actor->GetName() == name)
                return static_cast<AStaticMeshActor*>(actor);
        return nullptr;
    };
    // Taken before the command, to show that undoing and redoing one mesh's step does not touch
    // the nodes of another.
    const std::vector<FCoverPlace> otherCovers = CoverPlaces(*other);

    Select({mesh});
    ASSERT_TRUE(Run(IDM_COVER_PREFAB_FIRST));
    const std::vector<FCoverPlace> applied = CoverPlaces(*mesh);
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_TRUE(applied[0].bAbsolute);
    EXPECT_EQ(mEditor->Trans.GetUndoDescription(), L"LoadCoverNodeFromPrefab");

    ASSERT_TRUE(Run(IDM_UNDO));
    ASSERT_NE(live(), nullptr);
    EXPECT_TRUE(live()->CoverNodeComponents.empty()) << "the prefab's nodes are gone";
    EXPECT_EQ(live()->Location, FVector(1000, 2000, 30));
    // The spawns and imports above were made outside the undo list, so after one undo nothing may
    // be left to take back.
    EXPECT_FALSE(mEditor->Trans.CanUndo()) << "one step";

    ASSERT_TRUE(Run(IDM_REDO));
    ASSERT_NE(live(), nullptr);
    EXPECT_EQ(CoverPlaces(*live()), applied) << "where the prefab put them";
    EXPECT_EQ(CoverPlaces(*other), otherCovers) << "the other mesh is left alone";
    EXPECT_TRUE(mUI.Messages.empty());
}
