// Reading one cooked record (an XML document of the CookedData schema) with
// the generated binding, by the lenient rules the binding is built with:
// children in any order, the first of a repeated single child wins, unknown
// children and attributes are skipped, a child in the SOAP envelope
// namespace fails, required children are checked, at most five dialog
// buttons. Bounded: nesting depth, list entries and text length.
//
// Include only from cooked/ sources: it brings the binding's classes.
#pragma once

#include "CookedDataBinding.h"

#include <istream>
#include <memory>
#include <sstream>
#include <string>

namespace Detail
{
    // Records nest at most five levels deep (mission, step, objective, task);
    // the rest is room for skipped unknown children.
    inline constexpr unsigned int CookedRecordMaxDepth = 32;
    // Entries of one list (words, definitions, steps...).
    inline constexpr std::size_t CookedRecordMaxListEntries = 10000;
    // One attribute or element text, in bytes.
    inline constexpr std::size_t CookedRecordMaxTextLength = 64 * 1024;

    struct CookedSoapDeleter
    {
        void operator()(soap* aSoap) const;
    };
    using CookedSoapContext = std::unique_ptr<soap, CookedSoapDeleter>;

    // A context of the binding in XML-tree mode with the reader's limits;
    // null when it cannot be made.
    CookedSoapContext MakeCookedContext();

    // The context one read uses: this thread's own, kept from read to read
    // (making and freeing a context clears some 100 KB, more than the parse of
    // a small record costs), or a fresh one when a read runs inside another's
    // copy. Whatever the read created goes when the lease ends.
    class CookedReadContext
    {
    public:
        CookedReadContext();
        ~CookedReadContext();
        CookedReadContext(const CookedReadContext&) = delete;
        CookedReadContext& operator=(const CookedReadContext&) = delete;

        soap* get() const { return mSoap; }
        explicit operator bool() const { return mSoap != nullptr; }

    private:
        CookedSoapContext mOwn; // set only when the thread's context was taken
        soap* mSoap = nullptr;
        bool mThreads = false;
    };

    // Whether the read entered ids or attachments that its end must resolve
    // (or it came as DIME or MIME).
    // A record rarely has any; without them the end would only walk the
    // whole id table (some 2,000 buckets, more than a small record's parse
    // costs), and the next read's start frees what the end would have.
    bool HasReferencesToResolve(const soap& aSoap);

    // Reads the root element aRoot of aStream into aRecord (a fresh binding
    // object) and calls aCopy(aRecord) when it was read. The objects the read
    // created live until the context goes at the end of this call, so aCopy
    // copies out what it keeps. False when the record was not read.
    template <class Record, class Copy>
    bool ReadCookedRecord(std::istream& aStream, const char* aRoot, Copy&& aCopy)
    {
        CookedReadContext context;
        if (!context)
            return false;
        context.get()->is = &aStream;
        Record record;
        record.soap = context.get();
        bool read = soap_begin_recv(context.get()) == SOAP_OK &&
                    record.soap_in(context.get(), aRoot, nullptr) != nullptr && context.get()->error == SOAP_OK;
        if (HasReferencesToResolve(*context.get()))
            soap_end_recv(context.get());
        if (read)
            aCopy(record);
        return read;
    }

    // The document of aRecord under aRoot (tools and tests); empty on failure.
    template <class Record>
    std::string WriteCookedRecord(Record& aRecord, const char* aRoot)
    {
        CookedSoapContext context = MakeCookedContext();
        if (!context)
            return {};
        std::ostringstream document;
        context->os = &document;
        if (soap_begin_send(context.get()) != SOAP_OK || aRecord.soap_put(context.get(), aRoot, nullptr) != SOAP_OK ||
            soap_end_send(context.get()) != SOAP_OK)
            return {};
        return document.str();
    }

    // The wide text, or empty for none.
    inline std::wstring CookedText(const wchar_t* aText)
    {
        return aText != nullptr ? std::wstring(aText) : std::wstring();
    }
}
