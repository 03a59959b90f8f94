// Hit proxies: what a drawn element of the level viewport stands for, so
// that a click on it finds its owner (an actor, an axis of the transform
// widget, a mode's own handle). Proxies are made while a frame's foreground
// is drawn and live until the next one is drawn; the viewport's click hands
// the one under the pointer to the current mode. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class AActor;
class UObject;

class HHitProxy
{
public:
    // Which proxy wins where several lie under the pointer: the higher.
    enum EPriority : std::uint8_t
    {
        HPP_World,
        HPP_Wireframe,
        HPP_UI,
    };

    explicit HHitProxy(EPriority aPriority = HPP_World) : Priority(aPriority) {}
    virtual ~HHitProxy() = default;
    virtual const char* GetTypeName() const { return "HHitProxy"; }
    // The objects the proxy refers to, for the collector.
    virtual void AddReferencedObjects(std::vector<UObject*>& aObjects) const { static_cast<void>(aObjects); }

    EPriority Priority;
};

// An actor's geometry under the pointer.
class HActor final : public HHitProxy
{
public:
    explicit HActor(AActor* aActor) : Actor(aActor) {}
    const char* GetTypeName() const override { return "HActor"; }
    void AddReferencedObjects(std::vector<UObject*>& aObjects) const override;

    AActor* Actor;
};

// The transform widget's axes: X, Y, Z, or the X-Y plane at its centre.
enum class EWidgetAxis : std::uint8_t
{
    None,
    X,
    Y,
    Z,
    XY,
};

// What a widget drag does with the axis held: moves, turns or scales.
enum class EWidgetMode : std::uint8_t
{
    Translate,
    Rotate,
    Scale,
};

class HWidgetAxis final : public HHitProxy
{
public:
    explicit HWidgetAxis(EWidgetAxis aAxis) : HHitProxy(HPP_UI), Axis(aAxis) {}
    const char* GetTypeName() const override { return "HWidgetAxis"; }

    EWidgetAxis Axis;
};

template <class T>
T* HitProxyCast(HHitProxy* aProxy)
{
    return dynamic_cast<T*>(aProxy);
}
