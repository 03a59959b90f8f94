// The rendering thread's half of the world renderer: GL 3.3 shaders, one
// vertex and index buffer per render data, one texture buffer of the
// frame's bone matrices, one buffer of the frame's sprites and lines (their
// colour in each vertex). Engine matrices are row-vector, row-major: handed
// to GL as they are, GLSL reads them as their transposes, which is what its
// column-vector products need.
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorldRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace
{
    const char* const VertexShader = R"(#version 330
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in uvec4 aBones;
layout(location = 4) in vec4 aWeights;
layout(location = 5) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform int uSkinned;
uniform int uBoneBase;
uniform samplerBuffer uBoneMatrices;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
mat4 BoneMatrix(uint aBone)
{
    int texel = (uBoneBase + int(aBone)) * 4;
    return mat4(texelFetch(uBoneMatrices, texel), texelFetch(uBoneMatrices, texel + 1),
                texelFetch(uBoneMatrices, texel + 2), texelFetch(uBoneMatrices, texel + 3));
}
void main()
{
    mat4 skin = mat4(1.0);
    if (uSkinned != 0)
        skin = BoneMatrix(aBones.x) * aWeights.x + BoneMatrix(aBones.y) * aWeights.y +
               BoneMatrix(aBones.z) * aWeights.z + BoneMatrix(aBones.w) * aWeights.w;
    mat4 toWorld = uModel * skin;
    vNormal = mat3(toWorld) * aNormal;
    vUV = aUV;
    vColor = aColor;
    vec4 clip = uViewProjection * (toWorld * vec4(aPosition, 1.0));
    // The engine's depth runs 0 ... 1 over w; GL's -1 ... 1.
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
}
)";

    const char* const FragmentShader = R"(#version 330
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uTextured;
uniform int uVertexColor;
uniform vec4 uColor;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uLit;
out vec4 oColor;
void main()
{
    vec4 base = uVertexColor != 0 ? vColor : uColor;
    if (uTextured != 0)
        base *= texture(uTexture, vUV);
    float diffuse = uLit != 0 ? max(dot(normalize(vNormal), -uSunDirection), 0.0) : 0.0;
    oColor = vec4(base.rgb * (uAmbient + uSunColor * diffuse), base.a);
}
)";

    // The attributes of FMeshVertex, for the bound vertex array and buffer.
    void SetVertexLayout()
    {
        const auto stride = static_cast<GLsizei>(sizeof(FMeshVertex));
        const auto offset = [](std::size_t aOffset) { return reinterpret_cast<const void*>(aOffset); };
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(FMeshVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(FMeshVertex, Normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(FMeshVertex, U)));
        glEnableVertexAttribArray(3);
        glVertexAttribIPointer(3, 4, GL_UNSIGNED_BYTE, stride, offset(offsetof(FMeshVertex, BoneIndices)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(FMeshVertex, BoneWeights)));
    }

    // A vertex of the frame's sprites and lines.
    struct FDynamicVertex
    {
        FVector Position;
        float U = 0.0f;
        float V = 0.0f;
        FLinearColor Color;
    };

    void SetDynamicVertexLayout()
    {
        const auto stride = static_cast<GLsizei>(sizeof(FDynamicVertex));
        const auto offset = [](std::size_t aOffset) { return reinterpret_cast<const void*>(aOffset); };
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(FDynamicVertex, Position)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(FDynamicVertex, U)));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(FDynamicVertex, Color)));
    }

    struct FMeshBuffers
    {
        std::weak_ptr<const FMeshRenderData> Source;
        GLuint VertexArray = 0;
        GLuint VertexBuffer = 0;
        GLuint IndexBuffer = 0;
    };

    struct FRendererState
    {
        bool Tried = false;
        bool Ready = false;
        GLuint Program = 0;
        GLint Model = -1, ViewProjection = -1, Skinned = -1, BoneBase = -1, BoneMatrices = -1, Texture = -1,
              Textured = -1, VertexColor = -1, Color = -1, SunDirection = -1, SunColor = -1, Ambient = -1, Lit = -1;
        GLuint BoneBuffer = 0;
        GLuint BoneTexture = 0;
        // Lines and sprites: vertices made each frame, uploaded at once.
        GLuint DynamicArray = 0;
        GLuint DynamicBuffer = 0;
        std::vector<FDynamicVertex> DynamicVertices;
        std::map<const FMeshRenderData*, FMeshBuffers> Meshes;
        // Depth buffers of the texture targets drawn into (scene captures).
        struct FDepthBuffer
        {
            GLuint Buffer = 0;
            std::int32_t SizeX = 0;
            std::int32_t SizeY = 0;
        };
        std::map<const FTextureResource*, FDepthBuffer> DepthBuffers;
        FWorldRenderStats Stats;
        // The scene captures drawn since the last frame into a window.
        FWorldRenderStats CaptureStats;
    };

    FRendererState& State()
    {
        static FRendererState state;
        return state;
    }

    std::mutex GStatsMutex;
    FWorldRenderStats GStats;

    GLuint Compile(GLenum aKind, const char* aSource)
    {
        const GLuint shader = glCreateShader(aKind);
        glShaderSource(shader, 1, &aSource, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok == 0)
        {
            char log[1024] = {};
            glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
            debugf("Warning", "World shader not compiled: %s", log);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    bool Initialise(FRendererState& aState)
    {
        aState.Tried = true;
        const GLuint vertex = Compile(GL_VERTEX_SHADER, VertexShader);
        const GLuint fragment = Compile(GL_FRAGMENT_SHADER, FragmentShader);
        if (vertex == 0 || fragment == 0)
            return false;
        aState.Program = glCreateProgram();
        glAttachShader(aState.Program, vertex);
        glAttachShader(aState.Program, fragment);
        glLinkProgram(aState.Program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint ok = 0;
        glGetProgramiv(aState.Program, GL_LINK_STATUS, &ok);
        if (ok == 0)
        {
            char log[1024] = {};
            glGetProgramInfoLog(aState.Program, sizeof(log), nullptr, log);
            debugf("Warning", "World shaders not linked: %s; the world is not drawn", log);
            glDeleteProgram(aState.Program);
            aState.Program = 0;
            return false;
        }
        const auto uniform = [&](const char* aName) { return glGetUniformLocation(aState.Program, aName); };
        aState.Model = uniform("uModel");
        aState.ViewProjection = uniform("uViewProjection");
        aState.Skinned = uniform("uSkinned");
        aState.BoneBase = uniform("uBoneBase");
        aState.BoneMatrices = uniform("uBoneMatrices");
        aState.Texture = uniform("uTexture");
        aState.Textured = uniform("uTextured");
        aState.VertexColor = uniform("uVertexColor");
        aState.Color = uniform("uColor");
        aState.SunDirection = uniform("uSunDirection");
        aState.SunColor = uniform("uSunColor");
        aState.Ambient = uniform("uAmbient");
        aState.Lit = uniform("uLit");
        glGenBuffers(1, &aState.BoneBuffer);
        glGenTextures(1, &aState.BoneTexture);
        glGenVertexArrays(1, &aState.DynamicArray);
        glGenBuffers(1, &aState.DynamicBuffer);
        glBindVertexArray(aState.DynamicArray);
        glBindBuffer(GL_ARRAY_BUFFER, aState.DynamicBuffer);
        SetDynamicVertexLayout();
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        aState.Ready = true;
        return true;
    }

    void Release(FMeshBuffers& aBuffers)
    {
        glDeleteVertexArrays(1, &aBuffers.VertexArray);
        glDeleteBuffers(1, &aBuffers.VertexBuffer);
        glDeleteBuffers(1, &aBuffers.IndexBuffer);
    }

    FMeshBuffers& Buffers(FRendererState& aState, const std::shared_ptr<const FMeshRenderData>& aData)
    {
        FMeshBuffers& buffers = aState.Meshes[aData.get()];
        if (buffers.VertexArray != 0 && buffers.Source.lock() == aData)
            return buffers;
        if (buffers.VertexArray != 0)
            Release(buffers);
        buffers.Source = aData;
        glGenVertexArrays(1, &buffers.VertexArray);
        glGenBuffers(1, &buffers.VertexBuffer);
        glGenBuffers(1, &buffers.IndexBuffer);
        glBindVertexArray(buffers.VertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffers.VertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(aData->Vertices.size() * sizeof(FMeshVertex)),
                     aData->Vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.IndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(aData->Indices.size() * sizeof(std::uint32_t)),
                     aData->Indices.data(), GL_STATIC_DRAW);
        aState.Stats.Uploads += 2;
        SetVertexLayout();
        glBindVertexArray(0);
        return buffers;
    }

    // Buffers whose render data no holder keeps any more.
    void ReleaseUnused(FRendererState& aState)
    {
        for (auto it = aState.Meshes.begin(); it != aState.Meshes.end();)
        {
            if (it->second.Source.expired())
            {
                Release(it->second);
                it = aState.Meshes.erase(it);
            }
            else
                ++it;
        }
    }

    GLuint TextureOf(FTextureResource* aResource)
    {
        if (aResource == nullptr)
            return 0;
        if (aResource->BackEndTexture == 0 || aResource->UploadedRevision != aResource->Revision)
            GetCanvasBackEnd().UpdateTexture(*aResource);
        return aResource->BackEndTexture;
    }

    void AttachDepth(FRendererState& aState, const FTextureResource& aTexture)
    {
        FRendererState::FDepthBuffer& depth = aState.DepthBuffers[&aTexture];
        if (depth.Buffer == 0)
            glGenRenderbuffers(1, &depth.Buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depth.Buffer);
        if (depth.SizeX != aTexture.SizeX || depth.SizeY != aTexture.SizeY)
        {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, aTexture.SizeX, aTexture.SizeY);
            depth.SizeX = aTexture.SizeX;
            depth.SizeY = aTexture.SizeY;
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.Buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
}

namespace
{
    // Unlit and in their own colour: the debug lines in one draw, then the
    // sprites blended by their alpha without writing depth (they are
    // see-through glows), one draw per run of one texture in the list's
    // sprite order. All their vertices go up in one upload.
    void DrawLinesAndSprites(FRendererState& aState, const FWorldDrawList& aList)
    {
        if (aList.Lines.empty() && aList.Sprites.empty())
            return;
        std::vector<FDynamicVertex>& vertices = aState.DynamicVertices;
        vertices.clear();
        for (const FWorldLine& line : aList.Lines)
        {
            vertices.push_back({line.Start, 0.0f, 0.0f, line.Color});
            vertices.push_back({line.End, 1.0f, 0.0f, line.Color});
        }
        // The view's right and up axes in the world: the view matrix's columns.
        const FVector right(aList.ViewMatrix.M[0][0], aList.ViewMatrix.M[1][0], aList.ViewMatrix.M[2][0]);
        const FVector up(aList.ViewMatrix.M[0][1], aList.ViewMatrix.M[1][1], aList.ViewMatrix.M[2][1]);
        // A list that was never sorted draws its sprites in the order added.
        const bool sorted = aList.SpriteOrder.size() == aList.Sprites.size();
        for (std::size_t index = 0; index < aList.Sprites.size(); ++index)
        {
            const FWorldSprite& sprite = aList.Sprites[sorted ? aList.SpriteOrder[index] : index];
            const FVector r = right * (sprite.Size * 0.5f);
            const FVector u = up * ((sprite.SizeY > 0.0f ? sprite.SizeY : sprite.Size) * 0.5f);
            const FVector& c = sprite.Location;
            const FLinearColor& colour = sprite.Color;
            for (const FDynamicVertex& vertex :
                 {FDynamicVertex{c - r - u, 0, 1, colour}, FDynamicVertex{c + r - u, 1, 1, colour},
                  FDynamicVertex{c + r + u, 1, 0, colour}, FDynamicVertex{c - r - u, 0, 1, colour},
                  FDynamicVertex{c + r + u, 1, 0, colour}, FDynamicVertex{c - r + u, 0, 0, colour}})
                vertices.push_back(vertex);
        }
        glUniform1i(aState.Skinned, 0);
        glUniform1i(aState.Lit, 0);
        glUniform1i(aState.VertexColor, 1);
        glUniform3f(aState.Ambient, 1.0f, 1.0f, 1.0f);
        const FMatrix identity;
        glUniformMatrix4fv(aState.Model, 1, GL_FALSE, &identity.M[0][0]);
        glBindVertexArray(aState.DynamicArray);
        glBindBuffer(GL_ARRAY_BUFFER, aState.DynamicBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(FDynamicVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        ++aState.Stats.Uploads;
        const auto lineVertices = static_cast<GLsizei>(aList.Lines.size() * 2);
        if (lineVertices > 0)
        {
            glBindTexture(GL_TEXTURE_2D, 0);
            glUniform1i(aState.Textured, 0);
            glDrawArrays(GL_LINES, 0, lineVertices);
            ++aState.Stats.DrawCalls;
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        constexpr GLsizei SpriteVertices = 6;
        for (std::size_t first = 0; first < aList.Sprites.size();)
        {
            FTextureResource* const texture = aList.Sprites[sorted ? aList.SpriteOrder[first] : first].Texture;
            std::size_t end = first + 1;
            while (end < aList.Sprites.size() && aList.Sprites[sorted ? aList.SpriteOrder[end] : end].Texture == texture)
                ++end;
            const GLuint name = TextureOf(texture);
            glBindTexture(GL_TEXTURE_2D, name);
            glUniform1i(aState.Textured, name != 0 ? 1 : 0);
            glDrawArrays(GL_TRIANGLES, lineVertices + static_cast<GLsizei>(first) * SpriteVertices,
                         static_cast<GLsizei>(end - first) * SpriteVertices);
            ++aState.Stats.DrawCalls;
            aState.Stats.Triangles += static_cast<std::uint32_t>(end - first) * 2;
            first = end;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glUniform1i(aState.VertexColor, 0);
    }
}

void RenderWorldDrawList(const FWorldDrawList& aList, FRenderTarget& aTarget)
{
    FRendererState& state = State();
    if (!state.Tried)
        Initialise(state);
    if (!state.Ready)
        return;
    state.Stats = FWorldRenderStats{};

    FMatrix projection = aList.ProjectionMatrix;
    if (aTarget.Texture != nullptr)
    {
        // A texture target: its framebuffer with a depth buffer of its own,
        // and the picture upside down, as texture rows run from the top.
        TextureOf(aTarget.Texture);
        if (aTarget.Texture->BackEndFramebuffer == 0)
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, aTarget.Texture->BackEndFramebuffer);
        AttachDepth(state, *aTarget.Texture);
        for (int row = 0; row < 4; ++row)
            projection.M[row][1] = -projection.M[row][1];
    }
    else
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, aTarget.SizeX, aTarget.SizeY);
    glClearColor(aList.SkyColor.R, aList.SkyColor.G, aList.SkyColor.B, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both faces drawn: the axis change from the files flips winding, and
    // the sample content is closed meshes, so culling would save little.
    glUseProgram(state.Program);

    const FMatrix viewProjection = aList.ViewMatrix * projection;
    glUniformMatrix4fv(state.ViewProjection, 1, GL_FALSE, &viewProjection.M[0][0]);
    const FVector sun = aList.SunDirection.SafeNormal();
    glUniform3f(state.SunDirection, sun.X, sun.Y, sun.Z);
    glUniform3f(state.SunColor, aList.SunColor.R, aList.SunColor.G, aList.SunColor.B);
    glUniform3f(state.Ambient, aList.AmbientColor.R, aList.AmbientColor.G, aList.AmbientColor.B);

    // The frame's bones: one texture buffer, four texels a matrix.
    glActiveTexture(GL_TEXTURE1);
    glBindBuffer(GL_TEXTURE_BUFFER, state.BoneBuffer);
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(std::max<std::size_t>(aList.Bones.size(), 1) * sizeof(FMatrix)),
                 aList.Bones.empty() ? nullptr : aList.Bones.data(), GL_STREAM_DRAW);
    ++state.Stats.Uploads;
    glBindTexture(GL_TEXTURE_BUFFER, state.BoneTexture);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, state.BoneBuffer);
    glUniform1i(state.BoneMatrices, 1);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(state.Texture, 0);

    glUniform1i(state.VertexColor, 0);
    // Binds and uniforms only where they change: the list comes sorted by
    // shader kind and texture.
    GLuint boundArray = 0;
    GLuint boundTexture = 0;
    bool anyBound = false;
    for (const FWorldDrawRecord& record : aList.Records)
    {
        if (record.Mesh == nullptr || record.Mesh->Indices.empty())
            continue;
        const FMeshBuffers& buffers = Buffers(state, record.Mesh);
        if (buffers.VertexArray != boundArray)
        {
            glBindVertexArray(buffers.VertexArray);
            boundArray = buffers.VertexArray;
        }
        glUniformMatrix4fv(state.Model, 1, GL_FALSE, &record.LocalToWorld.M[0][0]);
        glUniform1i(state.Skinned, record.NumBones > 0 ? 1 : 0);
        glUniform1i(state.BoneBase, static_cast<GLint>(record.FirstBone));
        glUniform1i(state.Lit, record.bLit ? 1 : 0);
        const std::vector<FMeshSection>& sections = record.Mesh->Sections;
        const auto materialOf = [&](std::size_t aIndex) {
            const std::size_t at = record.FirstSection + aIndex;
            return at < aList.Sections.size() ? aList.Sections[at] : FWorldSectionMaterial{};
        };
        for (std::size_t index = 0; index < sections.size();)
        {
            // The sections that follow in the index buffer with the same
            // material (a composited body's parts on one atlas) are one range.
            const FWorldSectionMaterial material = materialOf(index);
            const std::uint32_t firstIndex = sections[index].FirstIndex;
            std::uint32_t count = sections[index].NumIndices;
            std::size_t next = index + 1;
            while (next < sections.size() && sections[next].FirstIndex == firstIndex + count)
            {
                const FWorldSectionMaterial following = materialOf(next);
                if (following.Texture != material.Texture || !(following.Color == material.Color))
                    break;
                count += sections[next].NumIndices;
                ++next;
            }
            index = next;
            const GLuint texture = TextureOf(material.Texture);
            if (!anyBound || texture != boundTexture)
            {
                glBindTexture(GL_TEXTURE_2D, texture);
                if (texture != 0)
                {
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
                }
                glUniform1i(state.Textured, texture != 0 ? 1 : 0);
                boundTexture = texture;
                anyBound = true;
            }
            const FLinearColor& color = material.Color;
            glUniform4f(state.Color, color.R, color.G, color.B, color.A);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(firstIndex) * sizeof(std::uint32_t)));
            ++state.Stats.DrawCalls;
            state.Stats.Triangles += count / 3;
        }
    }
    DrawLinesAndSprites(state, aList);

    // The canvas draws next with client arrays: no buffer may stay bound.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    if (aTarget.Texture != nullptr)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ++state.CaptureStats.Captures;
        state.CaptureStats.CaptureDrawCalls += state.Stats.DrawCalls;
        return;
    }
    ReleaseUnused(state);
    FWorldRenderStats stats = state.Stats;
    stats.Captures = std::exchange(state.CaptureStats.Captures, 0);
    stats.CaptureDrawCalls = std::exchange(state.CaptureStats.CaptureDrawCalls, 0);
    std::lock_guard lock(GStatsMutex);
    GStats = stats;
}

void ReleaseWorldRenderer()
{
    FRendererState& state = State();
    for (auto& entry : state.Meshes)
        Release(entry.second);
    state.Meshes.clear();
    for (auto& entry : state.DepthBuffers)
        glDeleteRenderbuffers(1, &entry.second.Buffer);
    state.DepthBuffers.clear();
    if (state.Program != 0)
        glDeleteProgram(state.Program);
    if (state.BoneBuffer != 0)
        glDeleteBuffers(1, &state.BoneBuffer);
    if (state.BoneTexture != 0)
        glDeleteTextures(1, &state.BoneTexture);
    if (state.DynamicArray != 0)
        glDeleteVertexArrays(1, &state.DynamicArray);
    if (state.DynamicBuffer != 0)
        glDeleteBuffers(1, &state.DynamicBuffer);
    state = FRendererState{};
}

FWorldRenderStats GetWorldRenderStats()
{
    std::lock_guard lock(GStatsMutex);
    return GStats;
}
