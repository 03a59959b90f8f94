/*
 * Loads the listed entity types with their parents and interfaces, numbers them by list position
 * and answers lookups by index, type id and name. parse sets up the type aliases first, since
 * declarations may use them, then has DefinitionLoader read each definition recursively, and
 * finally moves the listed descriptions out of the loader. The two members are replaced only at
 * the end, so a refused list leaves the earlier descriptions in place. The digest runs over the
 * descriptions in list order.
 */
#include "net/EntityDescriptionMap.h"

#include "common/DRXLog.h"
#include "net/MetaDataType.h"

#include <map>
#include <set>

namespace
{
    constexpr std::size_t MaxNameLength = 255;

    bool isPlainName(std::string_view aName)
    {
        // The name becomes part of a file path, so only letters, digits and underscores pass, with
        // no digit in front: "Avatar_2" is accepted, "2Avatar", "a/b" and the empty name are not.
        // A name of 255 characters still fits, 256 does not.
        if (aName.empty() || aName.size() > MaxNameLength || (aName.front() >= '0' && aName.front() <= '9'))
            return false;
        for (const char character : aName)
        {
            const bool plain = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                               (character >= '0' && character <= '9') || character == '_';
            if (!plain)
                return false;
        }
        return true;
    }

    // Reads definition files once each; parents and interfaces are complete
    // before anything that uses them.
    class DefinitionLoader
    {
    public:
        DefinitionLoader(const BWResource& aResource, std::string& aError) : mResource(aResource), mError(aError) {}

        // Null when refused (mError says why).
        EntityDescription* load(const std::string& aName, bool aIsInterface, const std::string& aNamedBy);
        // Hands over ownership and leaves a null entry under the name, which load treats as not
        // loaded.
        std::unique_ptr<EntityDescription> take(const std::string& aName) { return std::move(mEntities[aName]); }

    private:
        const BWResource& mResource;
        std::string& mError;
        std::map<std::string, std::unique_ptr<EntityDescription>> mEntities;
        std::map<std::string, std::unique_ptr<EntityDescription>> mInterfaces;
        // Holds the definitions on the current chain of nested load calls; a key met again there
        // means a cycle.
        std::set<std::string> mInProgress;
    };

    EntityDescription* DefinitionLoader::load(const std::string& aName, bool aIsInterface, const std::string& aNamedBy)
    {
        auto& loaded = aIsInterface ? mInterfaces : mEntities;
        if (const auto found = loaded.find(aName); found != loaded.end() && found->second)
            return found->second.get();
        const char* what = aIsInterface ? "interface" : "entity type";
        if (!isPlainName(aName))
        {
            mError = aNamedBy + ": '" + aName + "' is not a usable " + what + " name";
            return nullptr;
        }
        const std::string file =
            std::string("entities/defs/") + (aIsInterface ? "interfaces/" : "") + aName + ".def";
        // The prefix keeps an entity type and an interface of the same name apart, so one may be
        // loaded while the other is in progress.
        const std::string key = (aIsInterface ? "interface " : "entity ") + aName;
        // A description is stored only when complete, so a cycle is not caught by the lookup
        // above. If A names A as its parent, the nested call finds "entity A" already inserted and
        // refuses.
        if (!mInProgress.insert(key).second)
        {
            mError = aNamedBy + ": the " + what + " " + aName + " is its own ancestor";
            return nullptr;
        }
        std::string readError;
        const DataSectionPtr section = mResource.openSection(file, readError);
        EntityDescription* parent = nullptr;
        std::vector<const EntityDescription*> interfaces;
        bool usable = static_cast<bool>(section);
        if (!usable)
            mError = aNamedBy + ": the " + what + " " + aName + " has no readable definition (" + readError + ")";
        if (usable && section->openSection("Parent"))
        {
            const DataSectionPtr parentSection = section->openSection("Parent");
            if (aIsInterface)
            {
                mError = parentSection->where() + ": an interface has no parent";
                usable = false;
            }
            else
            {
                // The nested call has set mError when it gives null, so the reason nearest to the
                // fault is the one reported.
                parent = load(parentSection->asString(), false, parentSection->where());
                usable = parent != nullptr;
            }
        }
        if (usable)
        {
            if (const DataSectionPtr implements = section->openSection("Implements"))
            {
                for (const DataSectionPtr& entry : *implements)
                {
                    // An interface may implement others: the nested load merges those into it
                    // first, and this type then gets them through that one merge.
                    const EntityDescription* anInterface = load(entry->asString(), true, entry->where());
                    if (anInterface == nullptr)
                    {
                        usable = false;
                        break;
                    }
                    interfaces.push_back(anInterface);
                }
            }
        }
        auto description = std::make_unique<EntityDescription>();
        if (usable)
            usable = description->parse(aName, section, parent, interfaces, mError);
        // The key is removed on success and refusal alike, since it stands only for a load still
        // running.
        mInProgress.erase(key);
        if (!usable)
            return nullptr;
        // The map holds the description by pointer, so the address given out stays valid while
        // further definitions are added.
        return (loaded[aName] = std::move(description)).get();
    }
}

bool EntityDescriptionMap::parse(const DataSectionPtr& aEntities, const BWResource& aResource, std::string& aError)
{
    if (!aEntities)
    {
        aError = std::string(EntitiesFile) + ": no entity type list";
        return false;
    }
    // One kind is looked up as a probe for the whole data-type library; without it each
    // declaration would fail with a less helpful message.
    if (MetaDataType::findType("INT32") == nullptr)
    {
        aError = "no entity data types are registered (the program does not link the data-type library)";
        return false;
    }
    DataSectionPtr aliases;
    // A missing alias file is accepted and leaves aliases null, while a file that exists but
    // cannot be read refuses the definitions.
    if (const auto aliasFile = aResource.resolve(AliasFile); aliasFile && std::filesystem::exists(*aliasFile))
    {
        std::string readError;
        aliases = aResource.openSection(AliasFile, readError);
        if (!aliases)
        {
            aError = readError;
            return false;
        }
    }
    if (!DataType::initAliases(aliases, aError))
        return false;

    if (aEntities->countChildren() > MaxEntityTypes)
    {
        aError = aEntities->where() + ": more than " + std::to_string(MaxEntityTypes) + " entity types";
        return false;
    }
    DefinitionLoader loader(aResource, aError);
    std::set<std::string> listed;
    std::vector<std::unique_ptr<EntityDescription>> descriptions;
    // The transparent comparison lets findTypeIndex search with a string_view without building a
    // string.
    std::map<std::string, std::uint16_t, std::less<>> indexByName;
    for (const DataSectionPtr& entry : *aEntities)
    {
        const std::string& name = entry->sectionName();
        // A repeated name has to stop here: the second take would give null, and setting its type
        // id would dereference it.
        if (!listed.insert(name).second)
        {
            aError = entry->where() + ": the entity type " + name + " is listed twice";
            return false;
        }
        if (loader.load(name, false, entry->where()) == nullptr)
            return false;
    }
    // Taking starts only after every load is done, because a later type may still need an earlier
    // one as its parent. The first listed type gets id 0, the second 1. A parent that is not
    // listed itself stays in the loader and is destroyed with it.
    for (const DataSectionPtr& entry : *aEntities)
    {
        const auto typeId = static_cast<std::uint16_t>(descriptions.size());
        descriptions.push_back(loader.take(entry->sectionName()));
        descriptions.back()->mTypeId = typeId;
        indexByName.emplace(entry->sectionName(), typeId);
    }
    mDescriptions = std::move(descriptions);
    mIndexByName = std::move(indexByName);
    return true;
}

bool EntityDescriptionMap::parse(const DataSectionPtr& aEntities)
{
    const BWResource* resource = BWResource::instance();
    // This text is logged only when there is no resource manager, as the condition below then
    // skips parse; otherwise parse puts its own reason here.
    std::string error = "the resource manager is not set up";
    if (resource != nullptr && parse(aEntities, *resource, error))
        return true;
    DRX_LOG_ERROR(DRX::Log::common(), "The entity definitions are refused: " << error);
    return false;
}

void EntityDescriptionMap::clear()
{
    mDescriptions.clear();
    mIndexByName.clear();
}

const EntityDescription* EntityDescriptionMap::description(std::int32_t aIndex) const
{
    // The sign is tested before the cast, so -1 gives null instead of becoming a huge position.
    return aIndex >= 0 && aIndex < size() ? mDescriptions[static_cast<std::size_t>(aIndex)].get() : nullptr;
}

// With three types loaded, id 2 gives 2 and id 3 gives 0xFFFF, the value a description holds
// before it is numbered.
std::uint16_t EntityDescriptionMap::descriptionIndexOfType(std::uint16_t aTypeId) const
{
    // Type ids are the positions in the entity type list.
    return aTypeId < mDescriptions.size() ? aTypeId : std::uint16_t{0xFFFF};
}

bool EntityDescriptionMap::findTypeIndex(std::string_view aName, std::uint16_t& aIndex) const
{
    // On an unknown name aIndex keeps the caller's value, so the result has to be checked first.
    const auto found = mIndexByName.find(aName);
    if (found == mIndexByName.end())
        return false;
    aIndex = found->second;
    return true;
}

void EntityDescriptionMap::addToMD5(MD5& aDigest) const
{
    // Swapping two types in the list changes the digest, which is how their numbering enters it.
    for (const auto& description : mDescriptions)
        description->addToMD5(aDigest);
}

MD5::Digest EntityDescriptionMap::digest() const
{
    MD5 digest;
    addToMD5(digest);
    return digest.getDigest();
}
