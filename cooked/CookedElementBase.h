// CookedElementBase: one record of cooked game data (a text, an item, an
// effect...), reference-counted and held through DRX::RefCountedObj.
//
// A category creates the element empty and fills it with load, which reads
// the record's XML from a stream. An element received from the server keeps
// its raw record (the source stream) until the category has copied it into
// its archive with takeSource. Main thread only.
#pragma once

#include "common/DRXCountedBase.h"

#include <istream>
#include <memory>
#include <string>

class CookedElementBase : public DRX::CountedBase
{
public:
    CookedElementBase() = default;
    CookedElementBase(const CookedElementBase&) = delete;
    CookedElementBase& operator=(const CookedElementBase&) = delete;
    ~CookedElementBase() override;

    // Reads the record from aStream into the element's members; false when
    // the record cannot be read (the element is then not kept).
    virtual bool load(std::istream& aStream) = 0;
    // True while nothing but the category's own map holds the element; the
    // purge drops such elements. Classes that must stay once loaded answer
    // false.
    virtual bool isUnreferenced() const { return refCount() < 2; }

    // The element takes aStream as its source and loads from it; the stream is
    // left where it was on entry with its error state clear, also when load
    // fails or throws (the exception passes).
    static bool loadFromStream(std::unique_ptr<std::istream> aStream, CookedElementBase& aElement);
    // The rest of the source stream (from where it stands), then drops the
    // source; empty without one. A string stream hands over its buffer.
    static std::string takeSource(CookedElementBase& aElement);

    bool hasSourceStream() const { return mSourceStream != nullptr; }

private:
    std::unique_ptr<std::istream> mSourceStream;
};
