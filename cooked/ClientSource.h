// Detail::ClientSource: the source of a category the client fills itself
// (category 0, the cover-node user cache): the storage over the archive list
// the start-up gives, with no version exchange, no pending list and no cache
// events. Main thread only.
#pragma once

#include <list>
#include <string>

namespace Detail
{
    template <int N, class Key, class Element, class Ref, class Storage, class ReadyEvent, class ErrorEvent>
    class ClientSource : public Storage
    {
    public:
        // The first archive is the writable one; the others are only read.
        explicit ClientSource(const std::list<std::wstring>& aArchiveNames) : Storage(aArchiveNames) {}
    };
}
