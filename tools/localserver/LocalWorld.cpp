#include "tools/localserver/LocalWorld.h"

#include "common/DRXString.h"
#include "platform/server/BWResource.h"
#include "platform/server/MetaDataType.h"

#include <charconv>
#include <cstring>
#include <sstream>

namespace
{
    bool refuse(const DataSection& aSection, const std::string& aReason, std::string& aError)
    {
        aError = aSection.where() + ": " + aReason;
        return false;
    }

    template <class T>
    bool parseNumber(const std::string& aText, T& aOut)
    {
        const char* end = aText.data() + aText.size();
        const auto [at, error] = std::from_chars(aText.data(), end, aOut);
        return error == std::errc() && at == end;
    }

    bool parseFloats(const std::string& aText, float* aOut, int aCount)
    {
        std::istringstream in(aText);
        std::string word;
        for (int i = 0; i < aCount; ++i)
        {
            if (!(in >> word) || !parseNumber(word, aOut[i]))
                return false;
        }
        return !(in >> word);
    }

    template <class T>
    bool setNumber(DataType::PropertyTree& aTree, const std::string& aName, const std::string& aText)
    {
        T value{};
        if (!parseNumber(aText, value))
            return false;
        aTree.setProperty(aName, value);
        return true;
    }

    // Stores aText under aName as the C++ type of aType's kind; false when the
    // text is no value of it, or the kind takes no value from text.
    bool setValue(DataType::PropertyTree& aTree, const std::string& aName, const DataType& aType,
                  const std::string& aText)
    {
        const std::string kind = aType.metaDataType()->name();
        if (kind == "UINT8")
            return setNumber<unsigned char>(aTree, aName, aText);
        if (kind == "INT8")
            return setNumber<char>(aTree, aName, aText);
        if (kind == "UINT16")
            return setNumber<std::uint16_t>(aTree, aName, aText);
        if (kind == "INT16")
            return setNumber<std::int16_t>(aTree, aName, aText);
        if (kind == "UINT32")
            return setNumber<std::uint32_t>(aTree, aName, aText);
        if (kind == "INT32")
            return setNumber<std::int32_t>(aTree, aName, aText);
        if (kind == "UINT64")
            return setNumber<std::uint64_t>(aTree, aName, aText);
        if (kind == "INT64")
            return setNumber<std::int64_t>(aTree, aName, aText);
        if (kind == "FLOAT")
            return setNumber<float>(aTree, aName, aText);
        if (kind == "STRING")
        {
            aTree.setProperty(aName, aText);
            return true;
        }
        if (kind == "WSTRING")
        {
            aTree.setProperty(aName, DRX::widen(aText));
            return true;
        }
        float parts[4] = {};
        if (kind == "VECTOR2" && parseFloats(aText, parts, 2))
            aTree.setProperty(aName, DRX::Vector2{parts[0], parts[1]});
        else if (kind == "VECTOR3" && parseFloats(aText, parts, 3))
            aTree.setProperty(aName, DRX::Vector3{parts[0], parts[1], parts[2]});
        else if (kind == "VECTOR4" && parseFloats(aText, parts, 4))
            aTree.setProperty(aName, DRX::Vector4{parts[0], parts[1], parts[2], parts[3]});
        else
            return false;
        return true;
    }

    bool readVector(const DataSectionPtr& aParent, const char* aName, DRX::Vector3& aOut, std::string& aError)
    {
        const DataSectionPtr section = aParent->openSection(aName);
        if (!section)
            return true;
        float parts[3] = {};
        if (!parseFloats(section->asString(), parts, 3))
            return refuse(*section, "expected three numbers", aError);
        aOut = {parts[0], parts[1], parts[2]};
        return true;
    }

    bool readCount(const DataSection& aSection, const char* aName, std::int32_t aLow, std::int32_t aHigh,
                   std::int32_t& aOut, std::string& aError)
    {
        const DataSectionPtr section = aSection.openSection(aName);
        if (!section)
            return true;
        std::int32_t value = 0;
        if (!parseNumber(section->asString(), value) || value < aLow || value > aHigh)
            return refuse(*section, "expected a whole number from " + std::to_string(aLow) + " to " + std::to_string(aHigh),
                          aError);
        aOut = value;
        return true;
    }
}

bool LocalWorld::load(const std::filesystem::path& aWorldFile, const std::filesystem::path& aResourceRoot,
                      std::string& aError)
{
    const BWResource resources(aResourceRoot);
    const DataSectionPtr entities = resources.openSection(EntityDescriptionMap::EntitiesFile, aError);
    if (!entities || !mDefinitions.parse(entities, resources, aError))
        return false;

    const BWResource worldFolder(aWorldFile.parent_path().empty() ? "." : aWorldFile.parent_path());
    const DataSectionPtr world = worldFolder.openSection(aWorldFile.filename().string(), aError);
    if (!world)
        return false;
    std::int32_t frequency = mUpdateFrequency;
    if (!readCount(*world, "UpdateFrequency", 1, 100, frequency, aError))
        return false;
    mUpdateFrequency = static_cast<std::uint8_t>(frequency);
    mLogOffMethod = world->readString("LogOffOn");

    bool haveAccount = false;
    for (const DataSectionPtr& child : *world)
    {
        const std::string& name = child->sectionName();
        if (name == "Account")
        {
            if (haveAccount)
                return refuse(*child, "a second account", aError);
            haveAccount = true;
            if (!readEntity(child, true, mAccount, aError))
                return false;
        }
        else if (name == "Entity")
        {
            if (mEntities.size() >= MaxEntities)
                return refuse(*child, "more than " + std::to_string(MaxEntities) + " entities", aError);
            LocalEntity entity;
            if (!readEntity(child, false, entity, aError))
                return false;
            mEntities.push_back(std::move(entity));
        }
        else if (name == "Space")
        {
            if (mSpaceData.size() >= MaxSpaceData)
                return refuse(*child, "more than " + std::to_string(MaxSpaceData) + " space entries", aError);
            LocalSpaceData entry;
            std::int32_t key = 0;
            if (!readCount(*child, "Id", 1, 0x3FFFFFFF, entry.space, aError) ||
                !readCount(*child, "Key", 0, 0xFFFF, key, aError))
                return false;
            entry.key = static_cast<std::uint16_t>(key);
            entry.data = child->readString("Data");
            mSpaceData.push_back(std::move(entry));
        }
        else if (name == "Answer")
        {
            if (mAnswers.size() >= MaxAnswers)
                return refuse(*child, "more than " + std::to_string(MaxAnswers) + " answers", aError);
            if (!haveAccount)
                return refuse(*child, "an answer before the account", aError);
            LocalAnswer answer;
            answer.when = child->readString("When");
            if (mAccount.description->baseMethods().find(answer.when) == nullptr)
                return refuse(*child, "\"" + answer.when + "\" is no base method of " + mAccount.description->name(), aError);
            const DataSectionPtr call = child->openSection("Call");
            if (!call)
                return refuse(*child, "no Call", aError);
            if (!readCall(call, *mAccount.description, answer.call, aError))
                return false;
            mAnswers.push_back(std::move(answer));
        }
        else if (name != "UpdateFrequency" && name != "LogOffOn")
        {
            return refuse(*child, "unknown element", aError);
        }
    }
    if (!haveAccount)
        return refuse(*world, "no Account", aError);
    if (!mLogOffMethod.empty() && mAccount.description->baseMethods().find(mLogOffMethod) == nullptr)
        return refuse(*world, "LogOffOn \"" + mLogOffMethod + "\" is no base method of the account", aError);
    return true;
}

bool LocalWorld::readEntity(const DataSectionPtr& aSection, bool aIsAccount, LocalEntity& aEntity, std::string& aError)
{
    // Server entity ids: from 1 up to the client's own range (0x40000000).
    if (!readCount(*aSection, "Id", 1, 0x3FFFFFFF, aEntity.id, aError))
        return false;
    if (!aSection->openSection("Id"))
        return refuse(*aSection, "no Id", aError);
    const std::string typeName = aSection->readString("Type");
    std::uint16_t index = 0;
    if (!mDefinitions.findTypeIndex(typeName, index))
        return refuse(*aSection, "unknown entity type \"" + typeName + "\"", aError);
    aEntity.description = mDefinitions.description(index);
    aEntity.type = aEntity.description->typeId();
    if (!aIsAccount && (!readCount(*aSection, "Space", 1, 0x3FFFFFFF, aEntity.space, aError) ||
                        !readVector(aSection, "Position", aEntity.position, aError)))
        return false;

    std::size_t items = 0;
    for (const DataSectionPtr& child : *aSection)
    {
        const std::string& name = child->sectionName();
        if (name != "Property" && name != "Move" && name != "Call")
            continue;
        if (++items > MaxItemsPerEntity)
            return refuse(*child, "more than " + std::to_string(MaxItemsPerEntity) + " items", aError);
        if (name == "Property")
        {
            const std::string propertyName = child->readString("Name");
            const auto& properties = aEntity.description->properties();
            const auto found = std::find_if(properties.begin(), properties.end(),
                                            [&](const DataDescription& aEach) { return aEach.name() == propertyName; });
            if (found == properties.end())
                return refuse(*child, "\"" + propertyName + "\" is no property of " + typeName, aError);
            LocalProperty property;
            property.index = static_cast<std::int32_t>(found - properties.begin());
            property.description = &*found;
            if (property.index > 0xFF)
                return refuse(*child, "the property's index does not fit a byte", aError);
            if (child->openSection("Value") &&
                !setValue(property.value, propertyName, *found->dataType(), child->readString("Value")))
                return refuse(*child, "no value of type " + found->dataType()->describe(), aError);
            aEntity.properties.push_back(std::move(property));
        }
        else if (name == "Move")
        {
            LocalMove move;
            move.position = aEntity.position;
            if (!readVector(child, "Position", move.position, aError) ||
                !readVector(child, "Velocity", move.velocity, aError))
                return false;
            if (child->openSection("Yaw") && !parseNumber(child->readString("Yaw"), move.yaw))
                return refuse(*child, "Yaw is no number", aError);
            aEntity.moves.push_back(move);
        }
        else
        {
            LocalCall call;
            if (!readCall(child, *aEntity.description, call, aError))
                return false;
            aEntity.calls.push_back(std::move(call));
        }
    }
    return true;
}

bool LocalWorld::readCall(const DataSectionPtr& aSection, const EntityDescription& aType, LocalCall& aCall,
                          std::string& aError)
{
    const std::string methodName = aSection->readString("Method");
    aCall.method = aType.clientMethods().find(methodName);
    if (aCall.method == nullptr)
        return refuse(*aSection, "\"" + methodName + "\" is no client method of " + aType.name(), aError);
    const auto& names = aCall.method->argumentNames();
    for (const DataSectionPtr& child : *aSection)
    {
        if (child->sectionName() != "Arg")
            continue;
        const std::string argument = child->readString("Name");
        const auto found = std::find(names.begin(), names.end(), argument);
        if (found == names.end())
            return refuse(*child, "\"" + argument + "\" is no argument of " + methodName, aError);
        const DataType& type = *aCall.method->argumentTypes()[static_cast<std::size_t>(found - names.begin())];
        if (!setValue(aCall.arguments, argument, type, child->readString("Value")))
            return refuse(*child, "no value of type " + type.describe(), aError);
        aCall.given.push_back(argument);
    }
    return true;
}

const LocalAnswer* LocalWorld::answerTo(const std::string& aMethod) const
{
    for (const LocalAnswer& answer : mAnswers)
    {
        if (answer.when == aMethod)
            return &answer;
    }
    return nullptr;
}
