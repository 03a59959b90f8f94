// Plain events of the cooked-data cache, one pair per element type T; the key
// type K is always std::int32_t. Queued owned, without subject, by the
// category's server source (and by the category registry for an element that
// is already held).
#pragma once

#include "common/DRXCountedBase.h"

#include <cstdint>

// An element is available. The event holds one reference on it, released
// when the event is destroyed after its broadcast (deleting the element when
// nobody else holds it).
template <class K, class T>
struct Event_Cache_ElementReady
{
    std::int32_t mCategory = 0;
    K mKey = K();
    DRX::RefCountedObj<T> mElement;
};

// The server cannot supply an element.
template <class K, class T>
struct Event_Cache_ElementError
{
    std::int32_t mCategory = 0;
    K mKey = K();
};
