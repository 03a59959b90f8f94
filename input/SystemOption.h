// System options: typed settings declared in "SystemOptions.xml", saved per
// user in "SavedSystemOptions.xml" (SystemOptionManager.h holds them).
//
// An option keeps four values of its type: the declared default, the editor
// default, the applied value (what is saved) and the proposed value (what
// the interface last proposed). Its effective value is the editor default in
// the editor, else the applied value when it waits for apply, else the
// proposed one. When the effective value changes it raises its change event
// (created by name, with "name" and "value") at once. Held through
// DRX::RefCountedObj handles. Main thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "common/DRXPropertyTree.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ARVSystemOptions
{
    class _ARVSystemOptions__OptionGroupType_option;
    class ARVSystemOptions__OptionSaveType;
}
namespace DRX
{
    class EventSignal;
}
class EventTypeRegistry;

using OptionDeclaration = ARVSystemOptions::_ARVSystemOptions__OptionGroupType_option;
using OptionSaveRecord = ARVSystemOptions::ARVSystemOptions__OptionSaveType;

// Where options raise their change events and whether they run as the
// editor; the manager owns one and its options point at it.
struct SystemOptionContext
{
    DRX::EventSignal* mHub = nullptr;
    EventTypeRegistry* mRegistry = nullptr;
    bool mEditor = false;
};

class SystemOptionBase : public DRX::CountedBaseTempl<std::int32_t>
{
public:
    enum Type : std::int32_t
    {
        Bool = 0,
        Float = 1,
        Enum = 2,
    };

    SystemOptionBase(const OptionDeclaration& aDeclaration, Type aType, const SystemOptionContext& aContext);
    ~SystemOptionBase() override;

    virtual void apply() = 0;
    virtual void revert() = 0;
    virtual void proposeDefault() = 0;
    virtual bool isChangePending() const = 0;
    // "name" and "value" (text) for the server's report.
    virtual void writeNameValue(DRX::TypedPropertyTree& aTree) const = 0;
    // Takes a saved record's value (a lower version gives the default).
    virtual void loadSaved(const OptionSaveRecord& aRecord) = 0;
    // Fills "optionName", "version" and the applied value's attribute, the
    // value allocated in the record's writer context.
    virtual void writeSaved(OptionSaveRecord& aRecord) const = 0;

    const std::wstring& getName() const { return mName; }
    const std::wstring& getText() const { return mText; }
    const std::wstring& getTooltip() const { return mTooltip; }
    Type getType() const { return mType; }
    bool isServerSynch() const { return mServerSynch; }
    bool waitsForApply() const { return mWaitsForApply; }
    bool isDisabled() const { return mDisabled; }
    std::int32_t getVersion() const { return mVersion; }
    const std::wstring& getCustomChangeFunction() const { return mCustomChangeFunction; }
    const std::string& getChangeEvent() const { return mChangeEvent; }
    const std::vector<std::pair<std::wstring, std::int32_t>>& getDependencyChecks() const { return mDependencies; }

protected:
    std::wstring mName;
    std::wstring mText;
    std::wstring mTooltip;
    Type mType;
    bool mServerSynch = false;
    bool mWaitsForApply = false;
    bool mDisabled = false;
    std::int32_t mVersion = 0;
    std::wstring mCustomChangeFunction;
    std::string mChangeEvent;
    std::vector<std::pair<std::wstring, std::int32_t>> mDependencies;
    const SystemOptionContext& mContext;
};

class SystemOptionPolicyBool
{
public:
    explicit SystemOptionPolicyBool(const OptionDeclaration&) {}
    virtual ~SystemOptionPolicyBool() = default;
    virtual bool readSaved(const OptionSaveRecord& aRecord) const;
    virtual bool getDefault(const OptionDeclaration& aDeclaration) const;
    virtual bool getEditorDefault(const OptionDeclaration& aDeclaration) const;
    bool validate(bool&) const { return true; }
};

class SystemOptionPolicyFloat
{
public:
    explicit SystemOptionPolicyFloat(const OptionDeclaration& aDeclaration);
    virtual ~SystemOptionPolicyFloat() = default;
    virtual float readSaved(const OptionSaveRecord& aRecord) const;
    virtual float getDefault(const OptionDeclaration& aDeclaration) const;
    virtual float getEditorDefault(const OptionDeclaration& aDeclaration) const;
    // Limits aValue to [min, max]; a value that is not a number is refused.
    bool validate(float& aValue) const;
    float getMin() const { return mMin; }
    float getMax() const { return mMax; }

private:
    float mMin;
    float mMax;
};

class SystemOptionPolicyEnum
{
public:
    struct PossibleValue
    {
        std::wstring mText;
        std::int32_t mValue = 0;
        bool mIsDefault = false;
        bool mIsEditorDefault = false;
    };

    explicit SystemOptionPolicyEnum(const OptionDeclaration& aDeclaration);
    virtual ~SystemOptionPolicyEnum() = default;
    virtual int readSaved(const OptionSaveRecord& aRecord) const;
    virtual int getDefault(const OptionDeclaration&) const { return mDefault; }
    virtual int getEditorDefault(const OptionDeclaration&) const { return mEditorDefault; }
    // True when aValue is one of the possible values.
    bool validate(int& aValue) const;
    const std::vector<PossibleValue>& getPossibleValues() const { return mValues; }

private:
    void setPossibleValues(const OptionDeclaration& aDeclaration);

    std::int32_t mDefault = 0;
    std::int32_t mEditorDefault = 0;
    std::vector<PossibleValue> mValues;
};

template <class T, class Policy>
class SystemOption final : public SystemOptionBase
{
public:
    SystemOption(const OptionDeclaration& aDeclaration, Type aType, const SystemOptionContext& aContext)
        : SystemOptionBase(aDeclaration, aType, aContext), mPolicy(aDeclaration),
          mDefault(mPolicy.getDefault(aDeclaration)), mEditorDefault(mPolicy.getEditorDefault(aDeclaration)),
          mApplied(mDefault), mProposed(mDefault)
    {
    }

    T getValue() const
    {
        if (mContext.mEditor)
            return mEditorDefault;
        return mWaitsForApply ? mApplied : mProposed;
    }
    T getProposed() const { return mProposed; }
    T getApplied() const { return mApplied; }
    T getDefault() const { return mDefault; }
    T getEditorDefault() const { return mEditorDefault; }
    const Policy& getPolicy() const { return mPolicy; }

    void propose(T aValue)
    {
        if (aValue == mProposed || !mPolicy.validate(aValue))
            return;
        mProposed = aValue;
        if (!mWaitsForApply)
            fireChangeEvent();
    }

    void apply() override
    {
        if (mProposed == mApplied)
            return;
        mApplied = mProposed;
        if (mWaitsForApply)
            fireChangeEvent();
    }

    void revert() override
    {
        if (mApplied == mProposed)
            return;
        mProposed = mApplied;
        if (!mWaitsForApply)
            fireChangeEvent();
    }

    void proposeDefault() override
    {
        if (mDefault == mProposed)
            return;
        T value = mDefault;
        if (!mPolicy.validate(value) || value == mProposed)
            return;
        mProposed = value;
        if (!mWaitsForApply)
            fireChangeEvent();
    }

    bool isChangePending() const override { return mApplied != mProposed; }
    void writeNameValue(DRX::TypedPropertyTree& aTree) const override;
    void loadSaved(const OptionSaveRecord& aRecord) override;
    void writeSaved(OptionSaveRecord& aRecord) const override;
    void fireChangeEvent() const;

private:
    Policy mPolicy;
    T mDefault;
    T mEditorDefault;
    T mApplied;
    T mProposed;
};

using SystemOptionBool = SystemOption<bool, SystemOptionPolicyBool>;
using SystemOptionFloat = SystemOption<float, SystemOptionPolicyFloat>;
using SystemOptionEnum = SystemOption<int, SystemOptionPolicyEnum>;

extern template class SystemOption<bool, SystemOptionPolicyBool>;
extern template class SystemOption<float, SystemOptionPolicyFloat>;
extern template class SystemOption<int, SystemOptionPolicyEnum>;
