/*
 * Turns an onSequence message into a record: the constructor copies the numeric properties, stamps
 * the time from Clock, then unpacks the name/value list into mNameValues.
 */
#include "world/KismetEventRecord.h"

#include "common/DRXString.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnLog.h"

#include <chrono>

namespace
{
    // The lookup's result is not checked: a missing property leaves the string as constructed, and
    // the caller gets empty text.
    template <class Tree>
    std::wstring ReadText(const Tree& aTree, std::string_view aName)
    {
        DRX::String value;
        aTree.getProperty(aName, value);
        return DRX::widen(std::string(value.c_str()));
    }
}

// A replaceable function pointer rather than a direct call, so the receipt time can be controlled;
// the constructor calls it without a null check.
std::int64_t (*KismetEventRecord::Clock)() = [] {
    return static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
};

KismetEventRecord::KismetEventRecord(const Event_NetIn_onSequence& aEvent)
{
    aEvent.getProperty("SourceID", mSourceId, 0);
    aEvent.getProperty("TargetID", mTargetId, 0);
    aEvent.getProperty("KismetEventSetSeqID", mSetSequenceId, 0);
    mPrimaryTarget = DRX::readInt8(aEvent, "PrimaryTarget");
    aEvent.getProperty("ImpactTime", mImpactTime, 0);
    aEvent.getProperty("InstanceId", mInstanceId, 0);
    mReceiptTime = Clock();
    mViewType = DRX::readInt8(aEvent, "ViewType");
    DRX::TypedPropertyList list;
    aEvent.getProperty("NameValuePairs", list);
    for (const auto& element : list)
    {
        DRX::TypedPropertyTree tree;
        DRX::String name;
        // Only the name is required. A pair without a value is kept with an empty one, and a
        // skipped pair does not end the loop.
        if (!element.getProperty(tree) || !tree.getProperty("name", name))
        {
            debugf("Kismet", "A name/value pair of a sequence message without its name; skipped");
            continue;
        }
        mNameValues.emplace_back(ReadText(tree, "name"), ReadText(tree, "value"));
    }
}
