/*
 * Keeps one map of offers, keyed by ability id, that three messages fill in turn. The tree message
 * empties everything and creates the offers, the open message sets their trainable flags, and the
 * ability set's update attaches the loaded records. The tree message has to come first, because
 * the other two change only offers that already exist. A training request needs just the flag,
 * while getOffer hides an offer until its record is attached.
 */
#include "gameplay/Trainer.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/CookedFeatureRecords.h"
#include "entities/EntityEventHelpers.h"
#include "events/EventSignal.h"
#include "events/UIUnitEvents.h"
#include "net/events/NetworkEvents.h"

#include <memory>

namespace
{
    // How many trees and ids one tree message may hold: far above any
    // trainer's offer, low enough that a broken message cannot flood the
    // cooked-data requests.
    constexpr std::size_t MaxTrees = 64;
    constexpr std::size_t MaxIdsPerTree = 256;
}

Trainer::Trainer(DRX::EventSignal& aHub) : mHub(aHub), mAbilities(AbilitySetBase::KindTrainer, 0, false)
{
    mHub.Connect(this, &Trainer::onAbilityTreeInfo);
    mHub.Connect(this, &Trainer::onTrainerOpen);
    mHub.Connect(this, &Trainer::onAbilitySetUpdate);
}

Trainer::~Trainer()
{
    mHub.Disconnect(this, &Trainer::onAbilityTreeInfo);
    mHub.Disconnect(this, &Trainer::onTrainerOpen);
    mHub.Disconnect(this, &Trainer::onAbilitySetUpdate);
}

const Trainer::Offer* Trainer::getOffer(std::int32_t aAbilityId) const
{
    const auto found = mOffers.find(aAbilityId);
    return found != mOffers.end() && found->second.mAbility.get() != nullptr ? &found->second : nullptr;
}

void Trainer::trainAbility(std::int32_t aAbilityId) const
{
    const auto found = mOffers.find(aAbilityId);
    if (found == mOffers.end() || !found->second.mTrainable)
        return;
    auto train = std::make_unique<Event_NetOut_TrainAbility>();
    train->setProperty("AbilityID", aAbilityId);
    QueueEvent(std::move(train));
}

void Trainer::onAbilityTreeInfo(Event_NetIn_AbilityTreeInfo* aEvent, void*)
{
    mTrees.clear();
    mOffers.clear();
    mAbilities.clear();
    DRX::TypedPropertyList lists;
    aEvent->getProperty("AbilityLists", lists);
    for (const auto& element : lists)
    {
        DRX::TypedPropertyList ids;
        // Once 64 trees are stored, further lists are passed over, so their ids get no offer and
        // no record request.
        if (!element.getProperty(ids) || mTrees.size() == MaxTrees)
            continue;
        Tree& tree = mTrees.emplace_back();
        for (const auto& idElement : ids)
        {
            std::int32_t id = 0;
            if (!idElement.getProperty(id) || tree.size() == MaxIdsPerTree)
                continue;
            tree.push_back(id);
            // The subscript creates the offer or finds the one an earlier tree made, so an id in
            // two trees appears in both but shares one offer. The flag stays false until
            // onTrainerOpen sets it.
            Offer& offer = mOffers[id];
            offer.mAbilityId = id;
            offer.mTrainable = false;
            mAbilities.requestAbility(id);
        }
    }
}

void Trainer::onTrainerOpen(Event_NetIn_onTrainerOpen* aEvent, void*)
{
    DRX::TypedPropertyList abilities;
    aEvent->getProperty("Abilities", abilities);
    for (const auto& element : abilities)
    {
        DRX::TypedPropertyTree entry;
        if (!element.getProperty(entry))
            continue;
        std::int32_t id = 0;
        entry.getProperty("abilityID", id);
        const auto offer = mOffers.find(id);
        // An ability that is in none of the trees is ignored here, so this message can never add
        // an offer.
        if (offer == mOffers.end())
            continue;
        // The vocabulary sends the flag as an unsigned byte; non-zero is true.
        std::uint8_t trainable = 0;
        entry.getProperty("trainable", trainable);
        offer->second.mTrainable = trainable != 0;
    }
    QueueOwned(std::make_unique<Event_UI_TrainerOpen>());
}

void Trainer::onAbilitySetUpdate(const Event_UI_AbilitySetUpdate* aEvent, void*)
{
    if (aEvent->mSetKind != AbilitySetBase::KindTrainer || mAbilities.getAbilityIds().empty())
        return;
    for (auto& [id, offer] : mOffers)
    {
        // Records may arrive over several updates, so each pass fills only the offers that are
        // still empty.
        if (offer.mAbility.get() != nullptr)
            continue;
        offer.mAbility = mAbilities.findAbilityRef(id);
    }
    QueueOwned(std::make_unique<Event_UI_TrainerUpdate>());
}
