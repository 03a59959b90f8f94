/*
 * Connects the appearance pipeline to the program's services. The host turns the pipeline's calls
 * into cache lookups and scheduler tasks, and is handed over by address once the compositor's free
 * callbacks are connected. The appearance manager is set up separately, when an entity manager
 * exists to hold it.
 */
#include "launch/CompositingStartup.h"

#include "entities/GameEntityManager.h"
#include "input/SystemOptionManager.h"
#include "launch/ARVTaskManager.h"
#include "launch/AppearanceCache.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "player/appearance/AppearanceJobs.h"
#include "player/appearance/AppearanceLog.h"
#include "player/appearance/CompositingHost.h"
#include "player/appearance/CompositorAllocator.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace
{
    class ProgramCompositingHost final : public ICompositingHost
    {
    public:
        USkeletalMesh* findCachedMesh(const std::string& aKey) override
        {
            UObject* found = AppearanceCache::instance().find(aKey);
            // The cache stores plain UObject pointers, so the class is checked before the
            // downcast; an entry of another class counts as a miss.
            return found != nullptr && found->IsA(USkeletalMesh::StaticClass()) ? static_cast<USkeletalMesh*>(found)
                                                                                 : nullptr;
        }
        void storeCachedMesh(const std::string& aKey, USkeletalMesh* aMesh) override
        {
            // The cache keeps the first mesh stored under a key. When two tasks compose the same
            // look at once, the later one's mesh is not entered and later lookups return the
            // earlier one.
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
}

void ReadAppearanceLoggingOption()
{
    const SystemOptionGroup* group = SystemOptionManager::GetInstance().findGroup(L"internal");
    const SystemOptionRef option = group != nullptr ? group->findOption(L"appearanceLogging") : SystemOptionRef();
    // A missing group, a missing option and an option that is not a bool all end in a null pointer
    // here, which leaves the switch alone.
    if (const auto* flag = dynamic_cast<const SystemOptionBool*>(option.get()))
        GAppearanceLogging = flag->getValue();
}

void InstallCompositing()
{
    static ProgramCompositingHost host;
    CompositorAllocator::connectFreeCallbacks();
    SetCompositingHost(&host);
    // The appearance log, made before the engine's initialisation, follows
    // the option's later changes itself.
    ReadAppearanceLoggingOption();
}

void InstallAppearanceManager(GameEntityManager& aManager)
{
    static GameAppearanceBackend backend;
    appReadUnknownAssetName();
    // hardware_concurrency may return 0 when the count is unknown; the lower bound of 1 keeps at
    // least one job allowed.
    const std::int32_t processors = std::max(1, static_cast<std::int32_t>(std::thread::hardware_concurrency()));
    // A repeated call keeps the existing manager, and with it the job limit it was created with.
    if (aManager.getAppearanceManager() == nullptr)
        aManager.createAppearanceManager(backend, processors);
    debugf("Init", "Appearance manager ready: up to %d jobs at once, placeholder %s", processors,
           appToUTF8(appUnknownAssetName()).c_str());
}
