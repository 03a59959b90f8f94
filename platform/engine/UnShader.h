// Shader compilation: what the engine's "compile one shader type for a
// platform" path works with. Nothing is drawn here, so no compiler is built
// in: a renderer installs GShaderCompiler, and without one every compilation
// fails with a warning. The game may put a step of its own in front of the
// compiler (GCompileShaderType, the shader cache). Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

enum EShaderFrequency : std::uint32_t
{
    SF_Vertex = 0,
    SF_Pixel = 1,
};

// Two bits on the wire of the compiler's target.
enum EShaderPlatform : std::uint32_t
{
    SP_PCD3D_SM3 = 0,
    SP_PS3 = 1,
    SP_XBOXD3D = 2,
    SP_PCD3D_SM2 = 3,
};

struct FShaderTarget
{
    std::uint32_t Frequency : 1;
    std::uint32_t Platform : 2;
};

// Everything a compilation depends on besides the source file.
struct FShaderCompilerEnvironment
{
    std::map<std::string, std::string> Definitions;   // name -> value, in name order
    std::vector<std::uint32_t> CompilerFlags;
    std::map<std::string, std::string> IncludeFiles;  // file name ("Material.usf") -> text
};

struct FShaderParameterAllocation
{
    std::uint16_t BaseIndex = 0;
    std::uint16_t Size = 0;
    bool operator==(const FShaderParameterAllocation&) const = default;
};

struct FShaderCompilerOutput
{
    std::vector<std::uint8_t> Code;
    std::map<std::string, FShaderParameterAllocation> ParameterMap;
    FShaderTarget Target{};
};

// One kind of shader: its source, entry function and how it prepares the
// environment of a compilation.
class FShaderType
{
public:
    FShaderType(std::string aName, std::wstring aSourceFilename, std::string aFunctionName, EShaderFrequency aFrequency)
        : mName(std::move(aName)), mSourceFilename(std::move(aSourceFilename)), mFunctionName(std::move(aFunctionName)),
          mFrequency(aFrequency)
    {
    }
    virtual ~FShaderType() = default;
    FShaderType(const FShaderType&) = delete;
    FShaderType& operator=(const FShaderType&) = delete;

    const std::string& GetName() const { return mName; }
    const std::wstring& GetShaderFilename() const { return mSourceFilename; }
    const std::string& GetFunctionName() const { return mFunctionName; }
    EShaderFrequency GetFrequency() const { return mFrequency; }

    // Adds what this type needs for aPlatform (definitions, include files).
    virtual void ModifyCompilationEnvironment(EShaderPlatform aPlatform, FShaderCompilerEnvironment& aEnvironment)
    {
        (void)aPlatform;
        (void)aEnvironment;
    }

private:
    std::string mName;
    std::wstring mSourceFilename;
    std::string mFunctionName;
    EShaderFrequency mFrequency;
};

// The platform's compiler; true and aOutput filled on success.
using FShaderCompileFunction = bool (*)(const std::wstring& aSourceFilename, const std::string& aFunctionName,
                                        FShaderTarget aTarget, const FShaderCompilerEnvironment& aEnvironment,
                                        FShaderCompilerOutput& aOutput);
extern FShaderCompileFunction GShaderCompiler;
extern bool GSupportsDepthTextures; // the device samples depth textures

// Compiles with GShaderCompiler; false (with a warning) when there is none.
bool CompileShader(const std::wstring& aSourceFilename, const std::string& aFunctionName, FShaderTarget aTarget,
                   const FShaderCompilerEnvironment& aEnvironment, FShaderCompilerOutput& aOutput);

// Compiles aType for aPlatform: through GCompileShaderType when installed,
// otherwise with the type's environment and CompileShader.
using FCompileShaderTypeFunction = bool (*)(FShaderType& aType, EShaderPlatform aPlatform, FShaderCompilerOutput& aOutput);
extern FCompileShaderTypeFunction GCompileShaderType;
bool CompileShaderType(FShaderType& aType, EShaderPlatform aPlatform, FShaderCompilerOutput& aOutput);
