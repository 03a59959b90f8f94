// The engine's table of script natives: the native functions of classes,
// found by the name "int" + class + "exec" + function, the class with its
// one-letter prefix ("intUARVAnimControllerexecPlayNamedAnim"). Names
// compare exactly; a name not in the table yields no function.
//
// A class registers its natives as a table of {name, function} pairs that
// ends with an empty name, from its subsystem's start-up. A native reads
// its parameters from the script frame in order (a parameter missing or of
// another type reads as the type's default) and leaves its result there.
// Callers (level scripts, notifies) reach a native of an object's class, or
// of the nearest base class that has one of that function name, through
// appCallNative. Main thread only.
#pragma once

#include "platform/engine/UnName.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

class UClass;
class UObject;

using FNativeValue = std::variant<std::monostate, std::int32_t, float, bool, FName, UObject*>;

class FNativeFrame
{
public:
    FNativeFrame() = default;
    explicit FNativeFrame(std::vector<FNativeValue> aParameters) : mParameters(std::move(aParameters)) {}

    // The next parameter as T (a whole number also reads as a float).
    template <class T>
    T Read()
    {
        if (mNext >= mParameters.size())
            return T{};
        const FNativeValue& value = mParameters[mNext++];
        if constexpr (std::is_same_v<T, float>)
            if (const std::int32_t* whole = std::get_if<std::int32_t>(&value))
                return static_cast<float>(*whole);
        const T* held = std::get_if<T>(&value);
        return held != nullptr ? *held : T{};
    }
    void SetResult(FNativeValue aResult) { mResult = std::move(aResult); }
    const FNativeValue& Result() const { return mResult; }

private:
    std::vector<FNativeValue> mParameters;
    std::size_t mNext = 0;
    FNativeValue mResult;
};

using FNativeFunction = void (*)(UObject& aContext, FNativeFrame& aStack);

struct FNativeEntry
{
    const wchar_t* Name;
    FNativeFunction Function;
};

// Adds the entries of aTable up to its empty name; a name given again
// keeps its first function.
void appRegisterNatives(const FNativeEntry* aTable);
// The native of that name; null when there is none.
FNativeFunction appFindNative(std::wstring_view aName);
// "int" + the class's name with its prefix + "exec" + aFunction.
std::wstring appNativeName(const UClass& aClass, std::wstring_view aFunction);
// Runs aFunction of aContext's class (or its nearest base that has it) on
// aContext; false when no class of its chain has one.
bool appCallNative(UObject& aContext, std::wstring_view aFunction, FNativeFrame& aStack);
