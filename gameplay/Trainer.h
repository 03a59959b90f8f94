// Trainer: the offer of the trainer the player talks to. The server sends
// the training trees (lists of ability ids) first, then, as the trainer's
// window opens, which of those abilities the player may train now. The
// trainer loads the offered abilities' records in its own set (kind 1),
// tells the interface when the window opens (Event_UI_TrainerOpen) and when
// the records are in (Event_UI_TrainerUpdate), and sends the training
// request for an ability that is trainable.
//
// Made by the local player's feature set (the start-up installs the
// factory). Game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "gameplay/AbilitySet.h"

#include <cstdint>
#include <map>
#include <vector>

namespace DRX
{
    class EventSignal;
}
class Event_NetIn_AbilityTreeInfo;
class Event_NetIn_onTrainerOpen;
struct Event_UI_AbilitySetUpdate;

class Trainer
{
public:
    struct Offer
    {
        std::int32_t mAbilityId = 0;
        bool mTrainable = false;
        // Empty until the trainer's set has the record.
        DRX::RefCountedObj<Ability> mAbility;
    };
    using Tree = std::vector<std::int32_t>;

    explicit Trainer(DRX::EventSignal& aHub);
    ~Trainer();
    Trainer(const Trainer&) = delete;
    Trainer& operator=(const Trainer&) = delete;

    const std::vector<Tree>& getTrees() const { return mTrees; }
    // Null when the id is not offered or its record has not arrived.
    const Offer* getOffer(std::int32_t aAbilityId) const;
    const AbilitySet& getAbilities() const { return mAbilities; }
    // Sends the request when the id is offered and trainable.
    void trainAbility(std::int32_t aAbilityId) const;

    void onAbilityTreeInfo(Event_NetIn_AbilityTreeInfo* aEvent, void* aSubject);
    void onTrainerOpen(Event_NetIn_onTrainerOpen* aEvent, void* aSubject);
    void onAbilitySetUpdate(const Event_UI_AbilitySetUpdate* aEvent, void* aSubject);

private:
    DRX::EventSignal& mHub;
    std::vector<Tree> mTrees;
    std::map<std::int32_t, Offer> mOffers;
    AbilitySet mAbilities;
};
