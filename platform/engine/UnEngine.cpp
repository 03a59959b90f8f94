#include "platform/engine/UnEngine.h"

#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnObject.h"

#include <algorithm>
#include <map>

UEngine* GEngine = nullptr;

void UEngine::Init()
{
    if (GConfig != nullptr)
    {
        GConfig->GetFloat(L"Engine.Engine", L"MaxTickRate", mMaxTickRate, GEngineIni);
        GConfig->GetFloat(L"Engine.Engine", L"TimeBetweenPurgingPendingKillObjects", mTimeBetweenPurges, GEngineIni);
    }
}

float UEngine::GetMaxTickRate(float, bool)
{
    return mMaxTickRate;
}

void UGameEngine::Tick(float aDeltaSeconds)
{
    FTickableObject::TickAll(aDeltaSeconds);
    mTimeSinceLastPurge += aDeltaSeconds;
    if (mTimeBetweenPurges > 0.0f && mTimeSinceLastPurge >= mTimeBetweenPurges)
    {
        mTimeSinceLastPurge = 0.0f;
        UObject::CollectGarbage();
    }
}

namespace
{
    std::map<std::string, FEngineFactory>& EngineClasses()
    {
        static std::map<std::string, FEngineFactory> classes{{"Engine.GameEngine", [] { return new UGameEngine; }}};
        return classes;
    }
}

void RegisterEngineClass(const std::string& aClassName, FEngineFactory aFactory)
{
    EngineClasses()[aClassName] = std::move(aFactory);
}

UEngine* CreateConfiguredEngine()
{
    FString className = L"Engine.GameEngine";
    if (GConfig != nullptr)
        GConfig->GetString(L"Engine.Engine", L"GameEngine", className, GEngineIni);
    const auto found = EngineClasses().find(appToUTF8(className));
    if (found == EngineClasses().end())
    {
        debugf("Warning", "Engine class %s is unknown", appToUTF8(className).c_str());
        return nullptr;
    }
    return found->second();
}

std::vector<FTickableObject*>& FTickableObject::Objects()
{
    static std::vector<FTickableObject*> objects;
    return objects;
}

FTickableObject::FTickableObject()
{
    Objects().push_back(this);
}

FTickableObject::~FTickableObject()
{
    auto& objects = Objects();
    const auto found = std::find(objects.begin(), objects.end(), this);
    if (found != objects.end())
        *found = nullptr;
}

void FTickableObject::TickAll(float aDeltaSeconds)
{
    auto& objects = Objects();
    // Index loop: ticks may append; destroyed objects leave null slots,
    // compacted after the pass.
    const std::size_t count = objects.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        FTickableObject* object = objects[i];
        if (object != nullptr && object->IsTickable())
            object->Tick(aDeltaSeconds);
    }
    std::erase(objects, nullptr);
}
