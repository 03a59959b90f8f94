#include "platform/engine/UnOpenGL.h"

#include "platform/engine/UnTexture.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>

void FOpenGLCanvasBackEnd::BindTarget(const FRenderTarget& aTarget)
{
    FTextureResource* texture = aTarget.Texture;
    if (texture != nullptr)
    {
        if (texture->BackEndFramebuffer == 0 || texture->UploadedRevision != texture->Revision)
            Upload(*texture);
        glBindFramebuffer(GL_FRAMEBUFFER, texture->BackEndFramebuffer);
    }
    else
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, aTarget.SizeX, aTarget.SizeY);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // y grows downwards on the screen; in a texture target y 0 is row 0, the
    // row that texture coordinate v 0 samples.
    if (texture != nullptr)
        glOrtho(0.0, aTarget.SizeX, 0.0, aTarget.SizeY, -1.0, 1.0);
    else
        glOrtho(0.0, aTarget.SizeX, aTarget.SizeY, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void FOpenGLCanvasBackEnd::Upload(FTextureResource& aTexture)
{
    if (aTexture.BackEndTexture == 0)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        aTexture.BackEndTexture = name;
    }
    glBindTexture(GL_TEXTURE_2D, aTexture.BackEndTexture);
    if (!aTexture.FullUpload && !aTexture.IsRenderTarget && aTexture.DirtyX1 > aTexture.DirtyX0 &&
        aTexture.DirtyY1 > aTexture.DirtyY0)
    {
        // Only the changed rectangle (a glyph, say) goes to the driver.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, aTexture.SizeX);
        glTexSubImage2D(GL_TEXTURE_2D, 0, aTexture.DirtyX0, aTexture.DirtyY0, aTexture.DirtyX1 - aTexture.DirtyX0,
                        aTexture.DirtyY1 - aTexture.DirtyY0, GL_RGBA, GL_UNSIGNED_BYTE,
                        &aTexture.Pixels[(static_cast<std::size_t>(aTexture.DirtyY0) * aTexture.SizeX +
                                          aTexture.DirtyX0) * 4]);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        aTexture.DirtyX0 = aTexture.DirtyY0 = aTexture.DirtyX1 = aTexture.DirtyY1 = 0;
        aTexture.UploadedRevision = aTexture.Revision;
        return;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const bool hasPixels =
        aTexture.Pixels.size() == static_cast<std::size_t>(aTexture.SizeX) * static_cast<std::size_t>(aTexture.SizeY) * 4;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, aTexture.SizeX, aTexture.SizeY, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 hasPixels ? aTexture.Pixels.data() : nullptr);
    if (aTexture.IsRenderTarget)
    {
        if (aTexture.BackEndFramebuffer == 0)
        {
            GLuint framebuffer = 0;
            glGenFramebuffers(1, &framebuffer);
            aTexture.BackEndFramebuffer = framebuffer;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, aTexture.BackEndFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, aTexture.BackEndTexture, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    aTexture.UploadedRevision = aTexture.Revision;
    aTexture.FullUpload = false;
    aTexture.DirtyX0 = aTexture.DirtyY0 = aTexture.DirtyX1 = aTexture.DirtyY1 = 0;
}

void FOpenGLCanvasBackEnd::SetBlendMode(ESimpleElementBlendMode aMode)
{
    switch (aMode)
    {
    case SE_BLEND_Opaque:
    case SE_BLEND_Masked:
        glDisable(GL_BLEND);
        return;
    case SE_BLEND_Translucent:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        return;
    case SE_BLEND_Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        return;
    case SE_BLEND_Modulate:
        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        return;
    case SE_BLEND_AlphaComposite:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return;
    case SE_BLEND_Premultiplied:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return;
    }
}

void FOpenGLCanvasBackEnd::Draw(const FCanvasFrame& aFrame)
{
    if (aFrame.Target == nullptr || aFrame.Vertices.empty())
        return;
    // Textures first: an upload binds its own texture and framebuffer.
    for (const FCanvasBatch& batch : aFrame.Batches)
    {
        auto* texture = const_cast<FTextureResource*>(batch.Texture);
        if (texture != nullptr && (texture->BackEndTexture == 0 || texture->UploadedRevision != texture->Revision))
            Upload(*texture);
    }
    BindTarget(*aFrame.Target);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    const FCanvasVertex* vertices = aFrame.Vertices.data();
    glVertexPointer(2, GL_FLOAT, sizeof(FCanvasVertex), &vertices->X);
    glTexCoordPointer(2, GL_FLOAT, sizeof(FCanvasVertex), &vertices->U);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(FCanvasVertex), &vertices->Color);
    const FTextureResource* bound = nullptr;
    bool textured = false;
    for (const FCanvasBatch& batch : aFrame.Batches)
    {
        if (batch.Texture != nullptr)
        {
            if (!textured)
                glEnable(GL_TEXTURE_2D);
            textured = true;
            if (batch.Texture != bound)
                glBindTexture(GL_TEXTURE_2D, batch.Texture->BackEndTexture);
            bound = batch.Texture;
        }
        else if (textured)
        {
            glDisable(GL_TEXTURE_2D);
            textured = false;
        }
        SetBlendMode(batch.BlendMode);
        if (batch.Clipped)
        {
            glEnable(GL_SCISSOR_TEST);
            const GLint x = batch.Clip.Min[0];
            const GLsizei width = std::max(0, batch.Clip.Max[0] - batch.Clip.Min[0]);
            const GLsizei height = std::max(0, batch.Clip.Max[1] - batch.Clip.Min[1]);
            const GLint y = aFrame.Target->Texture != nullptr ? batch.Clip.Min[1] : aFrame.Target->SizeY - batch.Clip.Max[1];
            glScissor(x, y, width, height);
        }
        else
            glDisable(GL_SCISSOR_TEST);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.First), static_cast<GLsizei>(batch.Count));
        ++mDrawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void FOpenGLCanvasBackEnd::Clear(FRenderTarget& aTarget, const FLinearColor& aColor)
{
    BindTarget(aTarget);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(aColor.R, aColor.G, aColor.B, aColor.A);
    glClear(GL_COLOR_BUFFER_BIT);
}

void FOpenGLCanvasBackEnd::Resolve(FRenderTarget&)
{
    // A framebuffer object renders straight into its texture.
    glFlush();
}

void FOpenGLCanvasBackEnd::UpdateTexture(FTextureResource& aTexture)
{
    Upload(aTexture);
}

void FOpenGLCanvasBackEnd::ReleaseTexture(FTextureResource& aTexture)
{
    if (aTexture.BackEndFramebuffer != 0)
    {
        const GLuint framebuffer = aTexture.BackEndFramebuffer;
        glDeleteFramebuffers(1, &framebuffer);
    }
    if (aTexture.BackEndTexture != 0)
    {
        const GLuint name = aTexture.BackEndTexture;
        glDeleteTextures(1, &name);
    }
    aTexture.BackEndFramebuffer = 0;
    aTexture.BackEndTexture = 0;
}

std::vector<std::uint8_t> FOpenGLCanvasBackEnd::ReadPixels(FRenderTarget& aTarget)
{
    BindTarget(aTarget);
    const auto row = static_cast<std::size_t>(aTarget.SizeX) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(aTarget.SizeY));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, aTarget.SizeX, aTarget.SizeY, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (aTarget.Texture == nullptr)
    {
        // The window's rows come bottom first.
        std::vector<std::uint8_t> swap(row);
        for (std::int32_t y = 0; y < aTarget.SizeY / 2; ++y)
        {
            std::uint8_t* top = &pixels[static_cast<std::size_t>(y) * row];
            std::uint8_t* bottom = &pixels[static_cast<std::size_t>(aTarget.SizeY - 1 - y) * row];
            std::memcpy(swap.data(), top, row);
            std::memcpy(top, bottom, row);
            std::memcpy(bottom, swap.data(), row);
        }
    }
    return pixels;
}

void FOpenGLCanvasBackEnd::Present(FRenderTarget& aTarget)
{
    if (aTarget.Texture == nullptr && mWindow != nullptr)
        SDL_GL_SwapWindow(mWindow);
}
