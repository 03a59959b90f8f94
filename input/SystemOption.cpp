/*
 * Implements the parts of typed options that deal with declarations, saved records and change
 * events. Each option takes its defaults and limits from the declaration through a policy for its
 * type, and the policy also checks proposed values. Loading a record goes through propose and
 * apply like a change by the player, so the same checks and events hold for it. Saving writes the
 * applied value, while reports and events carry the effective one.
 */
#include "input/SystemOption.h"

#include "common/DRXString.h"
#include "events/EventSignal.h"
#include "events/EventTypeRegistry.h"

#include "ARVSystemOptionsBinding.h"

#include <cmath>
#include <memory>
#include <sstream>

namespace
{
    std::wstring text(const wchar_t* aText) { return aText != nullptr ? aText : L""; }

    // The memory belongs to the gSOAP context and is released with it, so the record's pointers
    // must not be deleted. It comes without a constructor run, which suits the plain bool, float
    // and int used here.
    template <class T>
    T* allocate(struct soap* aSoap, T aValue)
    {
        T* value = static_cast<T*>(soap_malloc(aSoap, sizeof(T)));
        if (value == nullptr)
            throw std::bad_alloc();
        *value = aValue;
        return value;
    }

    std::string asText(bool aValue) { return aValue ? "1" : "0"; }
    std::string asText(int aValue) { return std::to_string(aValue); }
    std::string asText(float aValue)
    {
        std::ostringstream stream;
        stream << aValue; // six significant digits: "0.5", "1"
        return stream.str();
    }
}

// Texts are copied from the declaration, with null read as empty, but aContext is kept by
// reference and must outlive the option.
SystemOptionBase::SystemOptionBase(const OptionDeclaration& aDeclaration, Type aType,
                                   const SystemOptionContext& aContext)
    : mName(text(aDeclaration.name)), mText(text(aDeclaration.text)), mTooltip(text(aDeclaration.tooltip)),
      mType(aType), mServerSynch(aDeclaration.serverSynch), mWaitsForApply(aDeclaration.waitsForApply),
      mVersion(aDeclaration.version), mCustomChangeFunction(text(aDeclaration.customChangeFunction)),
      mChangeEvent(aDeclaration.changeEvent != nullptr ? DRX::narrow(std::wstring(aDeclaration.changeEvent))
                                                       : std::string()),
      mContext(aContext)
{
    for (const auto* check : aDeclaration.dependencyCheck)
        if (check != nullptr)
            mDependencies.emplace_back(text(check->name), check->value);
}

SystemOptionBase::~SystemOptionBase() = default;

bool SystemOptionPolicyBool::readSaved(const OptionSaveRecord& aRecord) const
{
    // A record without the attribute reads as false, not as the declared default.
    return aRecord.valueBool != nullptr && *aRecord.valueBool;
}

bool SystemOptionPolicyBool::getDefault(const OptionDeclaration& aDeclaration) const
{
    return aDeclaration.defaultBool;
}

bool SystemOptionPolicyBool::getEditorDefault(const OptionDeclaration& aDeclaration) const
{
    return aDeclaration.defaultEditorBool != nullptr ? *aDeclaration.defaultEditorBool : aDeclaration.defaultBool;
}

SystemOptionPolicyFloat::SystemOptionPolicyFloat(const OptionDeclaration& aDeclaration)
    : mMin(aDeclaration.minFloat), mMax(aDeclaration.maxFloat)
{
}

float SystemOptionPolicyFloat::readSaved(const OptionSaveRecord& aRecord) const
{
    // The 0 for a missing attribute still passes through validate: with limits 0.5 to 2 it becomes
    // 0.5.
    return aRecord.valueFloat != nullptr ? *aRecord.valueFloat : 0.0f;
}

float SystemOptionPolicyFloat::getDefault(const OptionDeclaration& aDeclaration) const
{
    return aDeclaration.defaultFloat;
}

float SystemOptionPolicyFloat::getEditorDefault(const OptionDeclaration& aDeclaration) const
{
    return aDeclaration.defaultEditorFloat != nullptr ? *aDeclaration.defaultEditorFloat : aDeclaration.defaultFloat;
}

bool SystemOptionPolicyFloat::validate(float& aValue) const
{
    // A saved "NaN" would pass every comparison and stick.
    if (std::isnan(aValue))
        return false;
    // With limits 0.5 to 2, 0.1 becomes 0.5 and 3 becomes 2; both count as valid.
    if (aValue < mMin)
        aValue = mMin;
    else if (!(aValue < mMax))
        aValue = mMax;
    return true;
}

SystemOptionPolicyEnum::SystemOptionPolicyEnum(const OptionDeclaration& aDeclaration)
{
    setPossibleValues(aDeclaration);
}

int SystemOptionPolicyEnum::readSaved(const OptionSaveRecord& aRecord) const
{
    return aRecord.valueInt != nullptr ? *aRecord.valueInt : 0;
}

// Unlike the float policy, this never adjusts aValue: an unlisted number is refused and the
// proposal stays as it was.
bool SystemOptionPolicyEnum::validate(int& aValue) const
{
    for (const PossibleValue& possible : mValues)
        if (possible.mValue == aValue)
            return true;
    return false;
}

void SystemOptionPolicyEnum::setPossibleValues(const OptionDeclaration& aDeclaration)
{
    bool defaultChosen = false;
    bool editorChosen = false;
    for (const auto* value : aDeclaration.acceptableValue)
    {
        if (value == nullptr)
            continue;
        PossibleValue entry{text(value->text), value->value, value->isDefault != nullptr && *value->isDefault,
                            value->isEditorDefault != nullptr && *value->isEditorDefault};
        mValues.push_back(entry);
        // The first value stands in as default until a flagged one replaces it; of several
        // flagged, the last wins. For 0, 1 (default) and 2 (editor default), mDefault goes from 0
        // to 1 and mEditorDefault becomes 2.
        if (entry.mIsDefault || !defaultChosen)
        {
            mDefault = entry.mValue;
            defaultChosen = true;
        }
        else if (entry.mIsEditorDefault)
        {
            mEditorDefault = entry.mValue;
            editorChosen = true;
        }
    }
    // This waits for the end of the loop because mDefault may change up to the last value.
    if (!editorChosen)
        mEditorDefault = mDefault;
}

template <class T, class Policy>
void SystemOption<T, Policy>::writeNameValue(DRX::TypedPropertyTree& aTree) const
{
    aTree.setProperty("name", DRX::narrow(mName));
    aTree.setProperty("value", asText(getValue()));
}

template <class T, class Policy>
void SystemOption<T, Policy>::loadSaved(const OptionSaveRecord& aRecord)
{
    if (aRecord.version < mVersion)
    {
        proposeDefault();
        apply();
        return;
    }
    // With default 1 and limits 0 to 2, a saved 3 is proposed as 2 and then applied. An option
    // that waits for apply raises its event in apply, any other in propose, so the change is told
    // once. A refused value leaves the earlier proposal for apply.
    propose(mPolicy.readSaved(aRecord));
    apply();
}

template <class T, class Policy>
void SystemOption<T, Policy>::writeSaved(OptionSaveRecord& aRecord) const
{
    // The record borrows the name's buffer, so the option must live until the record is written.
    aRecord.optionName = const_cast<wchar_t*>(mName.c_str());
    aRecord.version = mVersion;
    // Each instance compiles only its own branch; the other assignments would not match the
    // pointer type.
    if constexpr (std::is_same_v<T, bool>)
        aRecord.valueBool = allocate(aRecord.soap, mApplied);
    else if constexpr (std::is_same_v<T, float>)
        aRecord.valueFloat = allocate(aRecord.soap, mApplied);
    else
        aRecord.valueInt = allocate(aRecord.soap, mApplied);
}

template <class T, class Policy>
void SystemOption<T, Policy>::fireChangeEvent() const
{
    if (mChangeEvent.empty() || mContext.mRegistry == nullptr || mContext.mHub == nullptr)
        return;
    // An event name for which Create gives null leaves the option changed but silent.
    std::unique_ptr<DRX::SubjectEvent<void>> event(mContext.mRegistry->Create(mChangeEvent));
    if (!event)
        return;
    event->setProperty("name", mName);
    // Callers store the new value before firing, so this reads the value after the change.
    event->setProperty("value", getValue());
    event->emitImmediate(*mContext.mHub);
}

// The member templates defined above are visible only here, so each option type needs its instance
// in this list, matching the extern declarations in the header.
template class SystemOption<bool, SystemOptionPolicyBool>;
template class SystemOption<float, SystemOptionPolicyFloat>;
template class SystemOption<int, SystemOptionPolicyEnum>;
