// GameAccountPreview: a preview being of the character-select level as
// the character creation sees it. Holds only the entity id and looks the
// being up on every call, so an adapter that outlives its being does nothing
// instead of touching freed memory. Game thread only.
#pragma once

#include "net/login/CharacterCreationHost.h"

#include <cstdint>

class GameBeing;

class GameAccountPreview final : public CharacterPreview
{
public:
    explicit GameAccountPreview(std::int32_t aEntityId) : mEntityId(aEntityId) {}
    virtual ~GameAccountPreview() = default;

    std::int32_t entityId() const override { return mEntityId; }
    CreationRotation rotation() const override;
    void place(const CreationRotation& aRotation, std::int32_t aPhysicsMode) override;
    void applyAppearance(const std::wstring& aBodySet, const std::set<std::wstring>& aComponents,
                         const CreationLinearColor& aPrimary, const CreationLinearColor& aSecondary,
                         const CreationLinearColor& aSkin) override;
    bool hasPawn() const override;
    void showPawn() override;
    void clearTurnInPlace() override;

    // The entered being of aEntityId, or null.
    static GameBeing* FindBeing(std::int32_t aEntityId);

private:
    std::int32_t mEntityId;
};
