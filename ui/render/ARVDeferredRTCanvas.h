// A canvas on an engine render target, shared through counted handles
// (DRX::RefCountedObj<ARVDeferredRTCanvas>) between the game thread and the
// render commands that use it.
//
// Binding the target, clearing it, and resolving and deleting the canvas
// touch render resources: they run on the rendering thread, as the render
// commands DeferredRTChange, ClearCommand and DefferedDelete when asked for
// on the game thread with threaded rendering, at once otherwise (or when the
// caller is the rendering thread). Each command holds a handle until it has
// run, so the canvas outlives every command made for it; the last handle's
// release flushes what was drawn, then resolves the target into its texture
// and deletes the canvas. The count is changed only atomically.
#pragma once

#include "common/DRXCountedBase.h"
#include "platform/engine/UnCanvas.h"

#include <atomic>
#include <cstdint>

class UTextureRenderTarget2D;
struct FTextureResource;

class ARVDeferredRTCanvas final : public FCanvas
{
public:
    using Handle = DRX::RefCountedObj<ARVDeferredRTCanvas>;

    // A new canvas on aTarget, cleared to transparent black. The hit-proxy
    // consumer is not used.
    static Handle create(UTextureRenderTarget2D* aTarget, void* aHitProxyConsumer = nullptr);
    void clear(const FLinearColor& aColor);

    void addRef() const { mCount.fetch_add(1, std::memory_order_relaxed); }
    void release() const;

    // Canvases alive in the process (tests check deletion with it).
    static int liveCount();

private:
    ARVDeferredRTCanvas();
    ~ARVDeferredRTCanvas() override;
    void deferDelete();
    // Binds the canvas to the resource's surface (rendering side).
    void bind(FTextureResource* aResource);

    mutable std::atomic<std::int32_t> mCount{0};
    // The canvas engine setting that follows the alpha modulation; 1 here.
    std::int32_t mAlphaModulateFollow = 0;
};
