// Reading and writing the input files through their schema bindings: one
// gSOAP context per file, namespaces matched by local name (any prefix or
// none), plain XML trees without ids or type attributes, failures told with
// the file and line, and saves that replace the old file only when the new
// one is whole on disk.
#pragma once

#include "schemas/gsoap/SoapDocumentFile.h"

#include <stdsoap2.h>

#include <functional>
#include <memory>
#include <string>

class SoapFileReader
{
public:
    // Reads aPath whole (bounded); isOpen is false when it cannot.
    SoapFileReader(const std::string& aPath, const struct Namespace* aNamespaces);
    ~SoapFileReader();
    SoapFileReader(const SoapFileReader&) = delete;
    SoapFileReader& operator=(const SoapFileReader&) = delete;

    bool isOpen() const { return mDocument != nullptr; }
    // The file is there but was not read (not a regular file, too large,
    // unreadable): unlike a missing one, worth a warning naming it.
    bool isRefused() const { return mRead == EFileRead::Refused; }
    struct soap* soap() const { return mSoap; }
    // Runs aGet (which reads the root element) between the start and the
    // end of the read; false with problem() set when any of them fails.
    bool read(const std::function<bool(struct soap*)>& aGet);
    // "<path>:<line>: <reason>", or why the file could not be opened.
    const std::string& problem() const { return mProblem; }
    std::size_t lineOfElement(std::string_view aLocalName, std::size_t aIndex) const;
    // The document read; null when the file could not be.
    const DRX::SoapDocumentText* document() const { return mDocument.get(); }

private:
    std::string mPath;
    struct soap* mSoap;
    std::unique_ptr<DRX::SoapDocumentText> mDocument;
    std::string mProblem;
    EFileRead mRead = EFileRead::Missing;
};

class SoapFileWriter
{
public:
    SoapFileWriter();
    ~SoapFileWriter();
    SoapFileWriter(const SoapFileWriter&) = delete;
    SoapFileWriter& operator=(const SoapFileWriter&) = delete;

    struct soap* soap() const { return mSoap; }
    // Writes what aPut puts as the document and replaces aPath with it
    // (temporary file and rename); false with aError, the old file intact.
    bool write(const std::string& aPath, const std::function<bool(struct soap*)>& aPut,
               const struct Namespace* aNamespaces, std::string& aError);

private:
    struct soap* mSoap;
};
