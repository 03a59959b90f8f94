/*
 * Reads one interface module's table of contents with gSOAP and copies it into the module's
 * fields. The constructor does all the work: it parses the text, refuses unknown parameter types,
 * then fills the fields or throws. Strings are copied, while commands and action groups stay in
 * the memory of the gSOAP context mSoap. That context therefore lives until the destructor runs.
 */
#include "ui/InterfaceModule.h"

#include "common/DRXString.h"
#include "schemas/gsoap/SoapDocumentFile.h"
#include "ARVTableOfContentsBinding.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string_view>

namespace
{
    // What the lenient reader lets through of the command types: a
    // parameter type outside the ten words. (Missing required elements and
    // a third default binding fail the generated reader itself.)
    bool DeclarationsRead(const ARVTableOfContents::toc__ModuleType& aToc)
    {
        static constexpr std::wstring_view Types[] = {L"String",  L"QuotedString", L"AString",   L"Integer",
                                                      L"Float",   L"Boolean",      L"Integer64", L"UInteger8",
                                                      L"Integer8", L"Integer16"};
        // A parameter without a type passes. The comparison is exact, case included: "Integer" is
        // known, while "integer" makes the whole table of contents fail.
        auto known = [](const wchar_t* aType) {
            return aType == nullptr || std::find(std::begin(Types), std::end(Types), aType) != std::end(Types);
        };
        for (const auto* command : aToc.Command)
        {
            for (const auto* param : command->MandatoryParam)
                if (!known(param->PType))
                    return false;
            for (const auto* param : command->OptionalParam)
                if (!known(param->PType))
                    return false;
        }
        return true;
    }

    // Absent text arrives as a null pointer, from which a std::wstring must not be built; it
    // becomes the empty string.
    std::wstring Text(const wchar_t* aText)
    {
        return aText != nullptr ? std::wstring(aText) : std::wstring();
    }
}

InterfaceModule::InterfaceModule(const char* aData, std::size_t aSize, const std::wstring& aName,
                                 bool aInCommonFolder, bool aInStartupFolder, bool aCreatorFlag)
    : mName(aName), mInCommonFolder(aInCommonFolder), mInStartupFolder(aInStartupFolder), mCreatorFlag(aCreatorFlag),
      mSoap(soap_new1(SOAP_XML_TREE | SOAP_XML_IGNORENS))
{
    if (mSoap == nullptr)
        throw std::bad_alloc();
    soap_set_namespaces(mSoap, ARVTableOfContents_namespaces);
    DRX::SoapDocumentText document(std::string(aData, aSize));
    document.attach(*mSoap);
    ARVTableOfContents::toc__ModuleType toc;
    toc.soap_default(mSoap);
    // Any root element name is read.
    const bool read = soap_begin_recv(mSoap) == SOAP_OK && toc.soap_get(mSoap, nullptr, nullptr) != nullptr &&
                      soap_end_recv(mSoap) == SOAP_OK;
    if (!read || !DeclarationsRead(toc))
    {
        // A constructor that throws gets no destructor call, so the context has to be released
        // here.
        soap_destroy(mSoap);
        soap_end(mSoap);
        soap_free(mSoap);
        throw std::runtime_error("Error parsing table of contents for module '" + DRX::narrow(aName) + "'.");
    }
    mVersion = toc.Version;
    mLayoutVersion = toc.LayoutVersion;
    mTitle = Text(toc.Title);
    mDescription = Text(toc.Description);
    mEnabled = toc.Enabled;
    for (const wchar_t* name : toc.Dependancy)
        mDependencies.push_back(Text(name));
    for (const wchar_t* name : toc.Script)
        mScripts.push_back(Text(name));
    // Layout files always come before layout instances.
    for (const wchar_t* name : toc.Layout)
        mLayouts.emplace_back(Text(name), std::wstring());
    for (const auto& instance : toc.LayoutInstance)
        mLayouts.emplace_back(Text(instance.__item), Text(instance.prefix));
    // A metadata name that occurs twice keeps its last value.
    for (const auto& entry : toc.Metadata)
        mMetadata[Text(entry.Name)] = Text(entry.Value);
    // Just the pointers are copied. The objects belong to mSoap, so they must not be deleted
    // separately or used after the module is gone.
    mCommands.assign(toc.Command.begin(), toc.Command.end());
    mActionGroups.assign(toc.ActionGroup.begin(), toc.ActionGroup.end());
    for (const wchar_t* name : toc.MachineVariable)
        mMachineVariables.push_back(Text(name));
    for (const wchar_t* name : toc.CharacterVariable)
        mCharacterVariables.push_back(Text(name));
}

InterfaceModule::~InterfaceModule()
{
    // The order matters: the first two calls free what the context allocated, the targets of
    // mCommands and mActionGroups among it, and need the context that soap_free then releases.
    soap_destroy(mSoap);
    soap_end(mSoap);
    soap_free(mSoap);
}
