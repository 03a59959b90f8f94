#include "net/DataTypes.h"

#include "net/BlobDataType.h"
#include "net/ClassMetaDataType.h"
#include "net/FixedDictMetaDataType.h"
#include "net/FloatDataType.h"
#include "net/IntegerDataType.h"
#include "net/LongIntegerDataType.h"
#include "net/MailBoxDataType.h"
#include "net/PythonDataType.h"
#include "net/SequenceMetaDataType.h"
#include "net/SimpleMetaDataType.h"
#include "net/StringDataType.h"
#include "net/UserMetaDataType.h"
#include "net/VectorDataType.h"
#include "net/WideStringDataType.h"

namespace
{
    // One object per kind, registered in member order, which is the order of
    // kinds that the ordering of types starts from.
    struct Kinds
    {
        SimpleMetaDataType<IntegerDataType<unsigned char>> uint8{"UINT8"};
        SimpleMetaDataType<IntegerDataType<std::uint16_t>> uint16{"UINT16"};
        SimpleMetaDataType<IntegerDataType<char>> int8{"INT8"};
        SimpleMetaDataType<IntegerDataType<std::int16_t>> int16{"INT16"};
        SimpleMetaDataType<IntegerDataType<std::int32_t>> int32{"INT32"};
        SimpleMetaDataType<LongIntegerDataType<std::uint32_t>> uint32{"UINT32"};
        SimpleMetaDataType<LongIntegerDataType<std::int64_t>> int64{"INT64"};
        SimpleMetaDataType<LongIntegerDataType<std::uint64_t>> uint64{"UINT64"};
        SimpleMetaDataType<FloatDataType> float32{"FLOAT"};
        SimpleMetaDataType<StringDataType> string{"STRING"};
        SimpleMetaDataType<WideStringDataType> wideString{"WSTRING"};
        SimpleMetaDataType<PythonDataType> python{"PYTHON"};
        SimpleMetaDataType<VectorDataType<DRX::Vector2>> vector2{"VECTOR2"};
        SimpleMetaDataType<VectorDataType<DRX::Vector3>> vector3{"VECTOR3"};
        SimpleMetaDataType<VectorDataType<DRX::Vector4>> vector4{"VECTOR4"};
        SequenceMetaDataType array{"ARRAY", SequenceMetaDataType::Kind::Array};
        SequenceMetaDataType tuple{"TUPLE", SequenceMetaDataType::Kind::Tuple};
        ClassMetaDataType classKind;
        FixedDictMetaDataType fixedDict;
        UserMetaDataType user;
        SimpleMetaDataType<BlobDataType> blob{"BLOB"};
        SimpleMetaDataType<MailBoxDataType> mailBox{"MAILBOX"};

        std::int32_t registered = 0;

        Kinds()
        {
            MetaDataType* const inOrder[] = {&uint8,   &uint16,    &int8,   &int16,   &int32,   &uint32,
                                             &int64,   &uint64,    &float32, &string, &wideString, &python,
                                             &vector2, &vector3,   &vector4, &array,  &tuple,   &classKind,
                                             &fixedDict, &user,    &blob,    &mailBox};
            for (MetaDataType* kind : inOrder)
                registered += MetaDataType::addType(kind) ? 1 : 0;
        }
    };

    // Destroyed at exit; the registry only borrows the kinds.
    Kinds kinds;
}

extern "C" std::int32_t ArvNetRegisteredDataTypeKinds()
{
    return kinds.registered;
}
