/*
 * Collects what the subject folders register and hands it out again by key. Exec commands wait in
 * a list until InstallExec copies them to an engine; batch runs and commandlets are looked up by
 * upper-cased key, and class lists by package name. The launch has to fill the single instance
 * first, since readers see only what is there.
 */
#include "editor/EditorRegistry.h"

#include <cwctype>

namespace
{
    FString Upper(FString aText)
    {
        for (wchar_t& c : aText)
            c = static_cast<wchar_t>(std::towupper(c));
        return aText;
    }
}

FEditorRegistry& GEditorRegistry()
{
    static FEditorRegistry registry;
    return registry;
}

void FEditorRegistry::RegisterExec(const FString& aWords, FEditorExecRegistry::FHandler aHandler)
{
    mExec.emplace_back(aWords, std::move(aHandler));
}

// Replays the list in registration order; a handler registered after this call does not reach
// aCommands.
void FEditorRegistry::InstallExec(FEditorExecRegistry& aCommands) const
{
    for (const auto& [words, handler] : mExec)
        aCommands.Register(words, handler);
}

void FEditorRegistry::RegisterBatchRun(const FString& aSwitch, FBatchRun aRun)
{
    mBatchRuns[Upper(aSwitch)] = std::move(aRun);
}

// The pointer refers into the map, so registering the same switch again replaces the function
// behind it.
const FEditorRegistry::FBatchRun* FEditorRegistry::FindBatchRun(const FString& aSwitch) const
{
    const auto found = mBatchRuns.find(Upper(aSwitch));
    return found != mBatchRuns.end() ? &found->second : nullptr;
}

void FEditorRegistry::RegisterCommandletMain(const FString& aClassPath, FCommandletMain aMain)
{
    mCommandlets[Upper(aClassPath)] = std::move(aMain);
}

const FEditorRegistry::FCommandletMain* FEditorRegistry::FindCommandletMain(const FString& aClassPath) const
{
    const auto found = mCommandlets.find(Upper(aClassPath));
    return found != mCommandlets.end() ? &found->second : nullptr;
}

void FEditorRegistry::AddPackageClass(const FString& aPackage, FStaticClass aStaticClass)
{
    // Nulls are dropped here, so the loops over a list call each entry unchecked.
    if (aStaticClass != nullptr)
        mPackages[aPackage].push_back(aStaticClass);
}

void FEditorRegistry::RunPackageList(const FString& aPackage) const
{
    // A class object is made on its first StaticClass call and found after.
    for (FStaticClass staticClass : GetPackageList(aPackage))
        staticClass();
}

const std::vector<FEditorRegistry::FStaticClass>& FEditorRegistry::GetPackageList(const FString& aPackage) const
{
    static const std::vector<FStaticClass> none;
    const auto found = mPackages.find(aPackage);
    return found != mPackages.end() ? found->second : none;
}
