#include "world/KismetEventRecord.h"

#include "common/DRXString.h"
#include "net/events/NetworkEvents.h"

#include <chrono>

namespace
{
    template <class Tree>
    std::int8_t ReadInt8(const Tree& aTree, std::string_view aName)
    {
        char narrow = 0;
        if (aTree.getProperty(aName, narrow))
            return static_cast<std::int8_t>(narrow);
        std::int32_t wide = 0;
        aTree.getProperty(aName, wide, 0);
        return static_cast<std::int8_t>(wide);
    }

    template <class Tree>
    std::wstring ReadText(const Tree& aTree, std::string_view aName)
    {
        DRX::String value;
        aTree.getProperty(aName, value);
        return DRX::widen(std::string(value.c_str()));
    }
}

std::int64_t (*KismetEventRecord::Clock)() = [] {
    return static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
};

KismetEventRecord::KismetEventRecord(const Event_NetIn_onSequence& aEvent)
{
    aEvent.getProperty("SourceID", mSourceId, 0);
    aEvent.getProperty("TargetID", mTargetId, 0);
    aEvent.getProperty("KismetEventSetSeqID", mSetSequenceId, 0);
    mPrimaryTarget = ReadInt8(aEvent, "PrimaryTarget");
    aEvent.getProperty("ImpactTime", mImpactTime, 0);
    aEvent.getProperty("InstanceId", mInstanceId, 0);
    mReceiptTime = Clock();
    mViewType = ReadInt8(aEvent, "ViewType");
    DRX::TypedPropertyList list;
    aEvent.getProperty("NameValuePairs", list);
    for (const auto& element : list)
    {
        DRX::TypedPropertyTree tree;
        if (!element.getProperty(tree))
            continue;
        mNameValues.emplace_back(ReadText(tree, "name"), ReadText(tree, "value"));
    }
}
