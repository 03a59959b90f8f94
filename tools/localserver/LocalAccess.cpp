/*
 * Decides which method calls need the game masters' right, builds the answer to a refused call,
 * and reads from the accounts file who holds the right. The three functions keep no state and do
 * not call each other, so joining the decision to the refusal is up to the caller.
 */
#include "tools/localserver/LocalAccess.h"

#include "tools/localserver/weblogin/WebLoginAccounts.h"

#include <exception>

namespace LocalAccess
{
    namespace
    {
        // Gives null for a name the definitions do not know.
        const EntityDescription* findType(const EntityDescriptionMap& aDefinitions, const std::string& aName)
        {
            std::uint16_t index = 0;
            return aDefinitions.findTypeIndex(aName, index) ? aDefinitions.description(index) : nullptr;
        }

        // Everything that is not a base method is looked up among the cell methods.
        const EntityMethods& methodsOf(const EntityDescription& aType, MethodDescription::Component aComponent)
        {
            return aComponent == MethodDescription::BASE ? aType.baseMethods() : aType.cellMethods();
        }
    }

    bool IsGameMasterMethod(const EntityDescriptionMap& aDefinitions, const EntityDescription& aTarget,
                            const MethodDescription& aMethod)
    {
        // Only a type that is or derives from the game masters' declares them.
        const EntityDescription* type = LocalWorld::Ancestor(aDefinitions, aTarget, GameMasterType);
        if (type == nullptr || methodsOf(*type, aMethod.component()).find(aMethod.name()) == nullptr)
            return false;
        // A method the parent also has is an ordinary one, open to every player. Both lookups use
        // the method's own component, so a base method is not confused with a cell method of the
        // same name. Without a parent to compare with, each method of the type counts as a game
        // master's.
        const EntityDescription* parent = type->parentName().empty() ? nullptr : findType(aDefinitions, type->parentName());
        return parent == nullptr || methodsOf(*parent, aMethod.component()).find(aMethod.name()) == nullptr;
    }

    std::optional<LocalCall> RefusalCall(const EntityDescription& aTarget)
    {
        LocalCall call;
        call.method = aTarget.clientMethods().find("onPlayerCommunication");
        if (call.method == nullptr)
            return std::nullopt;
        // Values are kept as text and LocalSetValue turns each into the type its argument
        // declares.
        const std::pair<const char*, const char*> values[] = {
            {"Channel", "8"}, {"Language", "2"}, {"Speaker", ""}, {"SpeakerFlags", "0"}, {"Text", Refusal}};
        // Names and types are parallel lists, hence the index. Arguments are matched by name, so
        // their order does not matter; one that is not in the table, or does not take its value,
        // stays out of call.given.
        for (std::size_t i = 0; i < call.method->argumentNames().size(); ++i)
        {
            const std::string& name = call.method->argumentNames()[i];
            for (const auto& [field, value] : values)
            {
                if (name == field && LocalSetValue(call.arguments, name, *call.method->argumentTypes()[i], value))
                    call.given.push_back(name);
            }
        }
        return call;
    }

    std::set<std::string> GameMasterAccounts(const std::filesystem::path& aAccountsFile)
    {
        std::set<std::string> names;
        try
        {
            const WebLoginAccounts accounts = WebLoginAccounts::load(aAccountsFile);
            for (const WebLoginAccount& account : accounts.accounts())
            {
                for (const auto& [name, value] : account.values)
                {
                    // The comparison is exact: "1" grants the right, "true" or "01" does not.
                    if (name == "GameMaster" && value == "1")
                        names.insert(account.name);
                }
            }
        }
        catch (const std::exception&)
        {
        }
        // Loading comes before the first insert, so a file that fails to load leaves the set empty
        // and grants nobody the right.
        return names;
    }
}
