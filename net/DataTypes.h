// The entity-definition data types: how every declared kind of property and
// method argument travels between the transport's binary streams and the
// game's property trees.
//
// DataType.h defines the DataType interface, the type builder and the alias
// table, and EntityDescriptionMap.h the entity definitions built on them (the
// server connection asks them which entity types exist, through the
// platform's EntityTypeIndex); this library gives the 22 kinds:
// integers, float, strings, blob, vectors, the two kinds that carry nothing
// ("PYTHON", "MAILBOX"), and the composites ("ARRAY", "TUPLE", "FIXED_DICT",
// "CLASS", "USER_TYPE"). Their MetaDataType objects are created and
// registered during static initialisation, before main, in the fixed order
// that DataType::isLessThan starts from; every program that links arv_net
// keeps that registration (the library's link options pull it in), so the
// entity definitions can be read from the first frame on.
//
// The outgoing sender calls writeProperty for each declared argument of a
// method, in order, on the message's stream; the incoming receiver lays the
// new event out from the method's argument names and calls readPropertyAt
// for each position. Game thread only; the types
// are immutable and shared without locks.
#pragma once

#include <cstdint>

// The number of kinds this library registered during static initialisation
// (22 when every name was free).
extern "C" std::int32_t ArvNetRegisteredDataTypeKinds();
