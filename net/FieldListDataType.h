// FieldListDataType: the common body of "FIXED_DICT" and "CLASS", a fixed
// list of named fields, each with a type of its own.
//
// In the tree the value is a nested property tree with one property per
// field under the field's name. On the wire: each field in declaration order
// as its type writes it, with no count, names or presence byte; an absent
// tree, or an absent field in a present one, writes the field's default.
// allowNone changes only the descriptive name, the order and the signature.
// Fields are fixed at construction.
#pragma once

#include "net/DataType.h"
#include "net/PropertyValueDataType.h"

#include <cstdint>
#include <string>
#include <vector>

class FieldListDataType : public PropertyValueDataType<FieldListDataType, DataType::PropertyTree>
{
    friend class PropertyValueDataType<FieldListDataType, DataType::PropertyTree>;

public:
    struct Field
    {
        std::string name;
        DataTypePtr type;
        // Declared for the server's database; no operation here uses them.
        std::int32_t databaseLength = 65535;
        bool isPersistent = true;
    };
    using Fields = std::vector<Field>;

    FieldListDataType(const MetaDataType* aMetaDataType, Fields aFields, bool aAllowNone);

    const Fields& fields() const { return mFields; }
    bool allowNone() const { return mAllowNone; }

    bool isLessThan(const DataType& aOther) const override;
    std::string describe() const override;

    // The fields of a declaration of aKind: those of its "Parent" (which must
    // build to a type of aKind), then one per child of "Properties", named by
    // the child and typed by its "Type", with "DatabaseLength" (default
    // 65535) and "Persistent" (default true). False, and no fields, when the
    // parent is of another kind, a field name begins with "_", a field type
    // does not build, or there is no field at all.
    static bool parseFields(const DataSectionPtr& aSection, const MetaDataType* aKind, Fields& aFields);

protected:
    // aName ("FixedDict", "Class") and its zero byte, allowNone as one byte,
    // then each field's name bytes and its type's signature.
    void addFieldsSignature(MD5& aDigest, std::string_view aName) const;

private:
    PropertyTree readValue(BinaryIStream& aStream) const;
    void writeValue(BinaryOStream& aStream, const PropertyTree& aValue) const;
    void writeText(std::wostream& aText, const PropertyTree& aValue) const;

    Fields mFields;
    bool mAllowNone;
};
