// One user-interface module: its table of contents as read, and whether it
// is loaded. The module keeps the reading context of its table of contents,
// so the command and action-group declarations read from it live as long as
// the module does.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

struct soap;

namespace ARVTableOfContents
{
    class cmd__CommandType;
    class action__ActionGroupType;
}

class InterfaceModule
{
public:
    // Reads the table of contents from aData (not kept). Throws
    // std::runtime_error "Error parsing table of contents for module '<name>'."
    // when it does not read.
    InterfaceModule(const char* aData, std::size_t aSize, const std::wstring& aName, bool aInCommonFolder,
                    bool aInStartupFolder, bool aCreatorFlag);
    ~InterfaceModule();
    InterfaceModule(const InterfaceModule&) = delete;
    InterfaceModule& operator=(const InterfaceModule&) = delete;

    std::wstring mName;
    int mVersion = 0;
    int mLayoutVersion = 0;
    std::wstring mTitle;
    bool mInCommonFolder = false;
    bool mInStartupFolder = false;
    bool mCreatorFlag = false;
    std::wstring mDescription;
    std::vector<std::wstring> mDependencies;
    std::vector<std::wstring> mScripts;
    std::vector<std::pair<std::wstring, std::wstring>> mLayouts; // file, prefix
    std::map<std::wstring, std::wstring> mMetadata;
    std::vector<ARVTableOfContents::cmd__CommandType*> mCommands;
    std::vector<ARVTableOfContents::action__ActionGroupType*> mActionGroups;
    std::vector<std::wstring> mMachineVariables;
    std::vector<std::wstring> mCharacterVariables;
    bool mEnabled = true;

    bool mActionGroupsRegistered = false;
    bool mLoaded = false;

private:
    struct soap* mSoap;
};
