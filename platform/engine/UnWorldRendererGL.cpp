// The rendering thread's half of the world renderer: GL 3.3 shaders, one
// vertex and index buffer per render data, one buffer of the frame's bone
// matrices (a texture buffer) and its records' instances (each record's
// matrix, an instanced vertex attribute), one buffer of the frame's sprites
// and lines (their colour in each vertex). Engine matrices are row-vector,
// row-major: handed to GL as they are, GLSL reads them as their transposes,
// which is what its column-vector products need.
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorldRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace
{
    const char* const VertexShader = R"(#version 330
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in uvec4 aBones;
layout(location = 4) in vec4 aWeights;
// The instance's local-to-world matrix and first bone (one per record).
layout(location = 6) in vec4 aModelX;
layout(location = 7) in vec4 aModelY;
layout(location = 8) in vec4 aModelZ;
layout(location = 9) in uint aFirstBone;
uniform mat4 uViewProjection;
uniform int uSkinned;
uniform samplerBuffer uBoneMatrices;
out vec3 vNormal;
out vec2 vUV;
// A matrix is given by its first three columns (the fourth of an affine
// matrix is known), so each output coordinate is one dot product; a bone is
// three texels.
vec4 BoneColumn(uint aBone, int aColumn)
{
    return texelFetch(uBoneMatrices, int(aFirstBone + aBone) * 3 + aColumn);
}
vec4 SkinColumn(int aColumn)
{
    return BoneColumn(aBones.x, aColumn) * aWeights.x + BoneColumn(aBones.y, aColumn) * aWeights.y +
           BoneColumn(aBones.z, aColumn) * aWeights.z + BoneColumn(aBones.w, aColumn) * aWeights.w;
}
void main()
{
    vec3 position = aPosition;
    vec3 normal = aNormal;
    if (uSkinned != 0)
    {
        vec4 x = SkinColumn(0);
        vec4 y = SkinColumn(1);
        vec4 z = SkinColumn(2);
        vec4 at = vec4(aPosition, 1.0);
        position = vec3(dot(x, at), dot(y, at), dot(z, at));
        normal = vec3(dot(x.xyz, aNormal), dot(y.xyz, aNormal), dot(z.xyz, aNormal));
    }
    vNormal = vec3(dot(aModelX.xyz, normal), dot(aModelY.xyz, normal), dot(aModelZ.xyz, normal));
    vUV = aUV;
    vec4 local = vec4(position, 1.0);
    vec4 clip = uViewProjection * vec4(dot(aModelX, local), dot(aModelY, local), dot(aModelZ, local), 1.0);
    // The engine's depth runs 0 ... 1 over w; GL's -1 ... 1.
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
}
)";

    const char* const FragmentShader = R"(#version 330
in vec3 vNormal;
in vec2 vUV;
uniform sampler2D uTexture;
uniform int uTextured;
uniform vec4 uColor;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uLit;
out vec4 oColor;
void main()
{
    vec4 base = uColor;
    if (uTextured != 0)
        base *= texture(uTexture, vUV);
    float diffuse = uLit != 0 ? max(dot(normalize(vNormal), -uSunDirection), 0.0) : 0.0;
    oColor = vec4(base.rgb * (uAmbient + uSunColor * diffuse), base.a);
}
)";

    // Sprites and lines: unlit, in the vertex's colour, times the texture of
    // the vertex's unit (SpriteUnits of them; a unit past them: none).
    const char* const SpriteVertexShader = R"(#version 330
layout(location = 0) in vec3 aPosition;
layout(location = 1) in uint aUnit;
layout(location = 2) in vec2 aUV;
layout(location = 5) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUV;
out vec4 vColor;
flat out uint vUnit;
void main()
{
    vUV = aUV;
    vColor = aColor;
    vUnit = aUnit;
    vec4 clip = uViewProjection * vec4(aPosition, 1.0);
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
}
)";

    // The unit indexes an array of samplers: one texture read a pixel. The
    // language asks such an index to be one value for the whole draw; a
    // sprite's is one value per triangle, which is enough where every run
    // of the shader covers pixels of one triangle, as on the software
    // rasteriser (the interface's canvas does the same). Elsewhere, or
    // without the extension, one unit: a draw per texture.
    std::string SpriteFragmentShader(int aUnits, bool aIndexed)
    {
        const std::string count = std::to_string(aUnits);
        std::string source = aIndexed ? "#version 330\n#extension GL_ARB_gpu_shader5 : require\n" : "#version 330\n";
        source += "in vec2 vUV;\nin vec4 vColor;\nflat in uint vUnit;\nuniform sampler2D uUnits[" + count +
                  "];\nout vec4 oColor;\nvoid main()\n{\n";
        source += aIndexed ? "    vec4 texel = vUnit < " + count + "u ? texture(uUnits[min(vUnit, " + count +
                                 "u - 1u)], vUV) : vec4(1.0);\n"
                           : "    vec4 texel = vUnit < 1u ? texture(uUnits[0], vUV) : vec4(1.0);\n";
        source += "    oColor = vColor * texel;\n}\n";
        return source;
    }

    const char* const ColourFragmentShader = R"(#version 330
in vec4 vColor;
out vec4 oColor;
void main()
{
    oColor = vColor;
}
)";

    // Units a sprite draw samples on the software rasteriser: sixteen
    // is what every GL 3.3 driver offers a fragment shader.
    constexpr int SpriteUnits = 16;

    // Mesa's software rasteriser runs a fragment shader on blocks of one
    // triangle's pixels, so a per-triangle sampler index is uniform there.
    bool IndexesUnitsPerTriangle()
    {
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;
    }

    // One texel of the frame's buffer: bones (three texels each, the
    // columns of the matrix but the last), then the records' instances.
    using FTexel = std::array<float, 4>;
    // A record's instance: its local-to-world matrix's columns but the last,
    // then its first bone (the bits of an unsigned integer).
    using FInstanceTexels = std::array<FTexel, 4>;
    constexpr GLuint FirstInstanceAttribute = 6;

    // The attributes of FMeshVertex, for the bound vertex array and buffer,
    // and the instance's, read once an instance.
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
        for (GLuint attribute = FirstInstanceAttribute; attribute < FirstInstanceAttribute + 4; ++attribute)
        {
            glEnableVertexAttribArray(attribute);
            glVertexAttribDivisor(attribute, 1);
        }
    }

    // Points the bound vertex array's instance attributes at the instance
    // aFirst of the frame's buffer (bound to GL_ARRAY_BUFFER), which starts
    // at aInstances bytes.
    void PointInstances(std::size_t aInstances, std::size_t aFirst)
    {
        const auto stride = static_cast<GLsizei>(sizeof(FInstanceTexels));
        const std::size_t at = aInstances + aFirst * sizeof(FInstanceTexels);
        for (GLuint column = 0; column < 3; ++column)
            glVertexAttribPointer(FirstInstanceAttribute + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(at + column * sizeof(FTexel)));
        glVertexAttribIPointer(FirstInstanceAttribute + 3, 1, GL_UNSIGNED_INT, stride,
                               reinterpret_cast<const void*>(at + 3 * sizeof(FTexel)));
    }

    // A vertex of the frame's sprites and lines: Unit is the texture unit
    // its sprite's draw samples, or past the draw's units for none.
    struct FDynamicVertex
    {
        FVector Position;
        float U = 0.0f;
        float V = 0.0f;
        FLinearColor Color;
        std::uint32_t Unit = 0;
    };

    void SetDynamicVertexLayout()
    {
        const auto stride = static_cast<GLsizei>(sizeof(FDynamicVertex));
        const auto offset = [](std::size_t aOffset) { return reinterpret_cast<const void*>(aOffset); };
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(FDynamicVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribIPointer(1, 1, GL_UNSIGNED_INT, stride, offset(offsetof(FDynamicVertex, Unit)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(FDynamicVertex, U)));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(FDynamicVertex, Color)));
    }

    // One draw of sprites: its vertices and the textures on its units.
    struct FSpriteDraw
    {
        GLint First = 0;
        GLsizei Count = 0;
        std::array<GLuint, SpriteUnits> Textures{};
        std::uint32_t Used = 0;
        // False for untextured sprites of full alpha: blending them would
        // read every pixel back for the same picture.
        bool Blended = true;
    };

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
        GLint ViewProjection = -1, Skinned = -1, BoneMatrices = -1, Texture = -1,
              Textured = -1, Color = -1, SunDirection = -1, SunColor = -1, Ambient = -1, Lit = -1;
        GLuint TexelBuffer = 0;
        GLuint TexelTexture = 0;
        std::vector<FTexel> Texels;
        // Sprites and lines; SpriteProgramUnits textures a draw.
        GLuint SpriteProgram = 0;
        GLint SpriteViewProjection = -1;
        int SpriteProgramUnits = 1;
        // Lines and untextured sprites: the vertex's colour alone, with no
        // texture read (the indexed one costs the rasteriser a sample a
        // pixel even where it is not used).
        GLuint ColourProgram = 0;
        GLint ColourViewProjection = -1;
        // Lines and sprites: vertices made each frame, uploaded at once.
        GLuint DynamicArray = 0;
        GLuint DynamicBuffer = 0;
        std::vector<FDynamicVertex> DynamicVertices;
        std::vector<FSpriteDraw> SpriteDraws;
        // The frame's view and projection, for the sprites' program.
        FMatrix ViewProjectionOfFrame;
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

    // aQuiet: a refusal the caller falls back from is not logged.
    GLuint Compile(GLenum aKind, const char* aSource, bool aQuiet)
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
            if (!aQuiet)
                debugf("Warning", "World shader not compiled: %s", log);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    // The program of the two shaders; 0 when either is refused or they do
    // not link.
    GLuint Link(const char* aVertex, const char* aFragment, bool aQuiet)
    {
        const GLuint vertex = Compile(GL_VERTEX_SHADER, aVertex, aQuiet);
        const GLuint fragment = vertex != 0 ? Compile(GL_FRAGMENT_SHADER, aFragment, aQuiet) : 0;
        if (fragment == 0)
        {
            glDeleteShader(vertex);
            return 0;
        }
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok == 0)
        {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof(log), nullptr, log);
            if (!aQuiet)
                debugf("Warning", "World shaders not linked: %s", log);
            glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    // The sprites' program: SpriteUnits units where the sampler index may
    // vary per triangle, else one.
    void MakeSpriteProgram(FRendererState& aState)
    {
        if (IndexesUnitsPerTriangle())
        {
            aState.SpriteProgram =
                Link(SpriteVertexShader, SpriteFragmentShader(SpriteUnits, true).c_str(), true);
            aState.SpriteProgramUnits = SpriteUnits;
        }
        if (aState.SpriteProgram == 0)
        {
            aState.SpriteProgram = Link(SpriteVertexShader, SpriteFragmentShader(1, false).c_str(), false);
            aState.SpriteProgramUnits = 1;
        }
        if (aState.SpriteProgram == 0)
            return;
        aState.ColourProgram = Link(SpriteVertexShader, ColourFragmentShader, false);
        if (aState.ColourProgram == 0)
        {
            glDeleteProgram(aState.SpriteProgram);
            aState.SpriteProgram = 0;
            return;
        }
        aState.ColourViewProjection = glGetUniformLocation(aState.ColourProgram, "uViewProjection");
        glUseProgram(aState.SpriteProgram);
        aState.SpriteViewProjection = glGetUniformLocation(aState.SpriteProgram, "uViewProjection");
        for (int unit = 0; unit < aState.SpriteProgramUnits; ++unit)
            glUniform1i(glGetUniformLocation(aState.SpriteProgram, ("uUnits[" + std::to_string(unit) + "]").c_str()),
                        unit);
        glUseProgram(0);
    }

    bool Initialise(FRendererState& aState)
    {
        aState.Tried = true;
        aState.Program = Link(VertexShader, FragmentShader, false);
        if (aState.Program != 0)
            MakeSpriteProgram(aState);
        if (aState.Program == 0 || aState.SpriteProgram == 0)
        {
            debugf("Warning", "The world is not drawn: its shaders were refused");
            glDeleteProgram(aState.Program);
            aState.Program = 0;
            return false;
        }
        const auto uniform = [&](const char* aName) { return glGetUniformLocation(aState.Program, aName); };
        aState.ViewProjection = uniform("uViewProjection");
        aState.Skinned = uniform("uSkinned");
        aState.BoneMatrices = uniform("uBoneMatrices");
        aState.Texture = uniform("uTexture");
        aState.Textured = uniform("uTextured");
        aState.Color = uniform("uColor");
        aState.SunDirection = uniform("uSunDirection");
        aState.SunColor = uniform("uSunColor");
        aState.Ambient = uniform("uAmbient");
        aState.Lit = uniform("uLit");
        glGenBuffers(1, &aState.TexelBuffer);
        glGenTextures(1, &aState.TexelTexture);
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

    // Whether aMatrix turns the handedness round (a negative scale).
    bool Mirrors(const FMatrix& aMatrix)
    {
        const auto& m = aMatrix.M;
        const float determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                                  m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                                  m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        return determinant < 0.0f;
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
    // sprites (runs without a texture in the colour program) blended by their alpha (untextured ones of full alpha written
    // as they are: the same picture) without writing depth (they are
    // see-through glows) in the list's sprite order, one draw for each run
    // of sprites whose textures fit the program's units (one texture a draw
    // where the units cannot vary within one). All their vertices go up in
    // one upload.
    void DrawLinesAndSprites(FRendererState& aState, const FWorldDrawList& aList)
    {
        if (aList.Lines.empty() && aList.Sprites.empty())
            return;
        const auto units = static_cast<std::uint32_t>(aState.SpriteProgramUnits);
        const std::uint32_t none = units;
        std::vector<FDynamicVertex>& vertices = aState.DynamicVertices;
        vertices.clear();
        for (const FWorldLine& line : aList.Lines)
        {
            vertices.push_back({line.Start, 0.0f, 0.0f, line.Color, none});
            vertices.push_back({line.End, 1.0f, 0.0f, line.Color, none});
        }
        // The view's right and up axes in the world: the view matrix's columns.
        const FVector right(aList.ViewMatrix.M[0][0], aList.ViewMatrix.M[1][0], aList.ViewMatrix.M[2][0]);
        const FVector up(aList.ViewMatrix.M[0][1], aList.ViewMatrix.M[1][1], aList.ViewMatrix.M[2][1]);
        // A list that was never sorted draws its sprites in the order added.
        const bool sorted = aList.SpriteOrder.size() == aList.Sprites.size();
        std::vector<FSpriteDraw>& draws = aState.SpriteDraws;
        draws.clear();
        for (std::size_t index = 0; index < aList.Sprites.size(); ++index)
        {
            const FWorldSprite& sprite = aList.Sprites[sorted ? aList.SpriteOrder[index] : index];
            const GLuint texture = TextureOf(sprite.Texture);
            const bool blended = texture != 0 || sprite.Color.A < 1.0f;
            FSpriteDraw* draw = draws.empty() ? nullptr : &draws.back();
            std::uint32_t unit = none;
            for (std::uint32_t used = 0; draw != nullptr && texture != 0 && used < draw->Used; ++used)
                unit = draw->Textures[used] == texture ? used : unit;
            if (draw == nullptr || draw->Blended != blended || (texture != 0 && unit == none && draw->Used == units))
            {
                draw = &draws.emplace_back();
                draw->First = static_cast<GLint>(vertices.size());
                draw->Blended = blended;
                unit = none;
            }
            if (texture != 0 && unit == none)
            {
                unit = draw->Used++;
                draw->Textures[unit] = texture;
            }
            const FVector r = right * (sprite.Size * 0.5f);
            const FVector u = up * ((sprite.SizeY > 0.0f ? sprite.SizeY : sprite.Size) * 0.5f);
            const FVector& c = sprite.Location;
            const FLinearColor& colour = sprite.Color;
            for (const FDynamicVertex& vertex :
                 {FDynamicVertex{c - r - u, 0, 1, colour, unit}, FDynamicVertex{c + r - u, 1, 1, colour, unit},
                  FDynamicVertex{c + r + u, 1, 0, colour, unit}, FDynamicVertex{c - r - u, 0, 1, colour, unit},
                  FDynamicVertex{c + r + u, 1, 0, colour, unit}, FDynamicVertex{c - r + u, 0, 0, colour, unit}})
                vertices.push_back(vertex);
            draw->Count += 6;
        }
        const FMatrix viewProjection = aState.ViewProjectionOfFrame;
        glUseProgram(aState.SpriteProgram);
        glUniformMatrix4fv(aState.SpriteViewProjection, 1, GL_FALSE, &viewProjection.M[0][0]);
        glUseProgram(aState.ColourProgram);
        glUniformMatrix4fv(aState.ColourViewProjection, 1, GL_FALSE, &viewProjection.M[0][0]);
        GLuint program = aState.ColourProgram;
        glBindVertexArray(aState.DynamicArray);
        glBindBuffer(GL_ARRAY_BUFFER, aState.DynamicBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(FDynamicVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        ++aState.Stats.Uploads;
        const std::size_t foreground = std::min(aList.ForegroundLines, aList.Lines.size());
        const std::size_t inWorld = aList.Lines.size() - foreground;
        if (inWorld > 0)
        {
            glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(inWorld * 2));
            ++aState.Stats.DrawCalls;
        }
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const FSpriteDraw& draw : draws)
        {
            if (draw.Blended)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            const GLuint wanted = draw.Used == 0 ? aState.ColourProgram : aState.SpriteProgram;
            if (wanted != program)
            {
                glUseProgram(wanted);
                program = wanted;
            }
            for (std::uint32_t unit = 0; unit < draw.Used; ++unit)
            {
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D, draw.Textures[unit]);
            }
            glDrawArrays(GL_TRIANGLES, draw.First, draw.Count);
            ++aState.Stats.DrawCalls;
            aState.Stats.Triangles += static_cast<std::uint32_t>(draw.Count / 3);
        }
        for (std::uint32_t unit = units; unit-- > 1;)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        if (foreground > 0)
        {
            glUseProgram(aState.ColourProgram);
            glDisable(GL_DEPTH_TEST);
            glDrawArrays(GL_LINES, static_cast<GLint>(inWorld * 2), static_cast<GLsizei>(foreground * 2));
            glEnable(GL_DEPTH_TEST);
            ++aState.Stats.DrawCalls;
        }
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
    // Skinned bodies are closed meshes wound counter-clockwise seen from
    // outside: their back faces are culled, which spares the rasteriser's
    // setup half a crowd's triangles. A mirroring transform, or a texture
    // target's picture upside down, turns the winding round. Static meshes
    // keep both faces: the files' axis change flips some of them.
    glCullFace(GL_BACK);
    const bool flipped = aTarget.Texture != nullptr;
    bool culling = false;
    glDisable(GL_CULL_FACE);
    if (aList.ViewMode == EWorldViewMode::Wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glUseProgram(state.Program);

    const FMatrix viewProjection = aList.ViewMatrix * projection;
    glUniformMatrix4fv(state.ViewProjection, 1, GL_FALSE, &viewProjection.M[0][0]);
    state.ViewProjectionOfFrame = viewProjection;
    const FVector sun = aList.SunDirection.SafeNormal();
    glUniform3f(state.SunDirection, sun.X, sun.Y, sun.Z);
    glUniform3f(state.SunColor, aList.SunColor.R, aList.SunColor.G, aList.SunColor.B);
    glUniform3f(state.Ambient, aList.AmbientColor.R, aList.AmbientColor.G, aList.AmbientColor.B);

    // The frame's matrices in one buffer, one upload: the bones (a texture
    // buffer to the vertex shader), then the records' instances (vertex
    // attributes read once an instance).
    std::vector<FTexel>& texels = state.Texels;
    texels.clear();
    const auto addMatrix = [&texels](const FMatrix& aMatrix) {
        for (int column = 0; column < 3; ++column)
            texels.push_back({aMatrix.M[0][column], aMatrix.M[1][column], aMatrix.M[2][column], aMatrix.M[3][column]});
    };
    for (const FMatrix& bone : aList.Bones)
        addMatrix(bone);
    const std::size_t instanceBytes = texels.size() * sizeof(FTexel);
    for (const FWorldDrawRecord& record : aList.Records)
    {
        addMatrix(record.LocalToWorld);
        texels.push_back({std::bit_cast<float>(record.FirstBone), 0.0f, 0.0f, 0.0f});
    }
    if (texels.empty())
        texels.emplace_back();
    glActiveTexture(GL_TEXTURE1);
    glBindBuffer(GL_TEXTURE_BUFFER, state.TexelBuffer);
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(texels.size() * sizeof(FTexel)), texels.data(),
                 GL_STREAM_DRAW);
    ++state.Stats.Uploads;
    glBindTexture(GL_TEXTURE_BUFFER, state.TexelTexture);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, state.TexelBuffer);
    glUniform1i(state.BoneMatrices, 1);
    glBindBuffer(GL_ARRAY_BUFFER, state.TexelBuffer);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(state.Texture, 0);

    // Binds and uniforms only where they change: the list comes sorted by
    // shader kind, texture and mesh. Records of one mesh drawn alike (the
    // same materials, light and winding) in a row are one instanced draw:
    // a crowd's bodies of one look cost one call, not one each.
    GLuint boundArray = 0;
    GLuint boundTexture = 0;
    bool anyBound = false;
    const std::vector<FWorldDrawRecord>& records = aList.Records;
    const auto materialOf = [&](const FWorldDrawRecord& aRecord, std::size_t aIndex) {
        const std::size_t at = aRecord.FirstSection + aIndex;
        return at < aList.Sections.size() ? aList.Sections[at] : FWorldSectionMaterial{};
    };
    const auto drawnAlike = [&](const FWorldDrawRecord& aA, const FWorldDrawRecord& aB) {
        if (aA.Mesh != aB.Mesh || (aA.NumBones > 0) != (aB.NumBones > 0) || aA.bLit != aB.bLit ||
            aA.bUnlit != aB.bUnlit || (aA.NumBones > 0 && Mirrors(aA.LocalToWorld) != Mirrors(aB.LocalToWorld)))
            return false;
        for (std::size_t section = 0; section < aA.Mesh->Sections.size(); ++section)
            if (!(materialOf(aA, section) == materialOf(aB, section)))
                return false;
        return true;
    };
    for (std::size_t first = 0, last = 0; first < records.size(); first = last)
    {
        const FWorldDrawRecord& record = records[first];
        last = first + 1;
        if (record.Mesh == nullptr || record.Mesh->Indices.empty())
            continue;
        while (last < records.size() && drawnAlike(record, records[last]))
            ++last;
        const auto instances = static_cast<GLsizei>(last - first);
        const std::uint32_t uploads = state.Stats.Uploads;
        const FMeshBuffers& buffers = Buffers(state, record.Mesh);
        // Buffers made just now leave no vertex array bound.
        if (state.Stats.Uploads != uploads)
            boundArray = 0;
        if (buffers.VertexArray != boundArray)
        {
            glBindVertexArray(buffers.VertexArray);
            boundArray = buffers.VertexArray;
            // A mesh's buffers made just now leave its vertex buffer bound.
            glBindBuffer(GL_ARRAY_BUFFER, state.TexelBuffer);
        }
        PointInstances(instanceBytes, first);
        if (culling != (record.NumBones > 0))
        {
            culling = record.NumBones > 0;
            if (culling)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        if (culling)
            glFrontFace(flipped != (Mirrors(record.LocalToWorld)) ? GL_CW : GL_CCW);
        glUniform1i(state.Skinned, record.NumBones > 0 ? 1 : 0);
        const bool unlit = record.bUnlit || aList.ViewMode == EWorldViewMode::Unlit;
        glUniform1i(state.Lit, record.bLit && !unlit ? 1 : 0);
        if (unlit)
            glUniform3f(state.Ambient, 1.0f, 1.0f, 1.0f);
        else
            glUniform3f(state.Ambient, aList.AmbientColor.R, aList.AmbientColor.G, aList.AmbientColor.B);
        const std::vector<FMeshSection>& sections = record.Mesh->Sections;
        for (std::size_t index = 0; index < sections.size();)
        {
            // The sections that follow in the index buffer with the same
            // material (a composited body's parts on one atlas, the terrain's
            // patches in view) are one range.
            const FWorldSectionMaterial material = materialOf(record, index);
            const std::uint32_t firstIndex = sections[index].FirstIndex;
            std::uint32_t count = sections[index].NumIndices;
            std::size_t next = index + 1;
            while (next < sections.size() && sections[next].FirstIndex == firstIndex + count &&
                   materialOf(record, next) == material)
            {
                count += sections[next].NumIndices;
                ++next;
            }
            index = next;
            if (material.bCulled)
                continue;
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
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(static_cast<std::size_t>(firstIndex) * sizeof(std::uint32_t)),
                                    instances);
            ++state.Stats.DrawCalls;
            state.Stats.Triangles += count / 3 * static_cast<std::uint32_t>(instances);
        }
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    DrawLinesAndSprites(state, aList);
    state.Stats.DrawCalls += RenderWorldParticles(aList, viewProjection);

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
    ReleaseWorldParticleRenderer();
    FRendererState& state = State();
    for (auto& entry : state.Meshes)
        Release(entry.second);
    state.Meshes.clear();
    for (auto& entry : state.DepthBuffers)
        glDeleteRenderbuffers(1, &entry.second.Buffer);
    state.DepthBuffers.clear();
    if (state.Program != 0)
        glDeleteProgram(state.Program);
    if (state.SpriteProgram != 0)
        glDeleteProgram(state.SpriteProgram);
    if (state.ColourProgram != 0)
        glDeleteProgram(state.ColourProgram);
    if (state.TexelBuffer != 0)
        glDeleteBuffers(1, &state.TexelBuffer);
    if (state.TexelTexture != 0)
        glDeleteTextures(1, &state.TexelTexture);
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
