// LongIntegerDataType<T>: "UINT32", "INT64" and "UINT64" (T: std::uint32_t,
// std::int64_t, std::uint64_t). On the wire and in the tree they behave as
// the other integers; they are a kind of their own because the definitions
// declare them so.
#pragma once

#include "net/IntegerDataType.h"

template <class T>
class LongIntegerDataType : public IntegerDataType<T>
{
public:
    using IntegerDataType<T>::IntegerDataType;
};
