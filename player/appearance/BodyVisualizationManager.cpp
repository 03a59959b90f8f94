/*
 * Runs the slot pass and the visualize pass over the element lists of a body visualization. Each
 * list has a TArrayPolicyDispatch that loops over it and calls the Collect or Visualize overload
 * for its element type, chosen at compile time. Collect hands slots to the collector; Visualize
 * builds components for sockets, particles and sounds and gives them to the proxy with the attach
 * handler of their policy. The GetInstance call that makes the manager also records the thread
 * that its callers are checked against.
 */
#include "player/appearance/BodyVisualizationManager.h"

#include "platform/engine/Core.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAnimTreeFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "player/appearance/AppearanceLoader.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/appearance/AttachPolicies.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/BodySoundHost.h"
#include "player/appearance/CompositorError.h"

#include <thread>
#include <vector>

namespace
{
    // The thread that first asked for the manager is the game thread.
    std::thread::id GGameThread;
    // Made by GetInstance, freed and set back to null by DeleteInstance. It is tested without a
    // lock, so first calls from two threads must not overlap.
    BodyVisualizationManager* GInstance = nullptr;

    bool IsInMainGameThread()
    {
        return std::this_thread::get_id() == GGameThread;
    }

    // An empty tag: it carries no data and only selects the Visualize overload.
    struct BodyVisMeshPolicy
    {
    };
    struct BodyVisMaterialPolicy
    {
    };

    FName SocketOf(const FString& aSocket)
    {
        return aSocket.empty() ? NAME_None : FName(aSocket);
    }

    // The slot pass, per element kind.
    void Collect(BodySlotCollector& aCollector, FBodyMesh& aMesh)
    {
        // One mesh can add many slots: with two UV entries, one of them with two extra names,
        // addSlot is called four times.
        for (const FBodyMeshUV& uv : aMesh.UVs)
        {
            aCollector.addSlot(uv);
            for (const FString& extra : uv.ExtraSlotNames)
                aCollector.addSlot(extra);
        }
    }
    void Collect(BodySlotCollector& aCollector, FBodyMaterial& aMaterial)
    {
        aCollector.addSlot(aMaterial);
    }
    // Takes sockets, particles and sounds. Meshes and materials match this template equally well,
    // but the plain overloads above win, since a non-template function is preferred.
    template <class Element>
    void Collect(BodySlotCollector& aCollector, Element& aElement)
    {
        aCollector.addSlot(aElement.SlotName);
    }

    // The visualize pass, per element kind.
    void Visualize(BodyVisMeshPolicy, ComponentAppearanceProxy&, FBodyMesh&) {}
    // The mesh and material overloads have to exist though they do nothing, because the dispatcher
    // template calls Visualize for its element type whatever the list.
    void Visualize(BodyVisMaterialPolicy, ComponentAppearanceProxy&, FBodyMaterial&) {}

    void Visualize(BodyVisSocketPolicy, ComponentAppearanceProxy& aProxy, FBodySocket& aSocket)
    {
        // The null test comes first, so reuse is asked only when there is a mesh to look for. A
        // component it returns matches by mesh asset, and then nothing new is built.
        if (aSocket.SkeletalMesh != nullptr &&
            aProxy.reuse(USkeletalMeshComponent::StaticClass(), [&](const UActorComponent& aComponent) {
                // The cast relies on reuse passing in only components of the class named in the
                // call.
                return static_cast<const USkeletalMeshComponent&>(aComponent).SkeletalMesh == aSocket.SkeletalMesh;
            }) == nullptr)
        {
            auto* mesh = ConstructObject<USkeletalMeshComponent>();
            mesh->SetSkeletalMesh(aSocket.SkeletalMesh);
            // A socket with ShareAnims gets no tree of its own, even when it names one; the
            // handler chosen below depends on the same flag.
            if (!aSocket.AnimTreeName.empty() && (aSocket.Flags & FBodySocket::ShareAnims) == 0)
            {
                // The loaded tree is stored in the element, so a later pass over the same
                // visualization does not load it again.
                if (aSocket.AnimTree == nullptr)
                    aSocket.AnimTree = appLoadAnimTree(aSocket.AnimTreeName, aSocket.SkeletalMesh);
                if (aSocket.AnimTree == nullptr)
                    throw compositor_error(L"Failed to load animation tree `" + aSocket.AnimTreeName +
                                           L"` for socketed component mesh `" + aSocket.SkeletalMesh->GetPathName() +
                                           L"`");
                mesh->bDeferredUpdate = true;
                // The same name is loaded a second time, now for the component and not for the
                // mesh asset, and the element's tree becomes its template. If this load gives
                // null, the template is null as well, so the component never has a template
                // without a tree.
                mesh->Animations = appLoadAnimTree(aSocket.AnimTreeName, mesh);
                mesh->AnimTreeTemplate = mesh->Animations != nullptr ? aSocket.AnimTree : nullptr;
                mesh->bDeferredUpdate = false;
            }
            const AttachHandler& handler = (aSocket.Flags & FBodySocket::ShareAnims) != 0
                                               ? PolicyAttachHandler<BodyVisSocketPolicy::SkelAttachShareAnimsPolicy>::Get()
                                               : PolicyAttachHandler<BodyVisSocketPolicy::SkelAttachPolicy>::Get();
            aProxy.addAttachment(handler, mesh, SocketOf(aSocket.SocketName));
        }
        // Independent of the skeletal branch: a socket with both kinds of mesh can add two
        // attachments under the same socket name.
        if (aSocket.StaticMesh != nullptr &&
            aProxy.reuse(UStaticMeshComponent::StaticClass(), [&](const UActorComponent& aComponent) {
                return static_cast<const UStaticMeshComponent&>(aComponent).StaticMesh == aSocket.StaticMesh;
            }) == nullptr)
        {
            auto* mesh = ConstructObject<UStaticMeshComponent>();
            mesh->SetStaticMesh(aSocket.StaticMesh);
            aProxy.addAttachment(PolicyAttachHandler<BodyVisSocketPolicy::StaticAttachPolicy>::Get(), mesh,
                                 SocketOf(aSocket.SocketName));
        }
    }

    void Visualize(BodyVisParticlePolicy, ComponentAppearanceProxy& aProxy, FBodyParticle& aParticle)
    {
        // A particle without a template is skipped silently, unlike a sound without an event,
        // which throws.
        if (aParticle.Template == nullptr ||
            aProxy.reuse(UParticleSystemComponent::StaticClass(), [&](const UActorComponent& aComponent) {
                return static_cast<const UParticleSystemComponent&>(aComponent).Template == aParticle.Template;
            }) != nullptr)
            return;
        auto* particles = ConstructObject<UParticleSystemComponent>();
        particles->SetTemplate(aParticle.Template);
        // Only the lowest bit counts: flags of 3 set the primitive flag, flags of 2 clear it.
        particles->SetPrimitiveFlag(UParticleSystemComponent::PrimitiveFlagFromBody, (aParticle.Flags & 1u) != 0);
        // Actor parameters (and unknown kinds) set nothing.
        for (const FBodyParticleParam& parameter : aParticle.Parameters)
        {
            switch (parameter.Kind)
            {
            case FBodyParticleParam::Scalar: particles->SetFloatParameter(parameter.Name, parameter.ScalarValue); break;
            case FBodyParticleParam::Vector: particles->SetVectorParameter(parameter.Name, parameter.VectorValue); break;
            case FBodyParticleParam::Colour:
            {
                const std::uint8_t* c = parameter.ColourValue;
                // Maps bytes from 0..255 to 0..1, so 51 becomes 0.2 and 255 becomes 1. The divisor
                // must be a float, as integer division would turn every value below 255 into 0.
                particles->SetColorParameter(parameter.Name, FLinearColor{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f,
                                                                          c[3] / 255.0f});
                break;
            }
            case FBodyParticleParam::Material: particles->SetMaterialParameter(parameter.Name, parameter.MaterialValue); break;
            default: break;
            }
        }
        // Attached last, so the proxy receives the component with its template and parameters
        // already set.
        aProxy.addAttachment(PolicyAttachHandler<BodyVisParticlePolicy::AttachPolicy>::Get(), particles,
                             SocketOf(aParticle.SocketName));
    }

    // Never reused: each appearance plays its own.
    void Visualize(BodyVisSoundPolicy, ComponentAppearanceProxy& aProxy, FBodySound& aSound)
    {
        // Sounds are the last list visited, so when this throws, the sockets and particles of the
        // same visualization have already been through the proxy. Nothing here takes them back.
        if (aSound.SoundEventName.empty())
            throw compositor_error(L"Sound component for socket `" + aSound.SocketName + L"` has no SoundEvent set");
        FBodySoundHost* host = FBodySoundHost::Get();
        // A missing host and a host that cannot make the sound both give null and end in the same
        // error. The sound is only made and attached here; Play is not called.
        UActorComponent* sound = host != nullptr ? host->MakeSound(aSound.SoundEventName) : nullptr;
        if (sound == nullptr)
            throw compositor_error(L"Failed to create audio component for sound event `" + aSound.SoundEventName +
                                   L"` for socket `" + aSound.SocketName + L"`");
        aProxy.addAttachment(PolicyAttachHandler<BodyVisSoundPolicy::AttachPolicy>::Get(), sound,
                             SocketOf(aSound.SocketName));
    }

    // The list is a template argument, a pointer to a member of FBodyVisualization, so a
    // dispatcher needs no fields and its passes can be const. The Collect and Visualize overloads
    // must stand above this class for name lookup to find them.
    template <class Policy, class Element, std::vector<Element> FBodyVisualization::*List, bool Composited>
    class TArrayPolicyDispatch final : public BodyVisualizationManager::IPolicyDispatch
    {
    public:
        void visualize(ComponentAppearanceProxy& aProxy, FBodyVisualization& aVisualization) const override
        {
            // Elements are taken by non-const reference because a visualize step may write to
            // them, as the socket one does when it stores its tree.
            for (Element& element : aVisualization.*List)
                Visualize(Policy{}, aProxy, element);
        }
        void collectSlots(BodySlotCollector& aCollector, FBodyVisualization& aVisualization) const override
        {
            for (Element& element : aVisualization.*List)
                Collect(aCollector, element);
        }
        bool isComposited() const override { return Composited; }
    };

    // The lists' places in FBodyVisualization, in record order.
    enum ListPosition : std::size_t
    {
        // These values, 0 to 4, are the keys of mDispatchers. A std::map is walked in key order,
        // so they decide the order of both passes, and moving an entry changes it.
        MeshList,
        MaterialList,
        SocketList,
        ParticleList,
        SoundList
    };
}

BodyVisualizationManager::BodyVisualizationManager()
{
    // The order of these assignments has no effect, since the map sorts by key. The last template
    // argument is what isComposited returns: true for meshes and materials, false for the rest.
    mDispatchers[MaterialList] = std::make_unique<
        TArrayPolicyDispatch<BodyVisMaterialPolicy, FBodyMaterial, &FBodyVisualization::Materials, true>>();
    mDispatchers[MeshList] =
        std::make_unique<TArrayPolicyDispatch<BodyVisMeshPolicy, FBodyMesh, &FBodyVisualization::Meshes, true>>();
    mDispatchers[ParticleList] = std::make_unique<
        TArrayPolicyDispatch<BodyVisParticlePolicy, FBodyParticle, &FBodyVisualization::Particles, false>>();
    mDispatchers[SocketList] = std::make_unique<
        TArrayPolicyDispatch<BodyVisSocketPolicy, FBodySocket, &FBodyVisualization::Sockets, false>>();
    mDispatchers[SoundList] =
        std::make_unique<TArrayPolicyDispatch<BodyVisSoundPolicy, FBodySound, &FBodyVisualization::Sounds, false>>();
}

BodyVisualizationManager& BodyVisualizationManager::GetInstance()
{
    if (GInstance == nullptr)
    {
        // Recorded before the check below, so the call that makes the instance passes it. After
        // DeleteInstance the next call records its own thread anew.
        GGameThread = std::this_thread::get_id();
        GInstance = new BodyVisualizationManager();
    }
    checkMsg(IsInMainGameThread(), "IsInMainGameThread()");
    return *GInstance;
}

void BodyVisualizationManager::DeleteInstance()
{
    // Returns before the thread check, so a repeated call, or one without an instance, does
    // nothing on any thread.
    if (GInstance == nullptr)
        return;
    checkMsg(IsInMainGameThread(), "IsInMainGameThread()");
    delete GInstance;
    GInstance = nullptr;
}

void BodyVisualizationManager::dispatch(FBodyVisualization& aVisualization, BodySlotCollector& aCollector) const
{
    for (const auto& [position, dispatcher] : mDispatchers)
        dispatcher->collectSlots(aCollector, aVisualization);
}

// A compositor_error from an element passes straight through and ends the pass, leaving later
// elements and lists unvisited.
void BodyVisualizationManager::visualize(FBodyVisualization& aVisualization, ComponentAppearanceProxy& aProxy) const
{
    for (const auto& [position, dispatcher] : mDispatchers)
        dispatcher->visualize(aProxy, aVisualization);
}
