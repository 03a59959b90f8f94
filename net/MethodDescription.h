// MethodDescription: one method of an entity type, as its definition file
// declares it: name, component, exposure, and the typed, named arguments in
// declaration order; plus the message id (and sub-index) under which an
// exposed method travels, given by its list (EntityMethods).
//
// Client methods (called by the server on the client's copy) are always
// exposed; base and cell methods only when their declaration has <Exposed/>,
// and only exposed methods may be called by the client. Argument names are
// the property names of the events that carry the call, so they are unique
// within a method. Immutable once its entity description is built.
#pragma once

#include "net/DataType.h"
#include "platform/server/MD5.h"

#include <cstdint>
#include <string>
#include <vector>

class MethodDescription
{
public:
    enum Component : std::int32_t
    {
        CLIENT = 0,
        CELL = 1,
        BASE = 2,
    };

    // Parses the declaration aSection (its name is the method's name) of a
    // method of aComponent. On a refusal (an argument without a usable type,
    // an argument name given twice) aError says where and false.
    bool parse(const DataSectionPtr& aSection, Component aComponent, std::string& aError);

    const std::string& name() const { return mName; }
    Component component() const { return mComponent; }
    bool isExposed() const { return mIsExposed; }
    // Position among the exposed methods of its list, -1 when not exposed.
    std::int32_t exposedIndex() const { return mExposedIndex; }
    // The wire number of an exposed method, -1 when not exposed.
    std::int32_t messageId() const { return mMessageId; }
    // The byte that follows the message id, -1 when there is none.
    std::int32_t subIndex() const { return mSubIndex; }
    const std::vector<DataTypePtr>& argumentTypes() const { return mArgumentTypes; }
    const std::vector<std::string>& argumentNames() const { return mArgumentNames; }
    // The argument names laid out in order, for the event tree of each
    // incoming call (argument i at position i).
    const DRX::PropertyLayout& argumentLayout() const { return mArgumentLayout; }
    // The byte count of all the arguments when every one has a fixed size
    // (DataType::fixedSize); 0 when one has none, or there are none.
    std::size_t argumentsFixedSize() const { return mArgumentsFixedSize; }

    // Name, exposure and each argument's name and type signature.
    void addToMD5(MD5& aDigest) const;

private:
    friend class EntityMethods;

    std::string mName;
    Component mComponent = CLIENT;
    bool mIsExposed = false;
    std::int32_t mExposedIndex = -1;
    std::int32_t mMessageId = -1;
    std::int32_t mSubIndex = -1;
    std::vector<DataTypePtr> mArgumentTypes;
    std::vector<std::string> mArgumentNames;
    DRX::PropertyLayout mArgumentLayout;
    std::size_t mArgumentsFixedSize = 0;
};
