// DataType: the entity definitions' data type of a property or a method
// argument, converting values between the transport's binary streams and the
// game's property trees.
//
// A method argument travels as the property of a typed property tree under
// the argument's name; an element of a sequence as an element of a typed
// property list. One object exists per distinct declared type: types are
// immutable after construction, shared through counted pointers, and types
// that are equal under isLessThan are made one object by buildDataType (the
// canonical type set). The concrete kinds (DataTypes.h) register their
// MetaDataType objects; this file has the interface, the type builder and
// the alias table.
//
// Contracts every kind keeps:
// - readProperty / readPropertyAt / readElement consume exactly the value's bytes; a stream
//   that runs short is marked failed by the stream and the value is built
//   from the zeros it yields (strings and sequences come out empty).
// - writeProperty / writeElement write the full byte count of the type even
//   when the property is absent (or holds another type): the type's default
//   then goes out, so the peer can read the arguments that follow.
// - Nothing throws but allocation (std::bad_alloc).
// Game thread only; no locks.
#pragma once

#include "common/DRXCountedBase.h"
#include "common/DRXPropertyTree.h"
#include "platform/server/BinaryIStream.h"
#include "platform/server/BinaryOStream.h"
#include "platform/server/DataSection.h"
#include "platform/server/MD5.h"

#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

class MetaDataType;
class DataType;

using DataTypePtr = DRX::RefCountedObj<DataType>;

class DataType : public DRX::CountedBase
{
public:
    using PropertyTree = DRX::TypedPropertyTree;
    using PropertyList = DRX::TypedPropertyList;
    // The positional writer of a tree laid out from a method's arguments.
    using PropertySlots = DRX::PropertySlots<DRX::PropertyTypeList>;
    // An element of a PropertyList; never the list's end.
    using ListPosition = PropertyList::const_iterator;

    // aMetaDataType made the type; it outlives every type (kinds live until
    // the process exits) and is not owned.
    explicit DataType(const MetaDataType* aMetaDataType) : mMetaDataType(aMetaDataType) {}
    DataType(const DataType&) = delete;
    DataType& operator=(const DataType&) = delete;
    // Leaves the canonical type set when it is in it.
    ~DataType() override;

    const MetaDataType* metaDataType() const { return mMetaDataType; }

    // Reads one value and appends it to aList.
    virtual void readElement(PropertyList& aList, BinaryIStream& aStream) const = 0;
    // Reads one value and sets it in aTree under aName, replacing whatever
    // aTree held under that name.
    virtual void readProperty(PropertyTree& aTree, std::string_view aName, BinaryIStream& aStream) const = 0;
    // The same into position aIndex of a laid-out tree (the incoming call
    // decoder: no lookup by name).
    virtual void readPropertyAt(PropertySlots& aSlots, std::size_t aIndex, BinaryIStream& aStream) const = 0;
    // The byte count of every value of this type; 0 when values differ in
    // length (strings, sequences, field lists).
    virtual std::size_t fixedSize() const { return 0; }
    // readPropertyAt from bytes already taken from the stream (a call whose
    // arguments all have a fixed size is taken in one block): aBytes holds
    // fixedSize() bytes; gives the byte after them. Only for a type whose
    // fixedSize() is not 0: any other throws std::logic_error.
    virtual const unsigned char* readPropertyAtFrom(PropertySlots& aSlots, std::size_t aIndex,
                                                    const unsigned char* aBytes) const;
    // Appends the text form of the element at aPosition.
    virtual void writeElementText(std::wostream& aText, ListPosition aPosition) const = 0;
    // Appends the text form of aTree's aName (absent: the type's default).
    virtual void writePropertyText(std::wostream& aText, const PropertyTree& aTree,
                                   std::string_view aName) const = 0;
    // Writes the value of the element at aPosition.
    virtual void writeElement(BinaryOStream& aStream, ListPosition aPosition) const = 0;
    // Writes aTree's aName (absent: the type's default, same byte count).
    virtual void writeProperty(BinaryOStream& aStream, const PropertyTree& aTree, std::string_view aName) const = 0;
    // Appends the type's signature bytes to the entity-definition digest.
    virtual void addSignature(MD5& aDigest) const = 0;
    // Strict weak order of types; this base orders by kind alone, which is
    // the whole order of the simple kinds. Composite kinds compare their
    // parameters after calling it both ways.
    virtual bool isLessThan(const DataType& aOther) const;
    // A descriptive name ("UINT16", "ARRAY of UINT8").
    virtual std::string describe() const = 0;

    // The type a declaration section names: the section's text is a
    // registered kind or an alias; a kind builds from the section's children.
    // Equal types are shared. Null when the name is unknown or the kind
    // refuses the declaration.
    static DataTypePtr buildDataType(const DataSectionPtr& aSection);

    // Replaces the alias table with the aliases of aAliases
    // ("entities/defs/alias.xml"): each child's name is an alias of the type
    // its section declares, and may use the aliases above it. On a refusal
    // (a name that is a kind or defined twice, a type that does not build)
    // aError names the alias, the table stays as it was, and false.
    static bool initAliases(const DataSectionPtr& aAliases, std::string& aError);
    static void clearAliases();

private:
    struct CanonicalLess
    {
        bool operator()(const DataType* aLeft, const DataType* aRight) const { return aLeft->isLessThan(*aRight); }
    };
    using CanonicalSet = std::set<DataType*, CanonicalLess>;

    static CanonicalSet& canonicalSet();
    static DataTypePtr canonical(DataTypePtr aType);

    const MetaDataType* mMetaDataType;
    // Where this type sits in the canonical set; erased by position in the
    // destructor, because comparing a half-destroyed type is not possible.
    CanonicalSet::iterator mCanonicalPosition{};
    bool mCanonical = false;
};
