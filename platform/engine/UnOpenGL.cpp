#include "platform/engine/UnOpenGL.h"

#include "platform/engine/UnLog.h"
#include "platform/engine/UnTexture.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

namespace
{
    // The generic attribute of a vertex's texture unit (0 is the position's
    // alias in the compatibility profile).
    constexpr GLuint UnitAttribute = 6;
    // A vertex sampling no texture.
    constexpr std::uint8_t NoUnit = 255;
    // The arena's first size, vertices (1.3 MB).
    constexpr std::uint32_t FirstArenaSize = 1u << 16;

    // Arena generations are unique in the process: a vertex buffer placed by
    // a back end that is gone (its window closed) is never taken for placed
    // by the next one.
    std::atomic<std::uint64_t> GArenaGeneration{0};

    // Two texture coordinates and the colour: the rasteriser sets up a
    // plane for every component the fragment program reads, per triangle.
    // Target pixels to clip space by a scale and an offset a target (uToClip:
    // x and y scale, x and y offset), not by the fixed pipeline's matrices,
    // which the driver takes as changed state and sends again every frame.
    const char* const VertexShader = R"(#version 120
uniform vec4 uToClip;
attribute float aUnit;
varying float vUnit;
varying vec2 vUV;
varying vec4 vColor;
void main()
{
    gl_Position = vec4(gl_Vertex.xy * uToClip.xy + uToClip.zw, 0.0, 1.0);
    vUV = gl_MultiTexCoord0.xy;
    vColor = gl_Color;
    vUnit = aUnit;
}
)";

    // The texture times the vertex colour, as the fixed pipeline's modulate,
    // the texture picked from aUnits units by the vertex's unit. The software
    // rasteriser runs every branch of a pixel-varying choice, so each unit
    // costs a texture read per pixel: a program per unit count 1, 2, 4, 8.
    std::string FragmentShader(int aUnits)
    {
        std::string source = "#version 120\nvarying float vUnit;\nvarying vec2 vUV;\nvarying vec4 vColor;\n";
        for (int unit = 0; unit < aUnits; ++unit)
            source += "uniform sampler2D uUnit" + std::to_string(unit) + ";\n";
        source += "void main()\n{\n    vec2 uv = vUV;\n    vec4 texel = vec4(1.0);\n";
        for (int unit = 0; unit < aUnits; ++unit)
            source += std::string(unit == 0 ? "    if" : "    else if") + " (vUnit < " + std::to_string(unit) +
                      ".5)\n        texel = texture2D(uUnit" + std::to_string(unit) + ", uv);\n";
        source += "    gl_FragColor = vColor * texel;\n}\n";
        return source;
    }

    // The same reading one texture a pixel: the unit indexes an array of
    // samplers. The language asks such an index to be one value for the
    // whole draw; a window's unit is one value per triangle only. That is
    // enough where every run of the shader covers pixels of one triangle,
    // as on the software rasteriser (IndexesUnitsPerTriangle), which then
    // samples once instead of once per unit.
    std::string IndexedFragmentShader(int aUnits)
    {
        const std::string count = std::to_string(aUnits);
        return "#version 150 compatibility\n#extension GL_ARB_gpu_shader5 : require\n"
               "in float vUnit;\nin vec2 vUV;\nin vec4 vColor;\n"
               "uniform sampler2D uUnits[" + count + "];\n"
               "void main()\n{\n    int unit = int(vUnit + 0.5);\n"
               "    vec4 texel = texture(uUnits[min(unit, " + count + " - 1)], vUV);\n"
               "    gl_FragColor = vColor * (unit < " + count + " ? texel : vec4(1.0));\n}\n";
    }

    // Mesa's software rasteriser runs a fragment shader on blocks of one
    // triangle's pixels, so a per-triangle sampler index is uniform there.
    bool IndexesUnitsPerTriangle()
    {
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;
    }

    GLuint Compile(GLenum aKind, const char* aSource, std::string& aLog)
    {
        const GLuint shader = glCreateShader(aKind);
        glShaderSource(shader, 1, &aSource, nullptr);
        glCompileShader(shader);
        GLint compiled = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled == GL_TRUE)
            return shader;
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        aLog = log;
        glDeleteShader(shader);
        return 0;
    }
}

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
    // y grows downwards on the screen; in a texture target y 0 is row 0, the
    // row that texture coordinate v 0 samples.
    const float sizeX = static_cast<float>(std::max(1, aTarget.SizeX));
    const float sizeY = static_cast<float>(std::max(1, aTarget.SizeY));
    mToClip = texture != nullptr ? std::array<float, 4>{2.0f / sizeX, 2.0f / sizeY, -1.0f, -1.0f}
                                 : std::array<float, 4>{2.0f / sizeX, -2.0f / sizeY, -1.0f, 1.0f};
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
    if (mBlendMode == static_cast<int>(aMode))
        return;
    mBlendMode = static_cast<int>(aMode);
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

bool FOpenGLCanvasBackEnd::MakeProgram()
{
    if (mPrograms[0] != 0)
        return true;
    if (mProgramFailed)
        return false;
    std::string log;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, VertexShader, log);
    bool indexed = IndexesUnitsPerTriangle();
    for (std::size_t variant = 0; variant < mPrograms.size() && vertex != 0; ++variant)
    {
        const int units = 1 << variant;
        GLuint fragment = 0;
        if (indexed && units > 1)
        {
            std::string refused;
            fragment = Compile(GL_FRAGMENT_SHADER, IndexedFragmentShader(units).c_str(), refused);
            // A driver without the extension keeps the branching program.
            indexed = fragment != 0;
        }
        if (fragment == 0)
            fragment = Compile(GL_FRAGMENT_SHADER, FragmentShader(units).c_str(), log);
        if (fragment == 0)
            break;
        GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glBindAttribLocation(program, UnitAttribute, "aUnit");
        glLinkProgram(program);
        glDeleteShader(fragment);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE)
        {
            char text[1024] = {};
            glGetProgramInfoLog(program, sizeof(text) - 1, nullptr, text);
            log = text;
            glDeleteProgram(program);
            break;
        }
        glUseProgram(program);
        mToClipLocations[variant] = glGetUniformLocation(program, "uToClip");
        mProgramToClip[variant] = {};
        // One of the two names is in the program; the other's location is
        // -1, which glUniform1i ignores.
        for (int unit = 0; unit < units; ++unit)
        {
            glUniform1i(glGetUniformLocation(program, ("uUnit" + std::to_string(unit)).c_str()), unit);
            glUniform1i(glGetUniformLocation(program, ("uUnits[" + std::to_string(unit) + "]").c_str()), unit);
        }
        mPrograms[variant] = program;
    }
    if (vertex != 0)
        glDeleteShader(vertex);
    if (mPrograms.back() == 0)
    {
        for (std::uint32_t& program : mPrograms)
            if (program != 0)
                glDeleteProgram(std::exchange(program, 0));
        mProgramFailed = true;
        debugf("Error", "Canvas: the OpenGL driver refused the canvas shader, nothing is drawn: %s", log.c_str());
        return false;
    }
    glUseProgram(0);
    return true;
}

int FOpenGLCanvasBackEnd::UnitFor(const FTextureResource* aTexture,
                                  const std::array<const FTextureResource*, MaxUnits>& aTaken)
{
    int chosen = -1;
    for (int unit = 0; unit < MaxUnits; ++unit)
    {
        if (mUnits[unit] == aTexture)
        {
            chosen = unit;
            break;
        }
        if (aTaken[unit] == nullptr && (chosen < 0 || mUnitUse[unit] < mUnitUse[chosen]))
            chosen = unit;
    }
    if (chosen >= 0)
    {
        mUnits[chosen] = aTexture;
        mUnitUse[chosen] = ++mUseClock;
    }
    return chosen;
}

void FOpenGLCanvasBackEnd::GrowArena(std::uint32_t aNeeded)
{
    if (mArena == 0)
    {
        GLuint names[2] = {0, 0};
        glGenBuffers(2, names);
        mArena = names[0];
        mArenaUnits = names[1];
    }
    // Twice what is still placed and the version to place: an arena whose
    // top ran out over places since freed starts over at its size.
    std::uint32_t size = std::max(FirstArenaSize, mArenaSize);
    while (size < (std::uint64_t{mArenaLive} + aNeeded) * 2)
        size *= 2;
    // Everything placed before is dropped: each version is placed and
    // uploaded again when next drawn, so the new arena starts compact, in
    // drawing order.
    glBindBuffer(GL_ARRAY_BUFFER, mArena);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size) * static_cast<GLsizeiptr>(sizeof(FCanvasVertex)),
                 nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, mArenaUnits);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_DYNAMIC_DRAW);
    mArenaSize = size;
    mArenaTop = 0;
    mArenaLive = 0;
    mArenaGeneration = ++GArenaGeneration;
    mBoundArrays = 0;
}

bool FOpenGLCanvasBackEnd::Place(const FCanvasVertexData& aData)
{
    FCanvasVertexBufferResource& resource = *aData.Resource;
    const auto count = static_cast<std::uint32_t>(aData.Vertices.size());
    if (resource.BackEndGeneration != mArenaGeneration)
        resource.BackEndCapacity = 0;
    if (resource.BackEndCapacity < count)
    {
        // A new place is always at the top, never a freed one: versions
        // placed as they are first drawn lie in drawing order, so a layout
        // built again after the one before it went away still joins into
        // one range. The top running out starts the arena over (GrowArena).
        mArenaLive -= resource.BackEndCapacity;
        resource.BackEndCapacity = 0;
        const std::uint32_t capacity = std::max<std::uint32_t>(count, 1);
        if (mArena == 0 || mArenaTop + capacity > mArenaSize)
            return false;
        const std::uint32_t first = mArenaTop;
        mArenaTop += capacity;
        mArenaLive += capacity;
        resource.BackEndFirst = first;
        resource.BackEndCapacity = capacity;
        resource.BackEndGeneration = mArenaGeneration;
        resource.UploadedRevision = 0;
    }
    if (resource.UploadedRevision != aData.Revision)
    {
        glBindBuffer(GL_ARRAY_BUFFER, mArena);
        glBufferSubData(GL_ARRAY_BUFFER,
                        static_cast<GLintptr>(resource.BackEndFirst) * static_cast<GLintptr>(sizeof(FCanvasVertex)),
                        static_cast<GLsizeiptr>(count) * static_cast<GLsizeiptr>(sizeof(FCanvasVertex)),
                        aData.Vertices.data());
        resource.UploadedRevision = aData.Revision;
        resource.BackEndUnits.clear();
        ++mVertexUploads;
    }
    return true;
}

void FOpenGLCanvasBackEnd::ReleaseVertexBuffer(FCanvasVertexBufferResource& aBuffer)
{
    if (aBuffer.BackEndCapacity > 0 && aBuffer.BackEndGeneration == mArenaGeneration)
        mArenaLive -= aBuffer.BackEndCapacity;
    aBuffer.BackEndCapacity = 0;
    aBuffer.UploadedRevision = 0;
}

void FOpenGLCanvasBackEnd::DrawGroups(const FRenderTarget& aTarget)
{
    if (mGroups.empty())
        return;
    const bool stream = std::any_of(mGroups.begin(), mGroups.end(), [](const FGroup& aGroup) { return !aGroup.Arena; });
    if (stream)
    {
        // A new store each time: draws made before still read the old one.
        glBindBuffer(GL_ARRAY_BUFFER, mStreamUnits);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mStreamUnitBytes.size()), mStreamUnitBytes.data(),
                     GL_STREAM_DRAW);
        if (mBoundArrays == mStream)
            mBoundArrays = 0;
    }
    for (const FGroup& group : mGroups)
    {
        // A group left empty when its stretch ended before its first range.
        if (group.RangeCount == 0)
            continue;
        SetBlendMode(group.BlendMode);
        if (group.Clipped)
        {
            if (mScissor != 1)
                glEnable(GL_SCISSOR_TEST);
            if (mScissor != 1 || !(mScissorRect == group.Clip))
            {
                const GLint x = group.Clip.Min[0];
                const GLsizei width = std::max(0, group.Clip.Max[0] - group.Clip.Min[0]);
                const GLsizei height = std::max(0, group.Clip.Max[1] - group.Clip.Min[1]);
                const GLint y = aTarget.Texture != nullptr ? group.Clip.Min[1] : aTarget.SizeY - group.Clip.Max[1];
                glScissor(x, y, width, height);
                mScissorRect = group.Clip;
            }
            mScissor = 1;
        }
        else if (mScissor != 0)
        {
            glDisable(GL_SCISSOR_TEST);
            mScissor = 0;
        }
        for (int unit = 0; unit < MaxUnits; ++unit)
        {
            const FTextureResource* texture = group.Units[unit];
            if (texture == nullptr || mBoundTextures[unit] == texture->BackEndTexture)
                continue;
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, texture->BackEndTexture);
            mBoundTextures[unit] = texture->BackEndTexture;
        }
        int units = 0;
        for (int unit = 0; unit < MaxUnits; ++unit)
            if (group.Units[unit] != nullptr)
                units = unit + 1;
        const auto variant = static_cast<std::size_t>(
            std::countr_zero(std::bit_ceil(static_cast<unsigned>(std::max(1, units)))));
        const std::uint32_t program = mPrograms[variant];
        if (mBoundProgram != program)
        {
            glUseProgram(program);
            mBoundProgram = program;
        }
        // A program keeps its uniform: set again only for another target size.
        if (mProgramToClip[variant] != mToClip)
        {
            glUniform4f(mToClipLocations[variant], mToClip[0], mToClip[1], mToClip[2], mToClip[3]);
            mProgramToClip[variant] = mToClip;
        }
        const std::uint32_t arrays = group.Arena ? mArena : mStream;
        if (mBoundArrays != arrays)
        {
            glBindBuffer(GL_ARRAY_BUFFER, arrays);
            const auto stride = static_cast<GLsizei>(sizeof(FCanvasVertex));
            glVertexPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(FCanvasVertex, X)));
            glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(FCanvasVertex, U)));
            glColorPointer(4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<const void*>(offsetof(FCanvasVertex, Color)));
            glBindBuffer(GL_ARRAY_BUFFER, group.Arena ? mArenaUnits : mStreamUnits);
            glVertexAttribPointer(UnitAttribute, 1, GL_UNSIGNED_BYTE, GL_FALSE, 1, nullptr);
            mBoundArrays = arrays;
        }
        glMultiDrawArrays(GL_TRIANGLES, &mFirsts[group.FirstRange], &mCounts[group.FirstRange],
                          static_cast<GLsizei>(group.RangeCount));
        ++mDrawCalls;
        mDrawRanges += group.RangeCount;
    }
    mGroups.clear();
    mFirsts.clear();
    mCounts.clear();
}

void FOpenGLCanvasBackEnd::Draw(const FCanvasFrame& aFrame)
{
    if (aFrame.Target == nullptr || aFrame.Batches.empty())
        return;
    // Textures first: an upload binds its own texture and framebuffer.
    glActiveTexture(GL_TEXTURE0);
    for (const FCanvasBatch& batch : aFrame.Batches)
    {
        auto* texture = const_cast<FTextureResource*>(batch.Texture);
        if (texture != nullptr && (texture->BackEndTexture == 0 || texture->UploadedRevision != texture->Revision))
            Upload(*texture);
    }
    BindTarget(*aFrame.Target);
    if (!MakeProgram())
        return;
    if (mStream == 0)
    {
        GLuint names[2] = {0, 0};
        glGenBuffers(2, names);
        mStream = names[0];
        mStreamUnits = names[1];
    }
    // The state of this frame starts unknown: other drawing may have run.
    mBoundProgram = 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableVertexAttribArray(UnitAttribute);
    mBlendMode = -1;
    mScissor = -1;
    mBoundTextures.fill(0);
    mBoundArrays = 0;
    if (!aFrame.Vertices.empty())
    {
        glBindBuffer(GL_ARRAY_BUFFER, mStream);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(aFrame.Vertices.size()) * static_cast<GLsizeiptr>(sizeof(FCanvasVertex)),
                     aFrame.Vertices.data(), GL_STREAM_DRAW);
    }
    mStreamUnitBytes.assign(aFrame.Vertices.size(), NoUnit);

    // Batches become groups; a stretch of groups (a segment) is drawn when
    // the arena must grow or a vertex buffer's place would change under a
    // group of the same stretch, and at the end.
    std::uint64_t segment = ++mFrameClock;
    const std::array<const FTextureResource*, MaxUnits> noUnits{};
    auto startGroup = [this](bool aArena, const FCanvasBatch& aBatch) {
        FGroup group;
        group.Arena = aArena;
        group.BlendMode = aBatch.BlendMode;
        group.Clipped = aBatch.Clipped;
        group.Clip = aBatch.Clip;
        group.FirstRange = static_cast<std::uint32_t>(mFirsts.size());
        mGroups.push_back(group);
    };
    // Ranges that meet (buffers placed one after the other) join.
    auto addRange = [this](std::uint32_t aFirst, std::uint32_t aCount) {
        FGroup& group = mGroups.back();
        if (group.RangeCount > 0 && static_cast<std::uint32_t>(mFirsts.back() + mCounts.back()) == aFirst)
        {
            mCounts.back() += static_cast<std::int32_t>(aCount);
            return;
        }
        mFirsts.push_back(static_cast<std::int32_t>(aFirst));
        mCounts.push_back(static_cast<std::int32_t>(aCount));
        ++group.RangeCount;
    };
    auto endSegment = [&] {
        DrawGroups(*aFrame.Target);
        segment = ++mFrameClock;
    };
    for (const FCanvasBatch& batch : aFrame.Batches)
    {
        for (std::uint32_t r = batch.FirstRange; r < batch.FirstRange + batch.RangeCount; ++r)
        {
            const FCanvasRange& range = aFrame.Ranges[r];
            const bool arena = range.Source != nullptr;
            if (mGroups.empty() || mGroups.back().Arena != arena || mGroups.back().BlendMode != batch.BlendMode ||
                mGroups.back().Clipped != batch.Clipped || (batch.Clipped && !(mGroups.back().Clip == batch.Clip)))
                startGroup(arena, batch);
            std::uint8_t unit = NoUnit;
            if (batch.Texture != nullptr)
            {
                int chosen = UnitFor(batch.Texture, mGroups.back().Units);
                if (chosen < 0)
                {
                    // Every unit is sampled by this group already.
                    startGroup(arena, batch);
                    chosen = UnitFor(batch.Texture, noUnits);
                }
                unit = static_cast<std::uint8_t>(chosen);
            }
            if (arena)
            {
                const FCanvasVertexData& data = *range.Source;
                FCanvasVertexBufferResource& resource = *data.Resource;
                const bool rewrite = resource.UploadedRevision != data.Revision ||
                                     resource.BackEndGeneration != mArenaGeneration ||
                                     resource.BackEndCapacity < data.Vertices.size();
                // The range's units are right only as one run written for
                // exactly it; a rewrite drops every run.
                const bool written =
                    !rewrite && std::any_of(resource.BackEndUnits.begin(), resource.BackEndUnits.end(),
                                            [&range, unit](const FCanvasVertexBufferResource::FUnitRun& aRun) {
                                                return aRun.First == range.First && aRun.Count == range.Count &&
                                                       aRun.Unit == unit;
                                            });
                if (resource.BackEndSegment == segment && !written)
                {
                    // A group of this stretch draws the place as it is now.
                    endSegment();
                    startGroup(arena, batch);
                }
                if (!Place(data))
                {
                    endSegment();
                    GrowArena(static_cast<std::uint32_t>(data.Vertices.size()));
                    startGroup(arena, batch);
                    Place(data);
                }
                if (unit != NoUnit)
                    mGroups.back().Units[unit] = batch.Texture;
                if (!written)
                {
                    const std::vector<std::uint8_t> units(range.Count, unit);
                    glBindBuffer(GL_ARRAY_BUFFER, mArenaUnits);
                    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(resource.BackEndFirst + range.First),
                                    static_cast<GLsizeiptr>(range.Count), units.data());
                    std::erase_if(resource.BackEndUnits, [&range](const FCanvasVertexBufferResource::FUnitRun& aRun) {
                        return aRun.First < range.First + range.Count && range.First < aRun.First + aRun.Count;
                    });
                    resource.BackEndUnits.push_back({range.First, range.Count, unit});
                }
                resource.BackEndSegment = segment;
                addRange(resource.BackEndFirst + range.First, range.Count);
            }
            else
            {
                if (unit != NoUnit)
                    mGroups.back().Units[unit] = batch.Texture;
                std::fill_n(mStreamUnitBytes.begin() + range.First, range.Count, unit);
                addRange(range.First, range.Count);
            }
        }
    }
    DrawGroups(*aFrame.Target);
    glDisableVertexAttribArray(UnitAttribute);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_SCISSOR_TEST);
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
    for (const FTextureResource*& unit : mUnits)
        if (unit == &aTexture)
            unit = nullptr;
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
