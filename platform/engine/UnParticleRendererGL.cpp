// The rendering thread's particles: the frame's particle vertices (already
// camera-facing, built on the game thread) in one stream buffer, drawn batch
// by batch with a shader of their own, blended by alpha, tested against the
// world's depth but not writing it (they are see-through).
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorldRenderer.h"

// Must come before the GL headers: glext.h declares functions such as glCreateProgram only when
// this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <utility>

namespace
{
    // The attribute locations 0, 1 and 2 are repeated as bare numbers in Ready, so both places
    // must change together. The depth line takes z = 0 to -w and z = w to w: with w = 10, a z of 5
    // becomes 0, the middle of GL's range.
    const char* const ParticleVertexShader = R"(#version 330
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUV;
out vec4 vColor;
void main()
{
    vUV = aUV;
    vColor = aColor;
    vec4 clip = uViewProjection * vec4(aPosition, 1.0);
    // The engine's depth runs 0 ... 1 over w; GL's -1 ... 1.
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
}
)";

    const char* const ParticleFragmentShader = R"(#version 330
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uTextured;
out vec4 oColor;
void main()
{
    oColor = uTextured != 0 ? texture(uTexture, vUV) * vColor : vColor;
}
)";

    // Zero stands for an object not made, and -1 for a uniform not found, which the glUniform
    // calls silently ignore.
    struct FParticleRenderer
    {
        // Set at the first attempt whether or not it works, so a driver that refuses the shaders
        // is not asked again, with the same warning, each frame.
        bool Tried = false;
        GLuint Program = 0;
        GLint ViewProjection = -1;
        GLint Texture = -1;
        GLint Textured = -1;
        GLuint Array = 0;
        GLuint Buffer = 0;
    };

    FParticleRenderer& Renderer()
    {
        static FParticleRenderer renderer;
        return renderer;
    }

    // Both stages compiled and linked; 0 (said once) when the driver refuses.
    GLuint MakeProgram()
    {
        const GLuint program = glCreateProgram();
        for (const auto& [kind, source] : {std::pair{GL_VERTEX_SHADER, ParticleVertexShader},
                                           std::pair{GL_FRAGMENT_SHADER, ParticleFragmentShader}})
        {
            const GLuint stage = glCreateShader(kind);
            glShaderSource(stage, 1, &source, nullptr);
            // The compile result is not asked for here: a stage that did not compile makes the
            // link fail, so the one check after linking covers both stages.
            glCompileShader(stage);
            glAttachShader(program, stage);
            // While attached, the shader is just marked for deletion; GL frees it together with
            // the program.
            glDeleteShader(stage);
        }
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != 0)
            return program;
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        debugf("Warning", "Particle shaders not built: %s; particles are not drawn", log);
        glDeleteProgram(program);
        return 0;
    }

    bool Ready(FParticleRenderer& aRenderer)
    {
        if (aRenderer.Tried)
            return aRenderer.Program != 0;
        aRenderer.Tried = true;
        aRenderer.Program = MakeProgram();
        if (aRenderer.Program == 0)
            return false;
        aRenderer.ViewProjection = glGetUniformLocation(aRenderer.Program, "uViewProjection");
        aRenderer.Texture = glGetUniformLocation(aRenderer.Program, "uTexture");
        aRenderer.Textured = glGetUniformLocation(aRenderer.Program, "uTextured");
        glGenVertexArrays(1, &aRenderer.Array);
        glGenBuffers(1, &aRenderer.Buffer);
        glBindVertexArray(aRenderer.Array);
        // glVertexAttribPointer records the buffer bound at the time of the call, so this binding
        // has to precede the three pointers below.
        glBindBuffer(GL_ARRAY_BUFFER, aRenderer.Buffer);
        const auto stride = static_cast<GLsizei>(sizeof(FParticleVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FParticleVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FParticleVertex, U)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FParticleVertex, Color)));
        glBindVertexArray(0);
        return true;
    }
}

// Returns the number of draw calls made, skipped batches not counted. Whether depth is tested is
// left as the caller set it.
std::uint32_t RenderWorldParticles(const FWorldDrawList& aList, const FMatrix& aViewProjection)
{
    FParticleRenderer& renderer = Renderer();
    // Emptiness is asked first, so the shaders are not built before a frame that has particles.
    if (aList.ParticleBatches.empty() || !Ready(renderer))
        return 0;
    glUseProgram(renderer.Program);
    // Passed without transposing: the rows of M become the shader's columns, so its matrix *
    // vector equals the engine's row vector times M.
    glUniformMatrix4fv(renderer.ViewProjection, 1, GL_FALSE, &aViewProjection.M[0][0]);
    glUniform1i(renderer.Texture, 0);
    glBindVertexArray(renderer.Array);
    // The vertex array does not remember this binding point, and glBufferData writes to whatever
    // is bound to it.
    glBindBuffer(GL_ARRAY_BUFFER, renderer.Buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(aList.ParticleVertices.size() * sizeof(FParticleVertex)),
                 aList.ParticleVertices.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    std::uint32_t calls = 0;
    for (const FWorldParticleBatch& batch : aList.ParticleBatches)
    {
        // A range that runs past the vertices is skipped whole. The sum is widened first: in 32
        // bits, 4294967290 + 12 would wrap to 6 and pass the test.
        if (batch.NumVertices == 0 ||
            static_cast<std::size_t>(batch.FirstVertex) + batch.NumVertices > aList.ParticleVertices.size())
            continue;
        GLuint texture = 0;
        if (batch.Texture != nullptr)
        {
            // Uploads a texture that has no GL object yet, or whose contents changed since its
            // last upload. The handle is read afterwards because the upload may have made it.
            if (batch.Texture->BackEndTexture == 0 || batch.Texture->UploadedRevision != batch.Texture->Revision)
                GetCanvasBackEnd().UpdateTexture(*batch.Texture);
            texture = batch.Texture->BackEndTexture;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        // Without a handle the sprites are still drawn, in their plain vertex colour.
        glUniform1i(renderer.Textured, texture != 0 ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.FirstVertex), static_cast<GLsizei>(batch.NumVertices));
        ++calls;
    }
    // Must be undone before returning: glClear obeys the depth mask too, so a later depth clear
    // would have no effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return calls;
}

void ReleaseWorldParticleRenderer()
{
    FParticleRenderer& renderer = Renderer();
    if (renderer.Program != 0)
        glDeleteProgram(renderer.Program);
    if (renderer.Buffer != 0)
        glDeleteBuffers(1, &renderer.Buffer);
    if (renderer.Array != 0)
        glDeleteVertexArrays(1, &renderer.Array);
    // Clears Tried as well, so the next frame with particles builds everything afresh, even after
    // a refused build.
    renderer = FParticleRenderer{};
}
