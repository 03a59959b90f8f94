/*
 * Converts between the engine's axes and the service's, collects a world's live spec actors by
 * class, and checks names before objects are given them. The actor lists are built anew on each
 * call and hold plain pointers, so they show the world only as it was at that moment. NameProblem
 * judges a name as text, while FreeObjectName decides whether an object can carry it.
 */
#include "editor/content/SpecService.h"

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVSpecActors.h"

namespace SpecService
{
    void ToService(const FVector& aLocation, float& aX, float& aY, float& aZ)
    {
        // Engine (100, 200, 300) becomes (2, 3, 1). ToEngine undoes both the axis change and the
        // scale, so the two must change together.
        aX = aLocation.Y * 0.01f;
        aY = aLocation.Z * 0.01f;
        aZ = aLocation.X * 0.01f;
    }

    FVector ToEngine(float aX, float aY, float aZ)
    {
        return FVector(aZ * 100.0f, aX * 100.0f, aY * 100.0f);
    }

    void RequestBox(UWorld& aWorld, UnRPC::unrpc__Point3D& aMins, UnRPC::unrpc__Point3D& aMaxs)
    {
        const FChunkBox box = SpecCommands::GetLoadedChunkBounds(aWorld);
        // The box is scaled to metres already, so only the axes are exchanged; ToService would
        // scale it a second time.
        aMins.x = box.Min.Y;
        aMins.y = box.Min.Z;
        aMins.z = box.Min.X;
        aMaxs.x = box.Max.Y;
        aMaxs.y = box.Max.Z;
        aMaxs.z = box.Max.X;
    }

    template <class T>
    std::vector<T*> ActorsOf(UWorld& aWorld)
    {
        std::vector<T*> found;
        for (ULevel* level : aWorld.GetLevels())
            for (AActor* actor : level->GetActors())
                if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(T::StaticClass()))
                    found.push_back(static_cast<T*>(actor));
        return found;
    }

    std::vector<AARVSpecSpawnPoint*> SpawnPoints(UWorld& aWorld)
    {
        return ActorsOf<AARVSpecSpawnPoint>(aWorld);
    }

    std::vector<AARVSpecRegion*> Regions(UWorld& aWorld)
    {
        return ActorsOf<AARVSpecRegion>(aWorld);
    }

    bool IsFree(const AARVSpecSpawnPoint& aPoint)
    {
        return aPoint.OwningSpawnSet == nullptr && aPoint.SpawnSetId == 0;
    }

    // A null or empty name counts as no problem here; FreeObjectName handles the empty one by
    // giving NAME_None. The reasons are string literals, so callers never free them.
    const char* NameProblem(const wchar_t* aName)
    {
        if (aName == nullptr)
            return nullptr;
        const std::wstring_view name(aName);
        if (name.size() > MaxNameLength)
            return "it is longer than 256 characters";
        for (const wchar_t character : name)
        {
            // Where wchar_t has 16 bits, both halves of a valid surrogate pair are refused too,
            // since each character is judged alone.
            const auto code = static_cast<std::uint32_t>(character);
            if (code < 0x20 || code == 0x7F || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFD || code > 0x10FFFF)
                return "it is not valid text";
        }
        if (name.find(L"..") != std::wstring_view::npos)
            return "it holds \"..\"";
        return nullptr;
    }

    FName FreeObjectName(const FString& aName, const UObject* aOuter)
    {
        if (aName.empty() || FObjectPath::ElementProblem(aName) != nullptr)
            return NAME_None;
        const FName name(aName);
        return UObject::StaticFindObject(nullptr, aOuter, name) == nullptr ? name : NAME_None;
    }
}
