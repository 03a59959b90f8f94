#include "launch/CompositingStartup.h"

#include "entities/PlainPawnAppearance.h"
#include "launch/ARVTaskManager.h"
#include "launch/AppearanceCache.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "player/appearance/CompositeAndWait.h"
#include "player/appearance/CompositingHost.h"
#include "player/appearance/CompositorAllocator.h"

namespace
{
    class ProgramCompositingHost final : public ICompositingHost
    {
    public:
        USkeletalMesh* findCachedMesh(const std::string& aKey) override
        {
            UObject* found = AppearanceCache::instance().find(aKey);
            return found != nullptr && found->IsA(USkeletalMesh::StaticClass()) ? static_cast<USkeletalMesh*>(found)
                                                                                 : nullptr;
        }
        void storeCachedMesh(const std::string& aKey, USkeletalMesh* aMesh) override
        {
            AppearanceCache::instance().add(aKey, aMesh);
        }
        bool spawnTask(std::function<void()> aWork) override
        {
            return ARVTaskManager::GetInstance().SpawnChild(std::move(aWork));
        }
        bool enqueueTask(std::function<void()> aWork) override
        {
            return ARVTaskManager::GetInstance().EnqueueChild(std::move(aWork));
        }
    };

    // Composed once per look: later pawns find it in the appearance cache.
    USkeletalMesh* ComposeSampleBody()
    {
        static bool failed = false;
        if (failed)
            return nullptr;
        static const std::set<std::wstring> parts = {L"Characters.HumanMale.HeadA", L"Characters.HumanMale.TorsoA",
                                                     L"Characters.HumanMale.LegsA", L"Characters.HumanMale.HandsA"};
        std::wstring error;
        USkeletalMesh* body = CompositeAndWait(L"Characters.HumanMale.HumanMale", parts, AppearanceTint{}, error);
        if (body == nullptr)
        {
            failed = true;
            debugf("Warning", "The sample body was not composed (pawns wear Body.glb): %s", appToUTF8(error).c_str());
        }
        return body;
    }
}

void InstallCompositing()
{
    static ProgramCompositingHost host;
    CompositorAllocator::connectFreeCallbacks();
    SetCompositingHost(&host);
    PlainPawnAppearance::SetBodySource(&ComposeSampleBody);
}
