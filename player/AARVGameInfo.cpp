#include "player/AARVGameInfo.h"

#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLevel.h"

#include <set>
#include <string>

FString AARVOfflineGamePawn::ConfigFile()
{
    return GEngineIni;
}

void AARVOfflineGamePawn::PostBeginPlay()
{
    Super::PostBeginPlay();
    GameEntityManager& manager = GameEntityManager::GetInstance();
    const EntityTypeID type = manager.typeIdOfName("ARVBeing");
    GameBeing* being = nullptr;
    if (type != INVALID_ENTITY_TYPE_ID)
        being = GameBeing::find(manager.createClientEntity(type, Location, Rotation, Physics));
    if (being == nullptr)
    {
        EntityID = 0;
        if (ULevel* level = GetLevel())
            level->DestroyActor(this, true, true);
        return;
    }
    being->setPawn(this);
    if (!GIsPlayInEditorWorld)
        return;

    Event_Player_Created created;
    created.mEntity = being;
    ARVEventManager::GetInstance().EmitImmediate(&created);
    Event_Player_EntityControl control;
    control.mEntity = being;
    ARVEventManager::GetInstance().EmitImmediate(&control);

    FString bodySet;
    const bool haveBodySet =
        GConfig != nullptr && GConfig->GetString(L"ARVGame.OfflinePlayer", L"BodySet", bodySet, ConfigFile());
    checkMsg(haveBodySet, "GConfig->GetString( TEXT(\"ARVGame.OfflinePlayer\"), TEXT(\"BodySet\"), bodySet, GEditorIni )");
    if (!haveBodySet)
        return;
    const std::vector<FString> componentList = GConfig->GetArray(L"ARVGame.OfflinePlayer", L"Components", ConfigFile());
    checkMsg(!componentList.empty(),
             "GConfig->GetArray( TEXT(\"ARVGame.OfflinePlayer\"), TEXT(\"Components\"), componentList, GEditorIni )");
    if (componentList.empty())
        return;
    const std::set<std::wstring> components(componentList.begin(), componentList.end());

    const GameEntityBase::AppearanceTransaction transaction(*being);
    being->setBeingName(OfflineName);
    const FLinearColor black{0.0f, 0.0f, 0.0f, 1.0f};
    being->setTint(AppearanceTint{black, black, black});
    being->setAppearance(bodySet, components);
}

void AARVOfflineGamePawn::Destroyed()
{
    TargetPawn = nullptr;
    WatchedPawn = nullptr;
    if (EntityID != 0)
        if (GameEntityManager* manager = GameEntityManager::Instance())
            manager->destroyClientEntity(EntityID);
    Super::Destroyed();
}
