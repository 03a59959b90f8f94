// The character list's look of a character: what it shows in the world.
// The body and parts it was made with (the world's own for the world's
// characters), with what it wears from its kept progress added as the world
// adds it, and the world's tints of the played character.
#include "tools/localserver/LocalGameServer.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
    void Give(LocalCall& aCall, const std::string& aArgument)
    {
        if (std::find(aCall.given.begin(), aCall.given.end(), aArgument) == aCall.given.end())
            aCall.given.push_back(aArgument);
    }
}

bool LocalGameServer::playVisuals(Session& aSession, EntityID aTo, const LocalAnswer& aAnswer,
                                  const DataType::PropertyTree& aRequest)
{
    const LocalSession* session = mWorld.session();
    if (aAnswer.when != "requestCharacterVisuals" || aAnswer.call.method == nullptr || session == nullptr)
        return false;
    std::int32_t id = 0;
    aRequest.getProperty("PlayerId", id);
    const DataType::PropertyTree* look = nullptr;
    const DataType::PropertyTree* tints = nullptr;
    for (const LocalCall& call : session->player.calls)
    {
        if (call.method == nullptr)
            continue;
        if (call.method->name() == "BeingAppearance")
            look = &call.arguments;
        else if (call.method->name() == "onEntityTint")
            tints = &call.arguments;
    }
    if (const auto made = aSession.looks.find(id); made != aSession.looks.end())
        look = &made->second;
    LocalCall answer = aAnswer.call;
    if (look != nullptr)
    {
        // Fresh values: a list copy would share the look's.
        std::string bodySet;
        look->getProperty("BodySet", bodySet);
        DataType::PropertyList made;
        look->getProperty("ComponentList", made);
        DataType::PropertyList components;
        for (const auto& element : made)
        {
            std::string component;
            if (element.getProperty(component))
                components.addProperty(component);
        }
        if (const auto kept = aSession.progress.find(id); kept != aSession.progress.end())
            for (const std::string& component : mWorld.items().wornComponents(kept->second.items))
                components.addProperty(component);
        answer.arguments.setProperty("BodySet", bodySet);
        answer.arguments.setProperty("Components", components);
        Give(answer, "BodySet");
        Give(answer, "Components");
    }
    if (tints != nullptr)
        for (const auto& [from, to] : {std::pair{"primaryColorId", "primaryTint"}, std::pair{"secondaryColorId", "secondaryTint"},
                                       std::pair{"skinColorId", "skinTint"}})
        {
            std::uint32_t value = 0;
            if (tints->getProperty(from, value))
            {
                answer.arguments.setProperty(to, value);
                Give(answer, to);
            }
        }
    sendCall(aSession.channel->bundle(), aTo, answer, &aRequest, true, nullptr);
    return true;
}
