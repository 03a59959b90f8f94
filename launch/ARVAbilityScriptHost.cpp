/*
 * Passes script requests about abilities and training to the local player's AbilitySet and
 * Trainer. Both are looked up afresh on each call and not stored, so scripts may call while there
 * is no player: queries then give null, 0 or false, and actions do nothing.
 */
#include "launch/ARVAbilityScriptHost.h"

#include "entities/localplayer/GameProxyPlayer.h"
#include "gameplay/AbilitySet.h"
#include "gameplay/Trainer.h"
#include "ui/script/ScriptAbilityApi.h"

namespace
{
    // Null both without a proxy player and when its features hold no trainer, so callers need one
    // test for the two cases.
    Trainer* PlayerTrainer()
    {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? proxy->getFeatures().getTrainer() : nullptr;
    }

    class AbilityHost final : public ARVScriptAbilityHost
    {
    public:
        const std::vector<std::int32_t>* getAbilityIds() const override
        {
            const AbilitySet* abilities = AbilitySet::LocalPlayer();
            // Points at the set's own list, not a copy, so it should be used at once and not kept.
            return abilities != nullptr ? &abilities->getAbilityIds() : nullptr;
        }
        const Ability* findAbility(std::int32_t aAbilityId) const override
        {
            const AbilitySet* abilities = AbilitySet::LocalPlayer();
            return abilities != nullptr ? abilities->findAbility(aAbilityId) : nullptr;
        }
        const Ability* findAbilityByName(const std::wstring& aName) const override
        {
            const AbilitySet* abilities = AbilitySet::LocalPlayer();
            return abilities != nullptr ? abilities->findAbilityByName(aName) : nullptr;
        }
        void useAbility(const Ability& aAbility, std::int32_t aTargetId) override
        {
            if (AbilitySet* abilities = AbilitySet::LocalPlayer())
                abilities->useAbility(&aAbility, aTargetId);
        }
        std::size_t getTrainingTreeCount() const override
        {
            const Trainer* trainer = PlayerTrainer();
            return trainer != nullptr ? trainer->getTrees().size() : 0;
        }
        const std::vector<std::int32_t>* getTrainingTree(std::size_t aIndex) const override
        {
            const Trainer* trainer = PlayerTrainer();
            // The trainer is tested before its size is read. An index equal to the tree count
            // already gives null.
            return trainer != nullptr && aIndex < trainer->getTrees().size() ? &trainer->getTrees()[aIndex] : nullptr;
        }
        bool getTrainable(std::int32_t aAbilityId, Trainable& aOut) const override
        {
            const Trainer* trainer = PlayerTrainer();
            const Trainer::Offer* offer = trainer != nullptr ? trainer->getOffer(aAbilityId) : nullptr;
            // Without an offer aOut is left unwritten, so its content counts only when the result
            // is true.
            if (offer == nullptr)
                return false;
            // A plain pointer is handed out; the offer keeps its own reference.
            aOut.mAbility = offer->mAbility.get();
            aOut.mTrainable = offer->mTrainable;
            return true;
        }
        void buyTrainable(std::int32_t aAbilityId) override
        {
            if (const Trainer* trainer = PlayerTrainer())
                trainer->trainAbility(aAbilityId);
        }
    };
}

void ARVAbilityScriptHost::install()
{
    // The static object lives until the program ends, so the installed pointer stays valid, and a
    // repeated call installs the same host.
    static AbilityHost host;
    ARVScriptAbilityHost::install(&host);
}
