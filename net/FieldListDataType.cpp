#include "net/FieldListDataType.h"

#include "net/DataTypeSignature.h"
#include "net/MetaDataType.h"

FieldListDataType::FieldListDataType(const MetaDataType* aMetaDataType, Fields aFields, bool aAllowNone)
    : PropertyValueDataType(aMetaDataType), mFields(std::move(aFields)), mAllowNone(aAllowNone)
{
}

DataType::PropertyTree FieldListDataType::readValue(BinaryIStream& aStream) const
{
    PropertyTree value;
    for (const Field& field : mFields)
        field.type->readProperty(value, field.name, aStream);
    return value;
}

void FieldListDataType::writeValue(BinaryOStream& aStream, const PropertyTree& aValue) const
{
    for (const Field& field : mFields)
        field.type->writeProperty(aStream, aValue, field.name);
}

void FieldListDataType::writeText(std::wostream& aText, const PropertyTree& aValue) const
{
    aText << L'{';
    for (std::size_t i = 0; i < mFields.size(); ++i)
    {
        if (i != 0)
            aText << L", ";
        aText << DRX::widen(mFields[i].name) << L':';
        mFields[i].type->writePropertyText(aText, aValue, mFields[i].name);
    }
    aText << L'}';
}

void FieldListDataType::addFieldsSignature(MD5& aDigest, std::string_view aName) const
{
    DataTypeSignature::addName(aDigest, aName);
    const unsigned char allowNone = mAllowNone ? 1 : 0;
    aDigest.append(&allowNone, 1);
    for (const Field& field : mFields)
    {
        aDigest.append(field.name);
        field.type->addSignature(aDigest);
    }
}

bool FieldListDataType::isLessThan(const DataType& aOther) const
{
    if (DataType::isLessThan(aOther))
        return true;
    if (aOther.DataType::isLessThan(*this))
        return false;
    // Same kind, so aOther has fields too.
    const auto& other = static_cast<const FieldListDataType&>(aOther);
    if (mAllowNone != other.mAllowNone)
        return !mAllowNone;
    if (mFields.size() != other.mFields.size())
        return mFields.size() < other.mFields.size();
    for (std::size_t i = 0; i < mFields.size(); ++i)
    {
        const Field& mine = mFields[i];
        const Field& theirs = other.mFields[i];
        if (mine.name != theirs.name)
            return mine.name < theirs.name;
        if (mine.type->isLessThan(*theirs.type))
            return true;
        if (theirs.type->isLessThan(*mine.type))
            return false;
    }
    return false;
}

std::string FieldListDataType::describe() const
{
    std::string text = metaDataType()->name();
    if (mAllowNone)
        text += " [None Allowed]";
    for (std::size_t i = 0; i < mFields.size(); ++i)
    {
        text += i == 0 ? " props " : ", ";
        text += mFields[i].name + ":(" + mFields[i].type->describe() + ")";
    }
    return text;
}

bool FieldListDataType::parseFields(const DataSectionPtr& aSection, const MetaDataType* aKind, Fields& aFields)
{
    aFields.clear();
    if (!aSection)
        return false;
    Fields fields;
    if (const DataSectionPtr parentSection = aSection->openSection("Parent"))
    {
        const DataTypePtr parent = DataType::buildDataType(parentSection);
        if (!parent || parent->metaDataType() != aKind)
            return false;
        fields = static_cast<const FieldListDataType&>(*parent).fields();
    }
    if (const DataSectionPtr properties = aSection->openSection("Properties"))
    {
        for (const DataSectionPtr& declaration : *properties)
        {
            Field field;
            field.name = declaration->sectionName();
            if (field.name.empty() || field.name.front() == '_')
                return false;
            field.type = DataType::buildDataType(declaration->openSection("Type"));
            if (!field.type)
                return false;
            field.databaseLength = declaration->readInt("DatabaseLength", 65535);
            field.isPersistent = declaration->readBool("Persistent", true);
            fields.push_back(std::move(field));
        }
    }
    if (fields.empty())
        return false;
    aFields = std::move(fields);
    return true;
}
