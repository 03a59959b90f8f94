/*
 * Works in two passes: the request's choices are gathered by group, then the definition's groups
 * are walked, so their order and not the request's sets the order of the components.
 */
#include "tools/localserver/LocalLooks.h"

#include <map>

DataType::PropertyTree LocalLooks::fromCreation(const LocalCookedData::CharDefinition& aDefinition,
                                                const DataType::PropertyTree& aRequest)
{
    std::map<std::int32_t, std::int32_t> chosen;
    DataType::PropertyList choices;
    aRequest.getProperty("VisualChoiceList", choices);
    for (const auto& element : choices)
    {
        DataType::PropertyTree choice;
        std::int32_t group = 0;
        std::int32_t id = 0;
        // emplace keeps the first choice when a group is named twice; an element lacking either id
        // is skipped.
        if (element.getProperty(choice) && choice.getProperty("VisGroupId", group) && choice.getProperty("ChoiceId", id))
            chosen.emplace(group, id);
    }
    DataType::PropertyList components;
    for (const LocalCookedData::VisualGroup& group : aDefinition.groups)
    {
        if (group.choices.empty())
            continue;
        const std::string* component = &group.choices.front().second;
        // The first choice stands unless an id matches, so an unknown id changes nothing.
        if (const auto wanted = chosen.find(group.id); wanted != chosen.end() && !group.fixed)
            for (const auto& [id, each] : group.choices)
                component = id == wanted->second ? &each : component;
        // A choice with an empty component adds nothing to the list.
        if (!component->empty())
            components.addProperty(*component);
    }
    DataType::PropertyTree look;
    look.setProperty("BodySet", aDefinition.bodySet);
    look.setProperty("ComponentList", components);
    return look;
}
