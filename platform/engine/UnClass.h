// Classes of the object model: every engine object class has one UClass,
// registered by name and package ("Engine.ARVGCHook"), which knows its parent
// class, its class flags, how to construct an instance in place and which
// object-pointer fields of its instances the garbage collector follows.
//
// A class registers itself on the first call of its StaticClass() (declared
// by DECLARE_CLASS), so code that finds a class by name first names the C++
// class once at start-up. Classes are never unregistered or destroyed. Main
// thread only, except StaticClass() itself, which any thread may call.
#pragma once

#include "platform/engine/Core.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class UObject;

// Class flags.
constexpr std::uint32_t CLASS_Transient = 0x00000008; // instances are never saved
constexpr std::uint32_t CLASS_Intrinsic = 0x10000000; // native only, no script counterpart

class UClass
{
public:
    using FConstructor = UObject* (*)(void* aMemory);
    // Reads one object-pointer field of an instance.
    using FReferenceReader = std::function<UObject*(const UObject&)>;

    // Registers a native class; null (after a failed check) when another class
    // already holds that package and name.
    static UClass* StaticRegisterNativeClass(const wchar_t* aName, const wchar_t* aPackage, UClass* aSuper,
                                             std::uint32_t aClassFlags, std::size_t aSize, std::size_t aAlignment,
                                             FConstructor aConstructor);
    template <class T>
    static UClass* StaticRegisterNativeClass(const wchar_t* aName, const wchar_t* aPackage, UClass* aSuper,
                                             std::uint32_t aClassFlags)
    {
        return StaticRegisterNativeClass(aName, aPackage, aSuper, aClassFlags, sizeof(T), alignof(T),
                                         [](void* aMemory) -> UObject* { return new (aMemory) T; });
    }

    // "Package.Name", without regard to case; null when no such class is registered.
    static UClass* StaticFindClass(const FString& aPath);
    // Every class registered so far, ordered by path (what content can name).
    static std::vector<UClass*> GetRegisteredClasses();

    const FString& GetName() const { return mName; }
    const FString& GetPackageName() const { return mPackage; }
    FString GetPathName() const { return mPackage + L"." + mName; }
    UClass* GetSuperClass() const { return mSuper; }
    std::uint32_t GetClassFlags() const { return mClassFlags; }
    bool HasAnyClassFlags(std::uint32_t aFlags) const { return (mClassFlags & aFlags) != 0; }
    // True for this class and every class derived from it.
    bool IsChildOf(const UClass* aClass) const;

    std::size_t GetPropertiesSize() const { return mSize; }
    std::size_t GetMinAlignment() const { return mAlignment; }
    FConstructor GetConstructor() const { return mConstructor; }

    // Declares an object-pointer field of the class's instances to the
    // garbage collector (from the class's start-up, once): an object that a
    // reachable instance points to through it stays alive.
    template <class C, class T>
    void EmitObjectReference(T* C::*aField)
    {
        static_assert(std::is_base_of_v<UObject, C> && std::is_base_of_v<UObject, T>);
        mReferences.emplace_back([aField](const UObject& aObject) -> UObject* {
            return static_cast<const C&>(aObject).*aField;
        });
    }
    // The declared fields of this class and its parents.
    void GatherReferences(const UObject& aObject, std::vector<UObject*>& aReferences) const;

    // The next number of an unnamed instance ("ARVGCHook_<n>").
    std::uint32_t NextInstanceNumber() { return mInstanceCount++; }

private:
    UClass(FString aName, FString aPackage, UClass* aSuper, std::uint32_t aClassFlags, std::size_t aSize,
           std::size_t aAlignment, FConstructor aConstructor);

    static std::map<FString, std::unique_ptr<UClass>>& Registry();

    FString mName;
    FString mPackage;
    UClass* mSuper;
    std::uint32_t mClassFlags;
    std::size_t mSize;
    std::size_t mAlignment;
    FConstructor mConstructor;
    std::vector<FReferenceReader> mReferences;
    std::uint32_t mInstanceCount = 0;
};

// Declares the class accessor of an engine object class and its Super. The
// engine name is the C++ name without its one-letter prefix (UARVGCHook ->
// "ARVGCHook"). A class whose registration fails records the check
// "ReturnClass" and has no class object. Leaves the class in public access.
#define DECLARE_CLASS(TClass, TSuperClass, TClassFlags, TPackage)                                               \
public:                                                                                                         \
    using Super = TSuperClass;                                                                                  \
    static UClass* StaticClass()                                                                                \
    {                                                                                                           \
        static UClass* const ReturnClass = [] {                                                                 \
            UClass* registered = UClass::StaticRegisterNativeClass<TClass>(&(L"" #TClass)[1], L"" #TPackage,    \
                                                                           Super::StaticClass(), TClassFlags); \
            checkMsg(registered != nullptr, "ReturnClass");                                                     \
            return registered;                                                                                  \
        }();                                                                                                    \
        return ReturnClass;                                                                                     \
    }
