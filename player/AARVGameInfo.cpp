/*
 * Gives pawns that have no server an entity and a look. At the start of play BecomeClientBeing
 * ties a client-only entity to the pawn; in the play-in-editor world ReadAppearance then fetches a
 * body set and components from the configuration and Dress hands them to the being. Both Destroyed
 * steps undo the tie through ReleaseClientBeing. In the edited world there is no being to dress,
 * so DressForEditor composes a mesh directly from the same kind of section.
 */
#include "player/AARVGameInfo.h"

#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnActorComponent.h"
#include "player/appearance/AppearanceJobs.h"
#include "player/appearance/CompositorError.h"

#include <set>
#include <string>

FString AARVOfflineGamePawn::ConfigFile()
{
    return GEditorIni;
}

GameBeing* AARVOfflineGamePawn::BecomeClientBeing(AARVGamePawn& aPawn)
{
    GameEntityManager& manager = GameEntityManager::GetInstance();
    const EntityTypeID type = manager.typeIdOfName("ARVBeing");
    GameBeing* being = nullptr;
    if (type != INVALID_ENTITY_TYPE_ID)
        being = GameBeing::find(manager.createClientEntity(type, aPawn.Location, aPawn.Rotation, aPawn.Physics));
    if (being == nullptr)
    {
        // With the id at 0, ReleaseClientBeing skips its entity removal when it runs for this
        // pawn.
        aPawn.EntityID = 0;
        if (ULevel* level = aPawn.GetLevel())
            level->DestroyActor(&aPawn, true, true);
        return nullptr;
    }
    being->setPawn(&aPawn);
    return being;
}

bool AARVOfflineGamePawn::ReadAppearance(const wchar_t* aSection, FString& aBodySet,
                                         std::set<std::wstring>& aComponents)
{
    const std::string section = appToUTF8(aSection);
    // Without a GConfig the test stops early and counts as a missing key.
    const bool haveBodySet = GConfig != nullptr && GConfig->GetString(aSection, L"BodySet", aBodySet, ConfigFile());
    checkMsg(haveBodySet,
             ("GConfig->GetString( TEXT(\"" + section + "\"), TEXT(\"BodySet\"), bodySet, GEditorIni )").c_str());
    if (!haveBodySet)
        return false;
    const std::vector<FString> componentList = GConfig->GetArray(aSection, L"Components", ConfigFile());
    checkMsg(!componentList.empty(),
             ("GConfig->GetArray( TEXT(\"" + section + "\"), TEXT(\"Components\"), componentList, GEditorIni )").c_str());
    // aBodySet is already filled at this point, so a caller must go by the result and not by the
    // text it gets back.
    if (componentList.empty())
        return false;
    // The set also sorts: a list of B, A, B arrives as A, B, so the order in the configuration
    // carries no meaning.
    aComponents = std::set<std::wstring>(componentList.begin(), componentList.end());
    return true;
}

void AARVOfflineGamePawn::Dress(GameBeing& aBeing, const FString& aBodySet, const std::set<std::wstring>& aComponents)
{
    const FLinearColor black{0.0f, 0.0f, 0.0f, 1.0f};
    aBeing.setTint(AppearanceTint{black, black, black});
    aBeing.setAppearance(aBodySet, aComponents);
}

void AARVOfflineGamePawn::ReleaseClientBeing(AARVGamePawn& aPawn)
{
    aPawn.TargetPawn = nullptr;
    aPawn.WatchedPawn = nullptr;
    // Id 0 means the pawn never got an entity, and Instance may give null when there is no manager
    // to ask.
    if (aPawn.EntityID != 0)
        if (GameEntityManager* manager = GameEntityManager::Instance())
            manager->destroyClientEntity(aPawn.EntityID);
}

void AARVOfflineGamePawn::PostBeginPlay()
{
    Super::PostBeginPlay();
    GameBeing* being = BecomeClientBeing(*this);
    // A null being means the level was already told to destroy this pawn, so nothing after this
    // point may use it.
    if (being == nullptr || !GIsPlayInEditorWorld)
        return;

    // Created goes out before control, and both before the appearance is read, so a missing key
    // still leaves the being announced as the player's.
    Event_Player_Created created;
    created.mEntity = being;
    ARVEventManager::GetInstance().EmitImmediate(&created);
    Event_Player_EntityControl control;
    control.mEntity = being;
    ARVEventManager::GetInstance().EmitImmediate(&control);

    FString bodySet;
    std::set<std::wstring> components;
    if (!ReadAppearance(L"ARVGame.OfflinePlayer", bodySet, components))
        return;
    // This must stay a named local: it lives until the function ends, so the name, tints and
    // appearance set below all fall within it.
    const GameEntityBase::AppearanceTransaction transaction(*being);
    being->setBeingName(OfflineName);
    Dress(*being, bodySet, components);
}

void AARVOfflineGamePawn::Destroyed()
{
    // Needs the pawn's EntityID, hence it runs ahead of the base class's teardown.
    ReleaseClientBeing(*this);
    Super::Destroyed();
}

void AARVSequenceTargetDummy::PostBeginPlay()
{
    Super::PostBeginPlay();
    // The edited level never plays: its dummy stays the designer's.
    if (GIsEditor && !GIsPlayInEditorWorld)
        return;
    GameBeing* being = AARVOfflineGamePawn::BecomeClientBeing(*this);
    if (being == nullptr || !GIsPlayInEditorWorld)
        return;
    FString bodySet;
    std::set<std::wstring> components;
    if (!AARVOfflineGamePawn::ReadAppearance(L"ARVGame.SequenceTargetDummy", bodySet, components))
        return;
    const GameEntityBase::AppearanceTransaction transaction(*being);
    AARVOfflineGamePawn::Dress(*being, bodySet, components);
}

void AARVSequenceTargetDummy::PostImport()
{
    Super::PostImport();
    if (!ParseParam(appCmdLine(), L"DONTUSECOMPOSITECACHE"))
        DressForEditor();
}

void AARVSequenceTargetDummy::PostEditMove(bool aFinished)
{
    Super::PostEditMove(aFinished);
    // Steps of a drag in progress are skipped, and once dressed the dummy is not composed again on
    // later moves.
    if (aFinished && !bDressedForEditor)
        DressForEditor();
}

void AARVSequenceTargetDummy::DressForEditor()
{
    const ULevel* level = GetLevel();
    if (!GIsEditor || GIsPlayInEditorWorld || level == nullptr || level->GetWorld() == nullptr)
        return;
    FString bodySet;
    std::set<std::wstring> components;
    if (!AARVOfflineGamePawn::ReadAppearance(L"ARVGame.SequenceTargetDummy", bodySet, components))
        return;
    auto* mesh = ConstructObject<USkeletalMeshComponent>();
    if (mesh == nullptr)
        return;
    // Set before composing, so a failed composition is not retried on the next move. The returns
    // above leave it false, so after a missing key the next finished move tries again.
    bDressedForEditor = true;
    // The pawn's plain component gives way to the dressed one.
    if (Mesh != nullptr)
        DetachComponent(Mesh);
    Mesh = mesh;
    const FLinearColor black{0.0f, 0.0f, 0.0f, 1.0f};
    // A compositor_error ends here with a warning and the mesh is still attached below; other
    // exceptions pass through to the caller.
    try
    {
        SynchronousCompositor(*mesh, bodySet, components, AppearanceTint{black, black, black}).composite();
    }
    catch (const compositor_error& failure)
    {
        debugf("Warning", "Dummy %s stays undressed: %s", appToUTF8(GetName()).c_str(), failure.what());
    }
    AttachComponent(mesh);
}

void AARVSequenceTargetDummy::Destroyed()
{
    AARVOfflineGamePawn::ReleaseClientBeing(*this);
    Super::Destroyed();
}

bool AARVSequenceTargetDummy::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey == L"TestFlags")
    {
        // The flags combine as bits: a value of 3 sets both TestFlag_Source (1) and
        // TestFlag_ExtraTarget (2).
        if (MapValue::ParseInt(aValue, TestFlags))
            return true;
        aError = L"bad value '" + aValue + L"' of property 'TestFlags' (a whole number)";
        return false;
    }
    if (aKey != L"DummyName")
        return Super::ImportProperty(aKey, aValue, aError);
    if (MapValue::ParseQuoted(aValue, DummyName))
        return true;
    aError = L"bad value '" + aValue + L"' of property 'DummyName' (a quoted text)";
    return false;
}

void AARVSequenceTargetDummy::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    // Values equal to the member defaults are left out: a dummy without a name and with flags 2
    // adds just TestFlags to the base class's properties.
    if (!DummyName.empty())
        aProperties.emplace_back(L"DummyName", MapValue::Quoted(DummyName));
    if (TestFlags != 0)
        aProperties.emplace_back(L"TestFlags", std::to_wstring(TestFlags));
}
