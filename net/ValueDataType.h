// ValueDataType<T>: the common body of the simple data types that carry one
// property value of type T (integers, float, strings, vectors).
//
// A value is read into a new Property<T> node and written from the stored
// one; an absent property, or one stored under another type, is written and
// printed as T's empty value (0, the empty string, the zero vector), with the
// same byte count as a real value. Subclasses give the signature; the
// descriptive name is the kind's name.
#pragma once

#include "net/DataType.h"
#include "net/DataValueCodec.h"
#include "net/MetaDataType.h"
#include "net/PropertyValueDataType.h"

#include <cstddef>
#include <string>
#include <type_traits>

template <class T>
class ValueDataType : public PropertyValueDataType<ValueDataType<T>, T>
{
    friend class PropertyValueDataType<ValueDataType<T>, T>;

public:
    using PropertyValueDataType<ValueDataType<T>, T>::PropertyValueDataType;

    std::string describe() const override { return this->metaDataType()->name(); }

    std::size_t fixedSize() const override
    {
        if constexpr (std::is_arithmetic_v<T>)
            return sizeof(T);
        else
            return 0;
    }
    const unsigned char* readPropertyAtFrom(DataType::PropertySlots& aSlots, std::size_t aIndex,
                                            const unsigned char* aBytes) const override
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            aSlots.setProperty(aIndex, DataValueCodec::fromBytes<T>(aBytes));
            return aBytes + sizeof(T);
        }
        else
            return DataType::readPropertyAtFrom(aSlots, aIndex, aBytes);
    }

protected:
    // The text form of one value; blobs print their bytes differently.
    virtual void writeText(std::wostream& aText, const T& aValue) const { DataValueCodec::writeText(aText, aValue); }

private:
    T readValue(BinaryIStream& aStream) const
    {
        T value{};
        DataValueCodec::read(aStream, value);
        return value;
    }
    void writeValue(BinaryOStream& aStream, const T& aValue) const { DataValueCodec::write(aStream, aValue); }
};
