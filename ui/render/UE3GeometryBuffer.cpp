/*
 * Collects GUI vertices into runs that share a texture and draws them on the renderer's current
 * canvas. Appending stores untransformed vertices; drawing first brings a cached, transformed copy
 * and a cached clip rectangle up to date, then submits run by run, once per pass of the render
 * effect. Setters only mark the caches stale, while the renderer's origin and scale are compared
 * at each draw because they change without notice to the buffer. Runs with a material naming a map
 * texture, and buffers standing for an external window, leave this path for their own drawing
 * methods.
 */
#include "ui/render/UE3GeometryBuffer.h"

#include "ui/render/UE3Renderer.h"
#include "ui/render/UE3Texture.h"

#include <CEGUI/RenderEffect.h>
#include <CEGUI/Vertex.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace CEGUI
{
    namespace
    {
        // The packed value carries alpha in its top eight bits; appendGeometry relies on that to
        // detect translucent vertices.
        std::uint32_t PackColour(const Colour& aColour)
        {
            const FLinearColor colour{aColour.getRed(), aColour.getGreen(), aColour.getBlue(), aColour.getAlpha()};
            return appToRGBA8(colour);
        }

        // The order of the arguments matters, since swapping them negates the result: (1, 0, 0)
        // with (0, 1, 0) gives (0, 0, 1).
        Vector3f Cross(const Vector3f& aA, const Vector3f& aB)
        {
            return Vector3f(aA.d_y * aB.d_z - aA.d_z * aB.d_y, aA.d_z * aB.d_x - aA.d_x * aB.d_z,
                            aA.d_x * aB.d_y - aA.d_y * aB.d_x);
        }

        // v' = v + w t + q x t with t = 2 (q x v), for a unit quaternion.
        Vector3f Rotate(const Quaternion& aRotation, const Vector3f& aVector)
        {
            // For a quarter turn about z, w and z are both about 0.7071. The vector (1, 0, 0) then
            // gives t = (0, 1.414, 0) and u = (-1, 0, 0), and the sum is (0, 1, 0).
            const Vector3f axis(aRotation.d_x, aRotation.d_y, aRotation.d_z);
            const Vector3f t = Cross(axis, aVector) * 2.0f;
            const Vector3f u = Cross(axis, t);
            return Vector3f(aVector.d_x + aRotation.d_w * t.d_x + u.d_x, aVector.d_y + aRotation.d_w * t.d_y + u.d_y,
                            aVector.d_z + aRotation.d_w * t.d_z + u.d_z);
        }

        // An exact comparison is enough, as this only selects a shortcut: a rotation that is
        // merely close to identity takes the general path and comes out right as well.
        bool IsIdentity(const Quaternion& aRotation)
        {
            return aRotation.d_w == 1.0f && aRotation.d_x == 0.0f && aRotation.d_y == 0.0f && aRotation.d_z == 0.0f;
        }
    }

    // Clipping starts switched on with an empty region, so the clip rectangle has no area until a
    // region is set or clipping is turned off.
    UE3GeometryBuffer::UE3GeometryBuffer(UE3Renderer& aRenderer)
        : d_renderer(aRenderer), d_translation(0, 0, 0), d_rotation(Quaternion::IDENTITY), d_pivot(0, 0, 0),
          d_clipRect(0, 0, 0, 0)
    {
    }

    // Only marks the cached vertices stale, so several changes of translation, rotation and pivot
    // between two draws cost a single recalculation. The clip region is not moved by the
    // translation and keeps its own cache.
    void UE3GeometryBuffer::setTranslation(const Vector3f& aTranslation)
    {
        d_translation = aTranslation;
        d_transformValid = false;
    }

    void UE3GeometryBuffer::setRotation(const Quaternion& aRotation)
    {
        d_rotation = aRotation;
        d_transformValid = false;
    }

    void UE3GeometryBuffer::setPivot(const Vector3f& aPivot)
    {
        d_pivot = aPivot;
        d_transformValid = false;
    }

    // Negative edges are raised to 0: (-10, -5, 50, 40) becomes (0, 0, 50, 40), and a region
    // wholly left of 0 collapses to zero width. Only the clip cache is dropped, because the
    // vertices do not depend on the region.
    void UE3GeometryBuffer::setClippingRegion(const Rectf& aRegion)
    {
        d_clipRect.top(std::max(0.0f, aRegion.top()));
        d_clipRect.bottom(std::max(0.0f, aRegion.bottom()));
        d_clipRect.left(std::max(0.0f, aRegion.left()));
        d_clipRect.right(std::max(0.0f, aRegion.right()));
        d_targetClipValid = false;
    }

    void UE3GeometryBuffer::appendVertex(const Vertex& aVertex)
    {
        appendGeometry(&aVertex, 1);
    }

    void UE3GeometryBuffer::appendGeometry(const Vertex* const aVertices, uint aCount)
    {
        // Returning before a batch is made keeps every batch at one vertex or more, which
        // updateTransformed needs when it reads a batch's first vertex.
        if (aCount == 0)
            return;
        // Only neighbouring appends on the same texture share a batch, which preserves the drawing
        // order: textures A, A, B, A make three batches. The counts of all batches add up to the
        // number of vertices, so a running sum finds where each one starts.
        if (d_batches.empty() || d_batches.back().texture != d_activeTexture)
            d_batches.push_back({d_activeTexture, 0});
        Batch& batch = d_batches.back();
        batch.count += aCount;
        // No reserve of the exact size here: text appends a glyph at a time,
        // and growing by exactly one glyph copied the whole buffer each time;
        // push_back grows it geometrically.
        for (uint i = 0; i < aCount; ++i)
        {
            const Vertex& vertex = aVertices[i];
            const std::uint32_t colour = PackColour(vertex.colour_val);
            // One vertex with alpha below 255 marks the whole batch, and later opaque vertices do
            // not unmark it.
            batch.translucent = batch.translucent || (colour >> 24) != 0xffu;
            d_vertices.push_back({vertex.position.d_x, vertex.position.d_y, vertex.tex_coords.d_x,
                                  vertex.tex_coords.d_y, colour});
        }
        d_transformValid = false;
    }

    // A material naming a "Map" texture (the minimap's render target) shows
    // the part of it that "Tiling" (the part's width and height) and
    // "PanX"/"PanY" (its top-left corner) choose: the image's own texture
    // coordinates (0..1) are mapped into that part. A pan is taken modulo 1,
    // as a repeating texture would wrap it. A "Map" named without a texture
    // (the minimap's before its first picture) leaves the image empty rather
    // than drawn as a plain white quad.
    std::optional<UE3GeometryBuffer::MapSampling> UE3GeometryBuffer::mapSamplingOf(
        const UMaterialInstanceConstant& aMaterial)
    {
        UTexture* map = nullptr;
        // No value means the material has no such parameter and is drawn the ordinary way; a value
        // with a null resource means the parameter is there but has no texture, and drawMapBatch
        // then draws nothing.
        if (!aMaterial.GetTextureParameterValue(FName(L"Map"), map))
            return std::nullopt;
        MapSampling sampling;
        sampling.mResource = map != nullptr ? map->GetResource() : nullptr;
        aMaterial.GetScalarParameterValue(FName(L"Tiling"), sampling.mTiling);
        aMaterial.GetScalarParameterValue(FName(L"PanX"), sampling.mPanX);
        aMaterial.GetScalarParameterValue(FName(L"PanY"), sampling.mPanY);
        // Subtracting the floor also brings negative pans into 0..1: 1.25 becomes 0.25, and -0.25
        // becomes 0.75.
        sampling.mPanX -= std::floor(sampling.mPanX);
        sampling.mPanY -= std::floor(sampling.mPanY);
        return sampling;
    }

    void UE3GeometryBuffer::setActiveTexture(Texture* aTexture)
    {
        // The cast is unchecked, so the argument must be a UE3Texture or null. It applies to later
        // appends only; batches already made keep their own bare pointer, and that texture must
        // live until they are drawn for the last time or reset.
        d_activeTexture = static_cast<UE3Texture*>(aTexture);
    }

    Texture* UE3GeometryBuffer::getActiveTexture() const
    {
        return d_activeTexture;
    }

    // Clears the geometry and the active texture only. Translation, rotation, pivot, clip region,
    // effect and external window id carry over to whatever is appended next.
    void UE3GeometryBuffer::reset()
    {
        d_vertices.clear();
        d_batches.clear();
        d_activeTexture = nullptr;
        d_transformValid = false;
    }

    // Rebuilds the vertex buffer and the batch bounds together, so both always describe the same
    // geometry, origin and scale. It is const because draw is, and so writes only mutable members.
    void UE3GeometryBuffer::updateTransformed() const
    {
        const Vector2f origin = d_renderer.getTargetOrigin();
        const Vector2f scale = d_renderer.getDrawScale();
        if (d_transformValid && origin == d_transformedOrigin && scale == d_transformedScale)
            return;
        // Starts again from the untransformed vertices each time; transforming the previous result
        // would add up the movements.
        std::vector<FCanvasVertex> transformed = d_vertices;
        // The origin is taken off before scaling. With translation 100, origin 30 and scale 2, a
        // vertex at 5 lands on (5 + 70) * 2 = 150.
        const float dx = d_translation.d_x - origin.d_x;
        const float dy = d_translation.d_y - origin.d_y;
        if (IsIdentity(d_rotation))
        {
            for (FCanvasVertex& vertex : transformed)
            {
                vertex.X = (vertex.X + dx) * scale.d_x;
                vertex.Y = (vertex.Y + dy) * scale.d_y;
            }
        }
        else
        {
            // Rotated about the pivot, then moved; depth is dropped (the
            // canvas is flat).
            for (FCanvasVertex& vertex : transformed)
            {
                // Vertices lie at depth 0, so relative to the pivot their depth is minus the
                // pivot's. With pivot (50, 50, 0) and a quarter turn about z, the vertex (60, 50)
                // is (10, 0) locally, turns to (0, 10) and ends at (50, 60) before the move and
                // scale.
                const Vector3f local(vertex.X - d_pivot.d_x, vertex.Y - d_pivot.d_y, -d_pivot.d_z);
                const Vector3f rotated = Rotate(d_rotation, local);
                vertex.X = (rotated.d_x + d_pivot.d_x + dx) * scale.d_x;
                vertex.Y = (rotated.d_y + d_pivot.d_y + dy) * scale.d_y;
            }
        }
        d_batchBounds.clear();
        std::size_t first = 0;
        for (const Batch& batch : d_batches)
        {
            // Seeded from the batch's first vertex rather than from zero, which would stretch the
            // bounds of a batch lying away from the corner.
            Rectf bounds(transformed[first].X, transformed[first].Y, transformed[first].X, transformed[first].Y);
            // A material draws its texture white: the quad's colour is not used.
            const bool white = batch.texture != nullptr && batch.texture->getMaterial() != nullptr;
            for (std::size_t i = first; i < first + batch.count; ++i)
            {
                bounds.left(std::min(bounds.left(), transformed[i].X));
                bounds.top(std::min(bounds.top(), transformed[i].Y));
                bounds.right(std::max(bounds.right(), transformed[i].X));
                bounds.bottom(std::max(bounds.bottom(), transformed[i].Y));
                if (white)
                    transformed[i].Color = 0xffffffffu;
            }
            d_batchBounds.push_back(bounds);
            first += batch.count;
        }
        // Comes after the loop above because the vector is moved from here and its contents can no
        // longer be read.
        d_transformed.SetVertices(std::move(transformed));
        d_transformedOrigin = origin;
        d_transformedScale = scale;
        d_transformValid = true;
    }

    // Does nothing without a canvas or vertices. The caches are refreshed once before the passes,
    // and each batch picks its resource, blend mode and clipping anew in every pass.
    void UE3GeometryBuffer::draw() const
    {
        FCanvas* canvas = d_renderer.getCanvas();
        if (canvas == nullptr || d_vertices.empty())
            return;
        if (d_externalWindowId != 0)
        {
            // An external window has no batches to submit to the canvas, so the effect's passes
            // and the transformed vertex buffer are bypassed.
            drawExternalWindow();
            return;
        }
        // Must precede the loop below, which indexes the batch bounds by batch number and draws
        // from the transformed buffer.
        updateTransformed();
        const FIntRect& clip = targetClip();
        const FIntRect* clipping = d_clippingActive ? &clip : nullptr;

        const int passes = d_effect != nullptr ? d_effect->getPassCount() : 1;
        for (int pass = 0; pass < passes; ++pass)
        {
            if (d_effect != nullptr)
                d_effect->performPreRenderFunctions(pass);
            uint first = 0;
            for (std::size_t index = 0; index < d_batches.size(); ++index)
            {
                const Batch& batch = d_batches[index];
                // Geometry inside its clip region needs no clipping, and so
                // joins the draw call of neighbours with other regions.
                const Rectf& bounds = d_batchBounds[index];
                const bool inside = clipping != nullptr && bounds.left() >= static_cast<float>(clip.Min[0]) &&
                                    bounds.top() >= static_cast<float>(clip.Min[1]) &&
                                    bounds.right() <= static_cast<float>(clip.Max[0]) &&
                                    bounds.bottom() <= static_cast<float>(clip.Max[1]);
                const FIntRect* batchClip = inside ? nullptr : clipping;
                const FTextureResource* resource = nullptr;
                ESimpleElementBlendMode blend = d_renderer.getBlendMode();
                bool material = false;
                if (batch.texture != nullptr)
                {
                    if (UMaterialInstanceConstant* instance = batch.texture->getMaterial())
                    {
                        // Such a batch needs altered texture coordinates and cannot use the shared
                        // vertex buffer. Like each path that leaves the loop body early, it must
                        // still advance first, or the following batches would draw the wrong
                        // vertices.
                        if (const std::optional<MapSampling> map = mapSamplingOf(*instance))
                        {
                            drawMapBatch(*canvas, first, batch.count, *map, blend, batchClip);
                            first += batch.count;
                            continue;
                        }
                        UTexture2D* texture = instance->GetRenderTexture();
                        resource = texture != nullptr ? texture->GetResource() : nullptr;
                        material = true;
                    }
                    else
                    {
                        resource = batch.texture->getResource();
                        // Blending is dropped only when neither the texture nor any vertex carries
                        // alpha; a fading window over an alpha-free texture therefore still
                        // blends. This test comes before the premultiplied one and wins when both
                        // would apply.
                        if (batch.texture->getTexture() != nullptr &&
                            batch.texture->getTexture()->CompressionNoAlpha && !batch.translucent)
                            blend = SE_BLEND_Opaque;
                        else if (d_blendMode == BM_RTT_PREMULTIPLIED)
                            blend = SE_BLEND_Premultiplied;
                    }
                    // A material without a texture is still drawn, with a null resource, as is a
                    // batch that has no texture at all.
                    if (resource == nullptr && !material)
                    {
                        // A texture whose file did not load: nothing to draw.
                        first += batch.count;
                        continue;
                    }
                }
                canvas->DrawVertexBuffer(d_transformed, first, batch.count, resource, blend, batchClip);
                first += batch.count;
            }
            if (d_effect != nullptr)
                d_effect->performPostRenderFunctions();
        }
    }

    void UE3GeometryBuffer::drawMapBatch(FCanvas& aCanvas, uint aFirst, uint aCount, const MapSampling& aMap,
                                         ESimpleElementBlendMode aBlend, const FIntRect* aClip) const
    {
        if (aMap.mResource == nullptr)
            return;
        // These vertices are already in target pixels, so updateTransformed must have run. The
        // range is copied because the shared buffer has to keep its 0..1 texture coordinates for
        // the next draw.
        const std::vector<FCanvasVertex>& vertices = d_transformed.GetData()->Vertices;
        std::vector<FCanvasVertex> mapped(vertices.begin() + aFirst, vertices.begin() + aFirst + aCount);
        for (FCanvasVertex& vertex : mapped)
        {
            // With a tiling of 0.25 and a pan of 0.5, the coordinates 0..1 become 0.5..0.75.
            vertex.U = aMap.mPanX + vertex.U * aMap.mTiling;
            vertex.V = aMap.mPanY + vertex.V * aMap.mTiling;
        }
        aCanvas.DrawTriangles(mapped.data(), aCount, aMap.mResource, aBlend, aClip);
    }

    // Returns a reference to the cached member, whose contents change when a later call finds the
    // region, origin or scale altered.
    const FIntRect& UE3GeometryBuffer::targetClip() const
    {
        // Drawn every frame, moved or clipped anew far less often.
        const Vector2f origin = d_renderer.getTargetOrigin();
        const Vector2f scale = d_renderer.getDrawScale();
        if (d_targetClipValid && origin == d_targetClipOrigin && scale == d_targetClipScale)
            return d_targetClip;
        const Rectf region = targetRect(d_clipRect);
        // Edges are rounded to the nearest pixel rather than cut off, so two regions that share an
        // edge also share the pixel edge: 10.4 gives 10 and 20.5 gives 21.
        d_targetClip.Min[0] = static_cast<std::int32_t>(std::lround(region.left()));
        d_targetClip.Min[1] = static_cast<std::int32_t>(std::lround(region.top()));
        d_targetClip.Max[0] = static_cast<std::int32_t>(std::lround(region.right()));
        d_targetClip.Max[1] = static_cast<std::int32_t>(std::lround(region.bottom()));
        d_targetClipOrigin = origin;
        d_targetClipScale = scale;
        d_targetClipValid = true;
        return d_targetClip;
    }

    // Applies the same origin and scale as updateTransformed but no translation, so callers add
    // that themselves where it is wanted. A left edge at 40 with origin 30 and scale 2 becomes 20.
    Rectf UE3GeometryBuffer::targetRect(const Rectf& aArea) const
    {
        const Vector2f origin = d_renderer.getTargetOrigin();
        const Vector2f scale = d_renderer.getDrawScale();
        return Rectf((aArea.left() - origin.d_x) * scale.d_x, (aArea.top() - origin.d_y) * scale.d_y,
                     (aArea.right() - origin.d_x) * scale.d_x, (aArea.bottom() - origin.d_y) * scale.d_y);
    }

    // Uses the translation but not the rotation or pivot, as the window is passed on as an upright
    // rectangle. Vertices left over after the last full group of six are ignored.
    void UE3GeometryBuffer::drawExternalWindow() const
    {
        // Each quad (two triangles) stands for the window: its visible part
        // is the quad within the clip region, with the texture rectangle of
        // that part.
        for (std::size_t i = 0; i + 6 <= d_vertices.size(); i += 6)
        {
            // The corners are found by minimum and maximum, so the order of the six vertices does
            // not matter.
            float left = d_vertices[i].X, right = left, top = d_vertices[i].Y, bottom = top;
            for (std::size_t j = i; j < i + 6; ++j)
            {
                left = std::min(left, d_vertices[j].X);
                right = std::max(right, d_vertices[j].X);
                top = std::min(top, d_vertices[j].Y);
                bottom = std::max(bottom, d_vertices[j].Y);
            }
            const Vector2f at(d_translation.d_x, d_translation.d_y);
            const Rectf quad = targetRect(Rectf(Vector2f(left, top) + at, Vector2f(right, bottom) + at));
            Rectf visible = quad;
            if (d_clippingActive)
                visible = quad.getIntersection(targetRect(d_clipRect));
            // Skips quads clipped away entirely, and keeps the divisions below from dividing by
            // zero.
            if (visible.getWidth() <= 0.0f || visible.getHeight() <= 0.0f || quad.getWidth() <= 0.0f ||
                quad.getHeight() <= 0.0f)
                continue;
            // For a quad from 100 to 300 of which 150 to 300 is visible, the horizontal texture
            // range is 0.25 to 1.
            const Rectf texture((visible.left() - quad.left()) / quad.getWidth(),
                                (visible.top() - quad.top()) / quad.getHeight(),
                                (visible.right() - quad.left()) / quad.getWidth(),
                                (visible.bottom() - quad.top()) / quad.getHeight());
            d_renderer.renderExternalWindow(d_externalWindowId, visible, texture);
        }
    }
}
