// A quad of two triangles for the renderer's tests.
#pragma once

#include <CEGUI/Colour.h>
#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/Rect.h>
#include <CEGUI/Vertex.h>

namespace CEGUI
{
    // Two triangles of one quad, one colour.
    inline void AddQuad(GeometryBuffer& aBuffer, float aLeft, float aTop, float aRight, float aBottom,
                        const Colour& aColour = Colour(1, 1, 1, 1), const Rectf& aTexture = Rectf(0, 0, 1, 1))
    {
        Vertex v[6];
        // Both arrays run top left, top right, bottom right, bottom left, so one index picks a
        // corner and its matching texture coordinate.
        const Vector3f corners[4] = {Vector3f(aLeft, aTop, 0), Vector3f(aRight, aTop, 0), Vector3f(aRight, aBottom, 0),
                                     Vector3f(aLeft, aBottom, 0)};
        const Vector2f uv[4] = {Vector2f(aTexture.left(), aTexture.top()), Vector2f(aTexture.right(), aTexture.top()),
                                Vector2f(aTexture.right(), aTexture.bottom()), Vector2f(aTexture.left(), aTexture.bottom())};
        // The triangles share the diagonal from corner 0 to corner 2. Corner 0 comes first, so the
        // first vertex of a quad is its top left; tests that read a draw's first vertex rely on
        // that.
        const int order[6] = {0, 3, 2, 2, 1, 0};
        for (int i = 0; i < 6; ++i)
        {
            v[i].position = corners[order[i]];
            v[i].tex_coords = uv[order[i]];
            v[i].colour_val = aColour;
        }
        aBuffer.appendGeometry(v, 6);
    }
}
