// GameEntityManagerServices: the GameEntityServices that the game entity
// manager installs while it lives. It answers what the managers know (the
// appearance manager, the entity the local player controls) and passes every
// other question to the services of the subsystems above (the feature
// services; the neutral answers while none are set).
//
// Owned by the game entity manager, which installs it at construction and
// puts the previous services back when it goes. Game thread only.
#pragma once

#include "entities/GameEntityServices.h"

class GameEntityManager;

class GameEntityManagerServices final : public GameEntityServices
{
public:
    GameEntityManagerServices(GameEntityManager& aManager, GameEntityServices* aFeatures);

    // Null: the neutral answers. Not owned.
    void setFeatureServices(GameEntityServices* aFeatures);

    GameAppearanceManager* getAppearanceManager() override;
    std::int32_t getControlledEntityId() const override;

    void onEntityHidden(std::int32_t aEntityId) override;
    UClass* getGamePawnClass() const override;
    std::int32_t getLocalPlayerEntityId() const override;
    void applyLocalTarget(std::int32_t aTargetId) override;
    void rebindUnitPortrait(std::int32_t aUnit) override;
    bool isHostile(const GameBeing& aBeing) const override;
    const WorldMovementConstants& getWorldConstants() const override;
    bool isShowNamesEnabled() const override;
    std::unique_ptr<EffectSetBase> createEffectSet(std::int32_t aEntityId) override;
    void requestKismetEventSet(std::int32_t aSetId) override;
    void connectKismetEventSetReady(GameEntity& aEntity) override;
    void disconnectKismetEventSetReady(GameEntity& aEntity) override;
    void loadInteractions() override;
    std::wstring findInteractionComponent(std::uint64_t aInteractionMask) const override;
    std::wstring findInteractionCursor(std::uint64_t aInteractionMask) const override;
    void requestCookedText(std::int32_t aTextId) override;
    std::wstring getCookedText(const CookedTextType& aElement) const override;
    bool isAbilityCached(std::int32_t aAbilityId) const override;
    std::unique_ptr<AbilitySetBase> createSharedAbilitySet() override;
    void pushMouseCursor(const std::wstring& aImageName) override;
    void popMouseCursor() override;

private:
    GameEntityServices& features() const;

    GameEntityManager& mManager;
    GameEntityServices* mFeatures;
};
