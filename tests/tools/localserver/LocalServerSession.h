// The fixture of the play-session tests against arv-localserver: the
// latest character list, the recorded calls, and the steps that sign in,
// create, play and log off a character.
#pragma once

#include "LocalServerHeard.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace EndToEnd
{
    class LocalServerSession : public LocalServerHeard
    {
    protected:
        // The names of the latest character list, in its order.
        std::vector<std::string> latestNames() const
        {
            std::vector<std::string> names;
            DataType::PropertyList list;
            callsOf("onCharacterList").back().getProperty("CharacterList", list);
            for (auto at = list.begin(); at != list.end(); ++at)
            {
                DataType::PropertyTree character;
                at->getProperty(character);
                std::string name;
                character.getProperty("name", name);
                names.push_back(name);
            }
            return names;
        }

        std::size_t count(const std::string& aLine) const
        {
            return static_cast<std::size_t>(std::count(mManager.mCalls.begin(), mManager.mCalls.end(), aLine));
        }

        // The index in the recorded calls of the first line starting with aPrefix; -1 when none.
        std::ptrdiff_t indexOf(const std::string& aPrefix) const
        {
            for (std::size_t i = 0; i < mManager.mCalls.size(); ++i)
            {
                if (mManager.mCalls[i].rfind(aPrefix, 0) == 0)
                    return static_cast<std::ptrdiff_t>(i);
            }
            return -1;
        }

        void createCharacter(const std::string& aName)
        {
            DataType::PropertyTree request;
            request.setProperty("Name", aName);
            request.setProperty("ExtraName", std::string("Star"));
            callBase("createCharacter", request);
        }
        void playCharacter(std::int32_t aId)
        {
            DataType::PropertyTree request;
            request.setProperty("PlayerId", aId);
            callBase("playCharacter", request);
        }
        // Signs in to aServer and plays Ava (7) up to the map load order.
        void playAva(const LocalServerProcess& aServer)
        {
            UBWNetDriver::Connect(DRX::widen(aServer.address().toString()), L"tester", L"password");
            ASSERT_TRUE(waitFor("onCharacterList", 1));
            playCharacter(7);
            ASSERT_TRUE(waitFor("onClientMapLoad", 1));
        }
        // The played character puts the vest it was given (its second item) on
        // its chest; the vest's item id.
        std::int32_t putOnTheVest()
        {
            const std::int32_t vest = Int(Records(callsOf("onUpdateItem")[0], "ItemUpdates").at(1), "id");
            DataType::PropertyTree move;
            move.setProperty("aItemId", vest);
            move.setProperty("aQuantity", std::int32_t{-1});
            move.setProperty("aTargetBag", std::int32_t{7});
            move.setProperty("aTargetSlot", std::int32_t{1});
            callCell(0, "ARVPlayer", "moveItem", move);
            return vest;
        }
        void logOffPlayer(char aDisconnect)
        {
            DataType::PropertyTree request;
            request.setProperty("Disconnect", aDisconnect);
            callBase("logOff", request, "ARVPlayer");
        }

        // Signs in to aServer and makes "Nova" of the character definition
        // aCharDefId with the {VisGroupId, ChoiceId} choices aChoices.
        void connectAndCreateNovaOf(const LocalServerProcess& aServer, std::int32_t aCharDefId,
                                    std::initializer_list<std::pair<std::int32_t, std::int32_t>> aChoices)
        {
            UBWNetDriver::Connect(DRX::widen(aServer.address().toString()), L"tester", L"password");
            ASSERT_TRUE(waitFor("onCharacterList", 1));
            DataType::PropertyTree request;
            request.setProperty("Name", std::string("Nova"));
            request.setProperty("ExtraName", std::string());
            request.setProperty("CharDefId", aCharDefId);
            DataType::PropertyList choices;
            for (const auto& [group, choice] : aChoices)
            {
                DataType::PropertyTree each;
                each.setProperty("VisGroupId", group);
                each.setProperty("ChoiceId", choice);
                choices.addProperty(each);
            }
            request.setProperty("VisualChoiceList", choices);
            callBase("createCharacter", request);
            ASSERT_TRUE(waitFor("onCharacterList", 2));
        }

        // The abilities of the last known-abilities update.
        std::vector<std::int32_t> knownAbilities() const
        {
            DataType::PropertyList ids;
            callsOf("onKnownAbilitiesUpdate").back().getProperty("AbilityData", ids);
            std::vector<std::int32_t> out;
            for (auto at = ids.begin(); at != ids.end(); ++at)
                at->getProperty(out.emplace_back());
            return out;
        }

        // Signs in to aServer and makes "Nova" beside the world's "Ava".
        void connectAndCreateNova(const LocalServerProcess& aServer)
        {
            UBWNetDriver::Connect(DRX::widen(aServer.address().toString()), L"tester", L"password");
            ASSERT_TRUE(waitFor("onCharacterList", 1));
            createCharacter("Nova");
            ASSERT_TRUE(waitFor("onCharacterList", 2));
        }
        // The same, then plays Nova (8) up to the map load order.
        void playNova(const LocalServerProcess& aServer)
        {
            ASSERT_NO_FATAL_FAILURE(connectAndCreateNova(aServer));
            playCharacter(8);
            ASSERT_TRUE(waitFor("onClientMapLoad", 1));
        }
    };
}
