/*
 * Loads a local world file into memory, checks each entry against the entity definitions, and
 * answers questions about the result. Loading parses the definitions first, since accounts,
 * beings, calls and answers keep pointers to the types and methods found there. A first pass over
 * the world reads the independent elements; characters, player, answers and region scripts follow
 * in that order, each relying on what came before. Text becomes typed values through one shared
 * set of converters, and a refusal carries a message with its place back through the bool results.
 * Two later lookups work on loaded data: position along a path, and the answer to a method.
 */
#include "tools/localserver/LocalSequences.h"
#include "tools/localserver/LocalWorld.h"

#include "common/DRXString.h"
#include "net/FieldListDataType.h"
#include "net/MetaDataType.h"
#include "net/SequenceDataType.h"
#include "platform/server/BWResource.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <type_traits>

namespace
{
    // Returns false on purpose, so that a caller can write "return refuse(...)" and report and
    // fail in one statement. The section's own place goes in front of the reason; pass the
    // innermost section at fault, so that the message points at the right element.
    bool refuse(const DataSection& aSection, const std::string& aReason, std::string& aError)
    {
        aError = aSection.where() + ": " + aReason;
        return false;
    }

    // Accepts the text only if the whole of it is one number that fits T. from_chars skips no
    // leading blanks, takes no plus sign and ignores the locale. For an unsigned char, "200" gives
    // 200, "300" fails as out of range, and "12x" fails because parsing stops before the end.
    // Empty text fails too.
    template <class T>
    bool parseNumber(const std::string& aText, T& aOut)
    {
        const char* end = aText.data() + aText.size();
        const auto [at, error] = std::from_chars(aText.data(), end, aOut);
        return error == std::errc() && at == end;
    }

    // Reads exactly aCount numbers parted by white space. For a count of 3, "1 2 3" passes while
    // "1 2" and "1 2 3 4" fail. On failure aOut may already hold the first numbers, so callers
    // must not use it then.
    bool parseFloats(const std::string& aText, float* aOut, int aCount)
    {
        std::istringstream in(aText);
        std::string word;
        for (int i = 0; i < aCount; ++i)
        {
            // Each word goes through parseNumber rather than being streamed into a float, so that
            // a word such as "1," is refused instead of being read in part.
            if (!(in >> word) || !parseNumber(word, aOut[i]))
                return false;
        }
        return !(in >> word);
    }

    // The template argument decides the C++ type under which the value is stored. readNumber later
    // asks for the same type, so both sides must pick it through withNumberType.
    template <class T>
    bool setNumber(DataType::PropertyTree& aTree, const std::string& aName, const std::string& aText)
    {
        T value{};
        if (!parseNumber(aText, value))
            return false;
        aTree.setProperty(aName, value);
        return true;
    }

    // Calls aUse with std::type_identity<T>, T the C++ type that values of
    // the number kind aKind are stored as; false for any other kind.
    template <class F>
    bool withNumberType(const std::string& aKind, F&& aUse)
    {
        if (aKind == "UINT8")
            return aUse(std::type_identity<unsigned char>());
        if (aKind == "INT8")
            return aUse(std::type_identity<char>());
        if (aKind == "UINT16")
            return aUse(std::type_identity<std::uint16_t>());
        if (aKind == "INT16")
            return aUse(std::type_identity<std::int16_t>());
        if (aKind == "UINT32")
            return aUse(std::type_identity<std::uint32_t>());
        if (aKind == "INT32")
            return aUse(std::type_identity<std::int32_t>());
        if (aKind == "UINT64")
            return aUse(std::type_identity<std::uint64_t>());
        if (aKind == "INT64")
            return aUse(std::type_identity<std::int64_t>());
        if (aKind == "FLOAT")
            return aUse(std::type_identity<float>());
        return false;
    }

    std::string kindOf(const DataType& aType)
    {
        return aType.metaDataType()->name();
    }

    // Asks withNumberType with a callback that just says yes, which keeps the table of kinds in
    // one place. FLOAT has to be ruled out by name because that table holds it as well.
    bool isIntegerKind(const DataType& aType)
    {
        const std::string kind = kindOf(aType);
        return kind != "FLOAT" && withNumberType(kind, [](auto) { return true; });
    }

    // The lowest and highest values of the integer type N.
    template <class N>
    std::pair<std::int64_t, std::uint64_t> rangeOf()
    {
        // The two halves differ in type because no single 64-bit type holds both ends: the lowest
        // INT64 needs the signed one, the highest UINT64 the unsigned one.
        return {static_cast<std::int64_t>(std::numeric_limits<N>::min()),
                static_cast<std::uint64_t>(std::numeric_limits<N>::max())};
    }

    // Whether every value of the integer kind of aFrom is a value of aTo's.
    bool widens(const DataType& aFrom, const DataType& aTo)
    {
        // Also guards the lambda below: for a kind that withNumberType does not know, the callback
        // would not run and the range would stay 0 to 0.
        if (!isIntegerKind(aFrom) || !isIntegerKind(aTo))
            return false;
        // Turns a kind known only at run time into a range: withNumberType picks the C++ type, and
        // the callback hands the result out through the captured pair.
        const auto range = [](const DataType& aType) {
            std::pair<std::int64_t, std::uint64_t> values;
            withNumberType(kindOf(aType), [&](auto aStored) {
                values = rangeOf<typename decltype(aStored)::type>();
                return true;
            });
            return values;
        };
        const auto from = range(aFrom);
        const auto to = range(aTo);
        // Both ends must fit. UINT8 (0 to 255) widens to INT16 (-32768 to 32767). INT8 does not
        // widen to UINT16, as -128 lies below 0, and UINT32 does not widen to INT32, as 4294967295
        // is too high. A kind widens to itself.
        return from.first >= to.first && from.second <= to.second;
    }

    // Stores aText under aName as the C++ type of aType's kind; false when the
    // text is no value of it, or the kind takes no value from text.
    bool setValue(DataType::PropertyTree& aTree, const std::string& aName, const DataType& aType,
                  const std::string& aText)
    {
        const std::string kind = kindOf(aType);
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
        // A vector whose text does not parse fails its own test and runs on to the last branch.
        // There withNumberType knows no vector kind and returns false, so the tree stays
        // untouched.
        float parts[4] = {};
        if (kind == "VECTOR2" && parseFloats(aText, parts, 2))
            aTree.setProperty(aName, DRX::Vector2{parts[0], parts[1]});
        else if (kind == "VECTOR3" && parseFloats(aText, parts, 3))
            aTree.setProperty(aName, DRX::Vector3{parts[0], parts[1], parts[2]});
        else if (kind == "VECTOR4" && parseFloats(aText, parts, 4))
            aTree.setProperty(aName, DRX::Vector4{parts[0], parts[1], parts[2], parts[3]});
        else
            return withNumberType(kind, [&](auto aStored) {
                return setNumber<typename decltype(aStored)::type>(aTree, aName, aText);
            });
        return true;
    }

    // An absent element counts as success and leaves aOut as it was, so the caller's starting
    // value is the default. Malformed text fails without changing aOut.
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

    // Both bounds are inclusive. A missing element succeeds and leaves aOut alone, so a caller
    // that requires the element must test for its presence separately.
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

    // T must be the type the value was stored as. A UINT64 above the highest INT64 turns negative
    // in aValue; converting it back to UINT64 restores it, which is what LocalWidenInteger relies
    // on.
    template <class T>
    bool readNumber(const DataType::PropertyTree& aTree, const std::string& aName, std::int64_t& aValue)
    {
        T value{};
        if (!aTree.getProperty(aName, value))
            return false;
        aValue = static_cast<std::int64_t>(value);
        return true;
    }

    using Names = std::vector<std::pair<std::string, const DataType*>>;

    // Pairs names and types by position. The pointers refer to types held by the method
    // description, not to the returned list, so they stay usable after the list is gone but not
    // after the definitions are.
    Names argumentsOf(const MethodDescription& aMethod)
    {
        Names names;
        for (std::size_t i = 0; i < aMethod.argumentNames().size(); ++i)
            names.emplace_back(aMethod.argumentNames()[i], aMethod.argumentTypes()[i].get());
        return names;
    }

    // Null means that no entry has this name. If a name occurs twice, the first entry is taken.
    const DataType* typeOf(const Names& aNames, const std::string& aName)
    {
        const auto found = std::find_if(aNames.begin(), aNames.end(), [&](const auto& aEach) { return aEach.first == aName; });
        return found == aNames.end() ? nullptr : found->second;
    }

    // The element type of aType when it is a sequence of FIXED_DICT, else null.
    const FieldListDataType* recordsOf(const DataType& aType)
    {
        const auto* list = dynamic_cast<const SequenceDataType*>(&aType);
        // A null element type needs no test of its own, since dynamic_cast turns a null pointer
        // into null.
        return list != nullptr ? dynamic_cast<const FieldListDataType*>(list->elementType().get()) : nullptr;
    }

    // Calls aRead(element) for each <Element> of the argument aSection (at
    // most aMax); a child of another name refuses it.
    template <class F>
    bool readElements(const DataSectionPtr& aSection, std::size_t aMax, std::string& aError, F&& aRead)
    {
        std::size_t count = 0;
        for (const DataSectionPtr& child : *aSection)
        {
            // The argument's own Name stands beside its Elements in the same section, so it is
            // passed over and not counted.
            if (child->sectionName() == "Name")
                continue;
            if (child->sectionName() != "Element")
                return refuse(*child, "unknown element (a list takes Element)", aError);
            // Counts before comparing: with a limit of 2, the second element is read and the third
            // is refused before aRead sees it.
            if (++count > aMax)
                return refuse(*child, "more than " + std::to_string(aMax) + " elements", aError);
            if (!aRead(child))
                return false;
        }
        return true;
    }

    // The <Element>s of the argument aSection as a list under aName: each
    // element's children are fields of aRecord, of the simple kinds.
    bool readRecords(const DataSectionPtr& aSection, const FieldListDataType& aRecord, DataType::PropertyTree& aTree,
                     const std::string& aName, std::size_t aMax, std::string& aError)
    {
        DataType::PropertyList list;
        // The list is gathered aside and put into aTree only after the last element has been read,
        // so a refusal halfway leaves no partial list behind.
        const bool read = readElements(aSection, aMax, aError, [&](const DataSectionPtr& aElement) {
            DataType::PropertyTree record;
            for (const DataSectionPtr& field : *aElement)
            {
                const auto& fields = aRecord.fields();
                const auto found = std::find_if(fields.begin(), fields.end(), [&](const FieldListDataType::Field& aEach) {
                    return aEach.name == field->sectionName();
                });
                // A field the file leaves out is simply not set in the record; only names unknown
                // to the record type are refused.
                if (found == fields.end())
                    return refuse(*field, "\"" + field->sectionName() + "\" is no field of the element", aError);
                if (!setValue(record, found->name, *found->type, field->asString()))
                    return refuse(*field, "no value of type " + found->type->describe(), aError);
            }
            list.addProperty(record);
            return true;
        });
        if (read)
            aTree.setProperty(aName, list);
        return read;
    }

    // True when aType is a sequence of STRING (a list of texts).
    bool isTextList(const DataType& aType)
    {
        const auto* list = dynamic_cast<const SequenceDataType*>(&aType);
        // The null test must come before kindOf, which takes a reference.
        return list != nullptr && list->elementType() != nullptr && kindOf(*list->elementType()) == "STRING";
    }

    // The <Element>s of the argument aSection as a list of texts under aName,
    // one text an element (an empty element is the empty text).
    bool readTexts(const DataSectionPtr& aSection, DataType::PropertyTree& aTree, const std::string& aName,
                   std::size_t aMax, std::string& aError)
    {
        DataType::PropertyList list;
        const bool read = readElements(aSection, aMax, aError, [&](const DataSectionPtr& aElement) {
            // Without this test, nested elements would be dropped unnoticed, as only the element's
            // text is taken.
            if (aElement->countChildren() != 0)
                return refuse(*aElement, "an element of a text list holds text, not elements", aError);
            list.addProperty(aElement->asString());
            return true;
        });
        if (read)
            aTree.setProperty(aName, list);
        return read;
    }
}

// Gives setValue, which is local to this file, a name that other files can link to, so that text
// is converted by the same rules everywhere it is used.
bool LocalSetValue(DataType::PropertyTree& aTree, const std::string& aName, const DataType& aType,
                   const std::string& aText)
{
    return setValue(aTree, aName, aType, aText);
}

// Copies an integer from one tree to another while changing its stored type. It returns false and
// leaves aTree alone when the target kind cannot hold the whole source range, even if this
// particular value would fit: a UINT32 holding 5 is still refused for an INT32.
bool LocalWidenInteger(const DataType::PropertyTree& aFrom, const std::string& aFromName, const DataType& aFromType,
                       DataType::PropertyTree& aTree, const std::string& aName, const DataType& aType)
{
    std::int64_t value = 0;
    if (!widens(aFromType, aType) || !LocalIntegerValue(aFrom, aFromName, aFromType, value))
        return false;
    return withNumberType(kindOf(aType), [&](auto aStored) {
        // The cast loses nothing, because widens has already shown that the target covers the
        // source. The only kind that exceeds the signed carrier is UINT64, which widens to nothing
        // but UINT64: 2^63 travels as -2^63 and comes back as 2^63.
        aTree.setProperty(aName, static_cast<typename decltype(aStored)::type>(value));
        return true;
    });
}

// Reads the value as the exact C++ type of its kind and then carries it as a signed 64-bit number.
// It returns false for FLOAT and other non-integers, and when the tree yields no such value;
// aValue is then unchanged.
bool LocalIntegerValue(const DataType::PropertyTree& aTree, const std::string& aName, const DataType& aType,
                       std::int64_t& aValue)
{
    if (!isIntegerKind(aType))
        return false;
    return withNumberType(kindOf(aType), [&](auto aStored) {
        return readNumber<typename decltype(aStored)::type>(aTree, aName, aValue);
    });
}

// Fills this object as it goes and does not undo anything on failure, so after false the members
// may be half filled and aError tells why.
bool LocalWorld::load(const std::filesystem::path& aWorldFile, const std::filesystem::path& aResourceRoot,
                      std::string& aError)
{
    const BWResource resources(aResourceRoot);
    // The definitions come first because reading any entity, call or answer looks up types and
    // methods in them.
    const DataSectionPtr entities = resources.openSection(EntityDescriptionMap::EntitiesFile, aError);
    if (!entities || !mDefinitions.parse(entities, resources, aError))
        return false;

    // A bare file name such as "world.xml" has an empty parent path, which here stands for the
    // current folder.
    const BWResource worldFolder(aWorldFile.parent_path().empty() ? "." : aWorldFile.parent_path());
    const DataSectionPtr world = worldFolder.openSection(aWorldFile.filename().string(), aError);
    if (!world)
        return false;
    // readCount writes a 32-bit number, hence the detour. Starting from the member keeps the
    // present frequency when the element is absent, and the bound of 100 makes the cast to a byte
    // lossless.
    std::int32_t frequency = mUpdateFrequency;
    if (!readCount(*world, "UpdateFrequency", 1, 100, frequency, aError))
        return false;
    mUpdateFrequency = static_cast<std::uint8_t>(frequency);
    if (const DataSectionPtr range = world->openSection("InteractionRange"))
    {
        // Metres: a being across the widest map is still a typing error.
        mInteractionRange = range->asFloat(-1.0f);
        // Written as "not inside the range" so that NaN, which fails every comparison, is refused
        // as well. The fallback of -1 lies outside the range and so cannot pass as a setting.
        if (!(mInteractionRange > 0.0f && mInteractionRange <= 1000.0f))
            return refuse(*range, "expected an interaction range from 0 to 1000 metres", aError);
    }
    if (const DataSectionPtr bounds = world->openSection("MapBounds"))
    {
        // Follows the same pattern as the interaction range: the fallback of -1 lies outside the
        // accepted values, and the negated test turns NaN away.
        mMapBounds = bounds->asFloat(-1.0f);
        if (!(mMapBounds > 0.0f && mMapBounds <= 1000000.0f))
            return refuse(*bounds, "expected map bounds from 0 to 1000000 metres", aError);
    }
    mLogOffMethod = world->readString("LogOffOn");

    bool haveAccount = false;
    // Read after the rest: they refer to the account and to each other.
    std::vector<DataSectionPtr> answers;
    DataSectionPtr characters;
    DataSectionPtr player;
    DataSectionPtr regionScripts;
    // The order of elements in the file does not matter for the ones that refer to others: those
    // are only collected here and read after the loop, once the account is known.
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
            // The upper bound of 0xFFFF in the check above is what keeps this cast from cutting
            // off bits.
            entry.key = static_cast<std::uint16_t>(key);
            entry.data = child->readString("Data");
            mSpaceData.push_back(std::move(entry));
        }
        else if (name == "Answer")
        {
            if (answers.size() >= MaxAnswers)
                return refuse(*child, "more than " + std::to_string(MaxAnswers) + " answers", aError);
            answers.push_back(child);
        }
        else if (name == "Characters" || name == "Player" || name == "RegionScripts")
        {
            // Picks the variable that belongs to the element's name, so that one test for a second
            // occurrence serves the three of them.
            DataSectionPtr& slot = name == "Characters" ? characters : name == "Player" ? player : regionScripts;
            if (slot)
                return refuse(*child, "a second " + name, aError);
            slot = child;
        }
        else if (name == "Combat")
        {
            if (!mCombat.load(*child, aError))
                return false;
        }
        else if (name == "Items")
        {
            if (!mItems.load(*child, aError))
                return false;
        }
        else if (name == "Rings" || name == "Missions")
        {
            if (!(name == "Rings" ? mRings.load(*child, aError) : mMissions.load(*child, aError)))
                return false;
        }
        else if (name != "UpdateFrequency" && name != "LogOffOn" && name != "InteractionRange" &&
                 name != "MapBounds")
        {
            return refuse(*child, "unknown element", aError);
        }
    }
    if (!haveAccount)
        return refuse(*world, "no Account", aError);
    // Has to wait until the loop is over, as the Account may stand below LogOffOn in the file. An
    // empty name means that no method was given and skips the check.
    if (!mLogOffMethod.empty() && mAccount.description->baseMethods().find(mLogOffMethod) == nullptr)
        return refuse(*world, "LogOffOn \"" + mLogOffMethod + "\" is no base method of the account", aError);
    if (characters || player)
    {
        if (!characters || !player)
            return refuse(*world, "Characters and Player go together", aError);
        // The session must exist before the two calls below, since both dereference it. Characters
        // must be read before the player: that step fills mCharacterFields, which the player's
        // calls may draw values from.
        mSession = std::make_unique<LocalSession>();
        if (!readCharacters(characters, aError) || !readPlayer(player, aError))
            return false;
    }
    // Read after the player, because an answer for the player's type is attached to the
    // description that the session's player ended up with.
    for (const DataSectionPtr& section : answers)
    {
        LocalAnswer answer;
        if (!readAnswer(section, answer, aError))
            return false;
        mAnswers.push_back(std::move(answer));
    }
    // Runs last since it is handed the whole world. Without region scripts the load is complete
    // and succeeds.
    return !regionScripts || LocalSequences::read(*this, regionScripts, aError);
}

// An answer pairs one exposed request with the client call to send for it. The request is looked
// up first, because its arguments are the values the call may take through From.
bool LocalWorld::readAnswer(const DataSectionPtr& aSection, LocalAnswer& aAnswer, std::string& aError)
{
    // Without an Entity element the answer belongs to the account, whose description is set by the
    // time answers are read.
    aAnswer.entity = mAccount.description;
    if (aSection->openSection("Entity"))
    {
        const std::string typeName = aSection->readString("Entity");
        std::uint16_t index = 0;
        if (!mDefinitions.findTypeIndex(typeName, index))
            return refuse(*aSection->openSection("Entity"), "unknown entity type \"" + typeName + "\"", aError);
        aAnswer.entity = mDefinitions.description(index);
        // The Player's answers serve the type it is played as.
        if (mSession && !mPlayerType.empty() && typeName == mPlayerFileType)
            aAnswer.entity = mSession->player.description;
    }
    const bool base = static_cast<bool>(aSection->openSection("When"));
    // The two flags are equal when both elements are present or both are missing, so this one
    // comparison refuses either case.
    if (base == static_cast<bool>(aSection->openSection("WhenCell")))
        return refuse(*aSection, "expected one of When and WhenCell", aError);
    aAnswer.component = base ? MethodDescription::BASE : MethodDescription::CELL;
    aAnswer.when = aSection->readString(base ? "When" : "WhenCell");
    const EntityMethods& methods = base ? aAnswer.entity->baseMethods() : aAnswer.entity->cellMethods();
    const MethodDescription* request = methods.find(aAnswer.when);
    // Only methods marked as exposed are accepted; a method that exists but is not exposed gets
    // the same message as an unknown one.
    if (request == nullptr || !request->isExposed())
        return refuse(*aSection, "\"" + aAnswer.when + "\" is no exposed " + (base ? "base" : "cell") + " method of " +
                                     aAnswer.entity->name(),
                      aError);
    const DataSectionPtr call = aSection->openSection("Call");
    if (!call)
        return refuse(*aSection, "no Call", aError);
    // This list may end with the function: readCall keeps the names as copies and the type
    // pointers, which refer to the method's own types.
    const Names source = argumentsOf(*request);
    return readCall(call, *aAnswer.entity, aAnswer.call, &source, aError);
}

// aMethod is assigned before the check, so after a failure it may be null or point to a method
// that is not exposed. Callers stop loading in that case.
bool LocalWorld::readBaseMethod(const DataSectionPtr& aSection, const EntityDescription& aType,
                                const MethodDescription*& aMethod, std::string& aError)
{
    const std::string name = aSection->asString();
    aMethod = aType.baseMethods().find(name);
    if (aMethod == nullptr || !aMethod->isExposed())
        return refuse(*aSection, "\"" + name + "\" is no exposed base method of " + aType.name(), aError);
    return true;
}

// Needs mCharacterFields to be filled already; with an empty list each field would be refused. It
// does not demand that any field be present, so required ones are left to the caller: a Character
// must have a playerId, while NewCharacter is not checked for it.
bool LocalWorld::readCharacter(const DataSectionPtr& aSection, DataType::PropertyTree& aCharacter, std::string& aError)
{
    for (const DataSectionPtr& child : *aSection)
    {
        const std::string& field = child->sectionName();
        const DataType* type = typeOf(mCharacterFields, field);
        if (type == nullptr)
            return refuse(*child, "\"" + field + "\" is no field of a character", aError);
        if (!setValue(aCharacter, field, *type, child->asString()))
            return refuse(*child, "no value of type " + type->describe(), aError);
    }
    return true;
}

// Works out the shape of a character from the client method named by ListCall, then reads the
// characters against that shape. ListCall is therefore opened by name first, wherever it stands in
// the section. Expects the account and mSession to exist.
bool LocalWorld::readCharacters(const DataSectionPtr& aSection, std::string& aError)
{
    LocalSession& session = *mSession;
    const DataSectionPtr listCall = aSection->openSection("ListCall");
    if (!listCall)
        return refuse(*aSection, "no ListCall", aError);
    session.listCall = mAccount.description->clientMethods().find(listCall->asString());
    if (session.listCall == nullptr)
        return refuse(*listCall, "\"" + listCall->asString() + "\" is no client method of " + mAccount.description->name(),
                      aError);
    // The argument count is tested before the first type is touched, so a method without arguments
    // gives null here and is refused below instead of being indexed out of range.
    const auto* list = session.listCall->argumentTypes().size() == 1
                           ? dynamic_cast<const SequenceDataType*>(session.listCall->argumentTypes()[0].get())
                           : nullptr;
    const auto* element = list != nullptr ? dynamic_cast<const FieldListDataType*>(list->elementType().get()) : nullptr;
    if (element == nullptr)
        return refuse(*listCall, "the method's one argument must be a sequence of FIXED_DICT", aError);
    // From here on readCharacter, and readCall for its Played and From elements, can look up
    // fields of a character.
    for (const FieldListDataType::Field& field : element->fields())
        mCharacterFields.emplace_back(field.name, field.type.get());
    const auto fieldIs = [&](const char* aName, bool aInteger) {
        const DataType* type = typeOf(mCharacterFields, aName);
        return type != nullptr && (aInteger ? isIntegerKind(*type) : kindOf(*type) == "STRING");
    };
    // The first test must stay in front: it makes sure that playerId is known before typeOf's
    // result is dereferenced. INT32 is demanded exactly, since the id is read back into a 32-bit
    // signed number further down.
    if (!fieldIs("playerId", true) || kindOf(*typeOf(mCharacterFields, "playerId")) != "INT32" || !fieldIs("name", false) ||
        !fieldIs("extraName", false) || !fieldIs("playable", true))
        return refuse(*listCall, "a character needs playerId (INT32), name and extraName (STRING) and playable (an integer)",
                      aError);

    for (const DataSectionPtr& child : *aSection)
    {
        const std::string& name = child->sectionName();
        if (name == "Character")
        {
            if (session.characters.size() >= MaxCharacters)
                return refuse(*child, "more than " + std::to_string(MaxCharacters) + " characters", aError);
            DataType::PropertyTree character;
            if (!readCharacter(child, character, aError))
                return false;
            std::int32_t id = 0;
            if (!character.getProperty("playerId", id))
                return refuse(*child, "no playerId", aError);
            // Compares with each character accepted so far. Those passed the playerId test above,
            // so otherId is filled in for each of them.
            for (const DataType::PropertyTree& other : session.characters)
            {
                std::int32_t otherId = 0;
                other.getProperty("playerId", otherId);
                if (otherId == id)
                    return refuse(*child, "a second character " + std::to_string(id), aError);
            }
            session.characters.push_back(character);
        }
        else if (name == "NewCharacter")
        {
            if (!readCharacter(child, session.newCharacter, aError))
                return false;
        }
        else if (name == "CreateOn" || name == "PlayOn")
        {
            if (!readBaseMethod(child, *mAccount.description, name == "CreateOn" ? session.createOn : session.playOn,
                                aError))
                return false;
        }
        else if (name == "CreateFailed" || name == "PlayFailed")
        {
            // No source list is given, so a From in these failure calls is refused. Played still
            // works, as the character fields are known by now.
            if (!readCall(child, *mAccount.description, name == "CreateFailed" ? session.createFailed : session.playFailed,
                          nullptr, aError))
                return false;
        }
        else if (name == "DeleteOn")
        {
            if (!readBaseMethod(child, *mAccount.description, session.deleteOn, aError))
                return false;
        }
        else if (name == "PlayFailsAlways")
            session.playFailsAlways = true;
        else if (name != "ListCall")
        {
            return refuse(*child, "unknown element", aError);
        }
    }
    // The remaining checks need the complete section, as its elements may come in any order.
    if (session.characters.empty())
        return refuse(*aSection, "no Character", aError);
    // DeleteOn is missing from this list because it is optional; the loop below passes over it
    // when it is null.
    if (session.createOn == nullptr || session.playOn == nullptr || session.createFailed.method == nullptr ||
        session.playFailed.method == nullptr)
        return refuse(*aSection, "expected CreateOn, CreateFailed, PlayOn and PlayFailed", aError);
    const Names create = argumentsOf(*session.createOn);
    const DataType* nameType = typeOf(create, "Name");
    const DataType* extraType = typeOf(create, "ExtraName");
    // The CreateOn section can be dereferenced here: createOn is not null, and it was set from
    // that very element.
    if (nameType == nullptr || kindOf(*nameType) != "STRING" || extraType == nullptr || kindOf(*extraType) != "STRING")
        return refuse(*aSection->openSection("CreateOn"), "the method needs Name and ExtraName (STRING)", aError);
    for (const auto& [idMethod, method] : {std::pair{"PlayOn", session.playOn}, std::pair{"DeleteOn", session.deleteOn}})
    {
        if (method == nullptr)
            continue;
        // The list from argumentsOf is a temporary, but the type pointer taken from it refers to
        // the method description and outlives the statement.
        const DataType* idType = typeOf(argumentsOf(*method), "PlayerId");
        if (idType == nullptr || kindOf(*idType) != "INT32")
            return refuse(*aSection->openSection(idMethod), "the method needs PlayerId (INT32)", aError);
    }
    return true;
}

// Reads the player as an entity first and then the parts that only a player has. readEntity lets
// those extra elements through without reading them, so an element added here must also be entered
// in its player list.
bool LocalWorld::readPlayer(const DataSectionPtr& aSection, std::string& aError)
{
    LocalSession& session = *mSession;
    if (!readEntity(aSection, false, session.player, aError, true))
        return false;
    // Possible to test here because the account was read in the first pass over the world.
    if (session.player.id == mAccount.id)
        return refuse(*aSection, "a player with the account's id", aError);
    const EntityDescription& type = *session.player.description;
    // Yaw is optional and keeps its initial value when absent. Text that is no number is refused
    // rather than treated as absent.
    if (aSection->openSection("Yaw") && !parseNumber(aSection->readString("Yaw"), session.playerYaw))
        return refuse(*aSection->openSection("Yaw"), "Yaw is no number", aError);
    for (const DataSectionPtr& child : *aSection)
    {
        const std::string& name = child->sectionName();
        if (name == "Being")
        {
            if (session.beings.size() >= MaxEntities)
                return refuse(*child, "more than " + std::to_string(MaxEntities) + " beings", aError);
            LocalEntity being;
            // A being is read as an ordinary entity, so unlike the player it may have a Path and a
            // Map, and its calls may not use From.
            if (!readEntity(child, false, being, aError))
                return false;
            if (being.id == session.player.id)
                return refuse(*child, "a being with the player's id", aError);
            session.beings.push_back(std::move(being));
        }
        else if (name == "ReadyOn" || name == "LogOffOn")
        {
            if (!readBaseMethod(child, type, name == "ReadyOn" ? session.readyOn : session.playerLogOffOn, aError))
                return false;
        }
    }
    if (session.readyOn == nullptr || session.playerLogOffOn == nullptr)
        return refuse(*aSection, "expected ReadyOn and LogOffOn", aError);
    const DataSectionPtr argument = aSection->openSection("LogOffArg");
    if (!argument)
        return refuse(*aSection, "no LogOffArg", aError);
    session.playerLogOffArg = argument->asString();
    // Resolved after the loop, since LogOffArg names an argument of the method that LogOffOn
    // selects, and the two may stand in either order.
    session.playerLogOffArgType = typeOf(argumentsOf(*session.playerLogOffOn), session.playerLogOffArg);
    if (session.playerLogOffArgType == nullptr || !isIntegerKind(*session.playerLogOffArgType))
        return refuse(*argument, "\"" + session.playerLogOffArg + "\" is no integer argument of " +
                                     session.playerLogOffOn->name(),
                      aError);
    return true;
}

// Climbs from aType through the parent names until one matches. The type itself counts: asking for
// its own name returns it at once. For C derived from B derived from A, asking C for "A" takes two
// steps.
const EntityDescription* LocalWorld::Ancestor(const EntityDescriptionMap& aDefinitions, const EntityDescription& aType,
                                              const std::string& aName)
{
    const EntityDescription* type = &aType;
    for (int depth = 0; type != nullptr && type->name() != aName; ++depth)
    {
        if (depth > 16 || type->parentName().empty()) // parents do not cycle; bounded all the same
            return nullptr;
        std::uint16_t index = 0;
        // A parent name that the definitions do not know makes type null, which ends the loop and
        // returns null as if there were no such ancestor.
        type = aDefinitions.findTypeIndex(type->parentName(), index) ? aDefinitions.description(index) : nullptr;
    }
    return type;
}

// Shared by the account, the player, entities and beings; the two flags decide which elements are
// allowed and which are read. The description is settled before the loop over the children, as
// properties and calls are looked up in it.
bool LocalWorld::readEntity(const DataSectionPtr& aSection, bool aIsAccount, LocalEntity& aEntity, std::string& aError,
                            bool aIsPlayer)
{
    // Server entity ids: from 1 up to the client's own range (0x40000000).
    if (!readCount(*aSection, "Id", 1, 0x3FFFFFFF, aEntity.id, aError))
        return false;
    // readCount treats a missing element as success, so the required Id needs this test of its
    // own.
    if (!aSection->openSection("Id"))
        return refuse(*aSection, "no Id", aError);
    const std::string fileType = aSection->readString("Type");
    // For the player, a non-empty mPlayerType takes the place of the type in the file. The file's
    // type is kept, because readAnswer still recognises the player's answers by it.
    const std::string typeName = aIsPlayer && !mPlayerType.empty() ? mPlayerType : fileType;
    if (aIsPlayer)
        mPlayerFileType = fileType;
    std::uint16_t index = 0;
    if (!mDefinitions.findTypeIndex(typeName, index))
        return refuse(*aSection, "unknown entity type \"" + typeName + "\"", aError);
    // A substitute type must derive from the type the file was written for. The unknown-type check
    // above has to come first, as description(index) is dereferenced here.
    if (typeName != fileType && Ancestor(mDefinitions, *mDefinitions.description(index), fileType) == nullptr)
        return refuse(*aSection, "the entity type \"" + typeName + "\" does not derive from \"" + fileType + "\"", aError);
    aEntity.description = mDefinitions.description(index);
    aEntity.type = aEntity.description->typeId();
    // Space and Position are not read for the account, though the list of known elements lets them
    // pass there.
    if (!aIsAccount && (!readCount(*aSection, "Space", 1, 0x3FFFFFFF, aEntity.space, aError) ||
                        !readVector(aSection, "Position", aEntity.position, aError)))
        return false;

    static const char* const known[] = {"Id", "Type", "Space", "Position", "Property", "Move", "Call", "Path", "Map"};
    static const char* const player[] = {"Yaw", "ReadyOn", "Being", "LogOffOn", "LogOffArg"};
    std::size_t items = 0;
    for (const DataSectionPtr& child : *aSection)
    {
        const std::string& name = child->sectionName();
        const auto is = [&](const char* aName) { return name == aName; };
        // The player's extra names are known only when a player is read, so a Being or ReadyOn
        // inside another entity is refused.
        if (std::none_of(std::begin(known), std::end(known), is) &&
            (!aIsPlayer || std::none_of(std::begin(player), std::end(player), is)))
            return refuse(*child, "unknown element", aError);
        if (name == "Path")
        {
            if (aIsAccount || aIsPlayer)
                return refuse(*child, "only beings walk a path", aError);
            if (!readPath(child, aEntity, aError))
                return false;
            continue;
        }
        if (name == "Map")
        {
            if (aIsAccount || aIsPlayer)
                return refuse(*child, "only beings stand on a map of their own", aError);
            aEntity.map = child->asString();
            if (aEntity.map.empty())
                return refuse(*child, "expected a map path", aError);
            continue;
        }
        if (name != "Property" && name != "Move" && name != "Call")
            continue;
        // Property, Move and Call share a single count, so the limit holds for the three kinds
        // together. Path and Map have left the loop body before this and do not count.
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
            // The index is the property's position in the type's list, so it depends on the order
            // of the definitions. It must fit one byte: 255 is accepted and 256 refused.
            property.index = static_cast<std::int32_t>(found - properties.begin());
            property.description = &*found;
            if (property.index > 0xFF)
                return refuse(*child, "the property's index does not fit a byte", aError);
            // Value is optional: without it the property is still recorded, with its index and
            // description but no value set.
            if (child->openSection("Value") &&
                !setValue(property.value, propertyName, *found->dataType(), child->readString("Value")))
                return refuse(*child, "no value of type " + found->dataType()->describe(), aError);
            aEntity.properties.push_back(std::move(property));
        }
        else if (name == "Move")
        {
            LocalMove move;
            // A move without a Position stays where the entity stands. This works because the
            // entity's own position was read before the loop.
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
            // Only the player's calls may take values from the fields of a character, filled by
            // readCharacters before the player is read. For the account, entities and beings the
            // source is null and a From is refused.
            if (!readCall(child, *aEntity.description, call, aIsPlayer ? &mCharacterFields : nullptr, aError))
                return false;
            aEntity.calls.push_back(std::move(call));
        }
    }
    return true;
}

// Speed and Points may come in any order, so the test for a complete path stands after the loop.
// The points are cleared first, so a second Path in the same entity replaces the points instead of
// adding to them.
bool LocalWorld::readPath(const DataSectionPtr& aSection, LocalEntity& aEntity, std::string& aError)
{
    aEntity.path.clear();
    for (const DataSectionPtr& child : *aSection)
    {
        const std::string& name = child->sectionName();
        if (name == "Speed")
        {
            // The negated comparison refuses zero, negative numbers and NaN; the upper limit also
            // stops infinity.
            if (!parseNumber(child->asString(), aEntity.pathSpeed) || !(aEntity.pathSpeed > 0.0f) ||
                aEntity.pathSpeed > MaxPathSpeed)
                return refuse(*child, "expected a speed above 0 and at most " + std::to_string(MaxPathSpeed), aError);
            continue;
        }
        if (name != "Point")
            return refuse(*child, "unknown element", aError);
        if (aEntity.path.size() >= MaxPathPoints)
            return refuse(*child, "more than " + std::to_string(MaxPathPoints) + " points", aError);
        float parts[3] = {};
        if (!parseFloats(child->asString(), parts, 3))
            return refuse(*child, "expected three numbers", aError);
        aEntity.path.push_back({parts[0], parts[1], parts[2]});
    }
    if (aEntity.path.size() < 2 || !(aEntity.pathSpeed > 0.0f))
        return refuse(*aSection, "a path needs a Speed and two or more points", aError);
    return true;
}

// Finds where a being is after aSeconds on its path, walked as a closed loop that leads from the
// last point back to the first. The result depends on nothing but the entity and the time, so it
// can be asked for any moment in any order. Without a usable path, the being rests at its first
// point or, lacking points, at its position.
LocalMove PathMove(const LocalEntity& aEntity, double aSeconds)
{
    LocalMove move;
    move.position = aEntity.path.empty() ? aEntity.position : aEntity.path.front();
    if (aEntity.path.size() < 2 || !(aEntity.pathSpeed > 0.0f))
        return move;
    const auto legLength = [&](std::size_t aIndex) {
        const Position3D& from = aEntity.path[aIndex];
        // The remainder wraps the index, so the leg after the last point ends at the first one.
        const Position3D& to = aEntity.path[(aIndex + 1) % aEntity.path.size()];
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double dz = to.z - from.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    double loop = 0.0;
    for (std::size_t leg = 0; leg < aEntity.path.size(); ++leg)
        loop += legLength(leg);
    // All points may coincide. The loop length is then 0 and fmod would yield NaN, so the first
    // point is returned instead.
    if (!(loop > 0.0))
        return move;
    // Reduces the distance walked to a place within one round; negative times count as 0. With
    // points (0,0,0) and (0,0,10) at speed 2, a round is 20 long, and after 7 seconds along is 14.
    double along = std::fmod(std::max(aSeconds, 0.0) * aEntity.pathSpeed, loop);
    for (std::size_t leg = 0; leg < aEntity.path.size(); ++leg)
    {
        const double length = legLength(leg);
        // Uses up the legs already walked and skips legs of no length, which would cause a
        // division by zero below. In the example 14 exceeds the first leg of 10, leaving 4 for the
        // way back.
        if (along > length || length <= 0.0)
        {
            along -= length;
            continue;
        }
        const Position3D& from = aEntity.path[leg];
        const Position3D& to = aEntity.path[(leg + 1) % aEntity.path.size()];
        // In the example 4 / 10 gives a share of 0.4 on the leg from z = 10 to z = 0, hence z = 6.
        const double share = along / length;
        move.position = {static_cast<float>(from.x + (to.x - from.x) * share),
                         static_cast<float>(from.y + (to.y - from.y) * share),
                         static_cast<float>(from.z + (to.z - from.z) * share)};
        // Multiplying the leg's vector by speed over length yields a vector in its direction as
        // long as the speed. In the example -10 * (2 / 10) makes the velocity -2 along z.
        const double perMetre = aEntity.pathSpeed / length;
        move.velocity = {static_cast<float>((to.x - from.x) * perMetre), static_cast<float>((to.y - from.y) * perMetre),
                         static_cast<float>((to.z - from.z) * perMetre)};
        // Yaw is measured in radians from the z axis towards x: a leg along +z gives 0, one along
        // +x gives about 1.57. A purely vertical leg gives 0.
        move.yaw = static_cast<float>(std::atan2(to.x - from.x, to.z - from.z));
        break;
    }
    return move;
}

// Sorts each Arg by where its value comes from: another message (From), a character's text
// (Played) or the file itself. aSource lists what From may name and may be null, in which case a
// From is refused. Names and type pointers are kept in aCall, so the definitions have to outlive
// it.
bool LocalWorld::readCall(const DataSectionPtr& aSection, const EntityDescription& aType, LocalCall& aCall,
                          const std::vector<std::pair<std::string, const DataType*>>* aSource, std::string& aError)
{
    const std::string methodName = aSection->readString("Method");
    aCall.method = aType.clientMethods().find(methodName);
    if (aCall.method == nullptr)
        return refuse(*aSection, "\"" + methodName + "\" is no client method of " + aType.name(), aError);
    const auto& names = aCall.method->argumentNames();
    for (const DataSectionPtr& child : *aSection)
    {
        if (child->sectionName() == "Method")
            continue;
        if (child->sectionName() != "Arg")
            return refuse(*child, "unknown element", aError);
        const std::string argument = child->readString("Name");
        const auto found = std::find(names.begin(), names.end(), argument);
        if (found == names.end())
            return refuse(*child, "\"" + argument + "\" is no argument of " + methodName, aError);
        // Names and types of a method run in parallel, so the position of the name gives the type.
        const DataType& type = *aCall.method->argumentTypes()[static_cast<std::size_t>(found - names.begin())];
        if (const DataSectionPtr from = child->openSection("From"))
        {
            const DataType* sourceType = aSource != nullptr ? typeOf(*aSource, from->asString()) : nullptr;
            if (sourceType == nullptr)
                return refuse(*from, "\"" + from->asString() + "\" is nothing this call can take a value from", aError);
            // The same type object is accepted at once. Otherwise both must be integers and the
            // target must cover the source: UINT8 into INT32 passes, INT32 into UINT8 does not,
            // whatever the value sent later.
            if (sourceType != &type && !widens(*sourceType, type))
                return refuse(*from, "\"" + from->asString() + "\" is no " + type.describe(), aError);
            // Only the link is recorded, as the value is not known while loading. Such an argument
            // gets no entry in arguments or given.
            aCall.from.push_back({argument, from->asString(), sourceType});
            continue;
        }
        if (const DataSectionPtr played = child->openSection("Played"))
        {
            // Looks in the character fields, which are empty until readCharacters has run, so
            // Played is refused in calls of the account and of top-level entities.
            const auto field = std::find_if(mCharacterFields.begin(), mCharacterFields.end(),
                                            [&](const auto& aEach) { return aEach.first == played->asString(); });
            if (field == mCharacterFields.end() || kindOf(*field->second) != "STRING")
                return refuse(*played, "\"" + played->asString() + "\" is no text field of a character", aError);
            if (kindOf(type) != "STRING")
                return refuse(*played, "\"" + argument + "\" is no text", aError);
            // There is no continue here: the argument goes on to the code below, so its Value text
            // is stored too and its name is entered in given.
            aCall.played.emplace_back(argument, played->asString());
        }
        // The list kinds are tried before the plain value, because setValue knows no sequence kind
        // and would refuse them.
        if (const FieldListDataType* record = recordsOf(type))
        {
            if (!readRecords(child, *record, aCall.arguments, argument, MaxItemsPerEntity, aError))
                return false;
            aCall.given.push_back(argument);
            continue;
        }
        if (isTextList(type))
        {
            if (!readTexts(child, aCall.arguments, argument, MaxItemsPerEntity, aError))
                return false;
            aCall.given.push_back(argument);
            continue;
        }
        // The result has three meanings here: negative is a failure, positive means the list was
        // read, and zero lets the argument go on to the plain value below.
        if (const int vectors = LocalReadVector3List(child, type, aCall.arguments, argument, MaxItemsPerEntity, aError))
        {
            if (vectors < 0)
                return false;
            aCall.given.push_back(argument);
            continue;
        }
        // Last resort for single values. A kind that setValue cannot make from text ends up here
        // as well and is refused with the type's description.
        if (!setValue(aCall.arguments, argument, type, child->readString("Value")))
            return refuse(*child, "no value of type " + type.describe(), aError);
        aCall.given.push_back(argument);
    }
    return true;
}

// Null means that no answer was given for this method. If several match, the first in file order
// wins. The pointer leads into mAnswers and holds only as long as that list is not changed.
const LocalAnswer* LocalWorld::answerTo(const EntityDescription& aEntity, MethodDescription::Component aComponent,
                                        const std::string& aMethod) const
{
    for (const LocalAnswer& answer : mAnswers)
    {
        // Types are compared by address, not by name, so aEntity must be the very description
        // object that this world's definitions hold.
        if (answer.entity == &aEntity && answer.component == aComponent && answer.when == aMethod)
            return &answer;
    }
    return nullptr;
}
