// One geometry buffer of the GUI library: its vertices and, for each run of
// vertices on one texture, a batch. Drawn onto the renderer's canvas (see
// UE3Renderer.h); the transformed vertices are kept in a canvas vertex
// buffer, which the back end uploads once, until the geometry or its
// translation, rotation or pivot (or the target's origin or the drawing's
// scale) change.
#pragma once

#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/Quaternion.h>
#include <CEGUI/Rect.h>
#include <CEGUI/Vector.h>

#include "platform/engine/UnCanvas.h"

class UMaterialInstanceConstant;

#include <optional>
#include <vector>

namespace CEGUI
{
    class UE3Renderer;
    class UE3Texture;

    class UE3GeometryBuffer : public GeometryBuffer
    {
    public:
        explicit UE3GeometryBuffer(UE3Renderer& aRenderer);

        void draw() const override;
        void setTranslation(const Vector3f& aTranslation) override;
        void setRotation(const Quaternion& aRotation) override;
        void setPivot(const Vector3f& aPivot) override;
        void setClippingRegion(const Rectf& aRegion) override;
        void appendVertex(const Vertex& aVertex) override;
        void appendGeometry(const Vertex* const aVertices, uint aCount) override;
        void setActiveTexture(Texture* aTexture) override;
        void reset() override;
        Texture* getActiveTexture() const override;
        uint getVertexCount() const override { return static_cast<uint>(d_vertices.size()); }
        uint getBatchCount() const override { return static_cast<uint>(d_batches.size()); }
        void setRenderEffect(RenderEffect* aEffect) override { d_effect = aEffect; }
        RenderEffect* getRenderEffect() override { return d_effect; }
        void setClippingActive(const bool aActive) override { d_clippingActive = aActive; }
        bool isClippingActive() const override { return d_clippingActive; }

        // The id of the external window whose quads this buffer holds; 0 for
        // an ordinary buffer.
        void setExternalWindowId(int aId) { d_externalWindowId = aId; }
        int getExternalWindowId() const { return d_externalWindowId; }

    private:
        // How a material naming a "Map" texture samples it.
        struct MapSampling
        {
            const FTextureResource* mResource = nullptr;
            float mTiling = 1.0f;
            float mPanX = 0.0f;
            float mPanY = 0.0f;
        };
        static std::optional<MapSampling> mapSamplingOf(const UMaterialInstanceConstant& aMaterial);
        void drawMapBatch(FCanvas& aCanvas, uint aFirst, uint aCount, const MapSampling& aMap,
                          ESimpleElementBlendMode aBlend, const FIntRect* aClip) const;

        struct Batch
        {
            UE3Texture* texture = nullptr;
            uint count = 0;
            // Some vertex alpha (the window's alpha is in it) is below 1:
            // the batch blends whatever its texture holds.
            bool translucent = false;
        };

        void updateTransformed() const;
        // aArea (GUI coordinates) in the active target's pixels.
        Rectf targetRect(const Rectf& aArea) const;
        // The clip region in the active target's whole pixels.
        const FIntRect& targetClip() const;
        void drawExternalWindow() const;

        UE3Renderer& d_renderer;
        UE3Texture* d_activeTexture = nullptr;
        std::vector<FCanvasVertex> d_vertices; // GUI coordinates, untransformed
        std::vector<Batch> d_batches;
        Vector3f d_translation;
        Quaternion d_rotation;
        Vector3f d_pivot;
        Rectf d_clipRect;
        bool d_clippingActive = true;
        RenderEffect* d_effect = nullptr;
        int d_externalWindowId = 0;
        mutable FCanvasVertexBuffer d_transformed;
        // Per batch: the bounds of its transformed vertices, target pixels.
        mutable std::vector<Rectf> d_batchBounds;
        mutable bool d_transformValid = false;
        mutable Vector2f d_transformedOrigin;
        mutable Vector2f d_transformedScale;
        mutable FIntRect d_targetClip;
        mutable bool d_targetClipValid = false;
        mutable Vector2f d_targetClipOrigin;
        mutable Vector2f d_targetClipScale;
    };
}
