/*
 * Routes a shader compilation through two replaceable function pointers: a type goes to
 * GCompileShaderType if set, otherwise its environment is built here and passed through
 * CompileShader to GShaderCompiler.
 */
#include "platform/engine/UnShader.h"

#include "platform/engine/UnLog.h"

FShaderCompileFunction GShaderCompiler = nullptr;
FCompileShaderTypeFunction GCompileShaderType = nullptr;
bool GSupportsDepthTextures = false;

bool CompileShader(const std::wstring& aSourceFilename, const std::string& aFunctionName, FShaderTarget aTarget,
                   const FShaderCompilerEnvironment& aEnvironment, FShaderCompilerOutput& aOutput)
{
    // Without a compiler aOutput is left untouched, so callers must go by the result.
    if (GShaderCompiler == nullptr)
    {
        debugf("Warning", "No shader compiler: %s of %s not compiled", aFunctionName.c_str(),
               appToUTF8(aSourceFilename).c_str());
        return false;
    }
    return GShaderCompiler(aSourceFilename, aFunctionName, aTarget, aEnvironment, aOutput);
}

bool CompileShaderType(FShaderType& aType, EShaderPlatform aPlatform, FShaderCompilerOutput& aOutput)
{
    // The hook replaces the steps below entirely, environment included. It can reach the compiler
    // through CompileShader; calling this function for that would enter the hook again.
    if (GCompileShaderType != nullptr)
        return GCompileShaderType(aType, aPlatform, aOutput);
    FShaderCompilerEnvironment environment;
    aType.ModifyCompilationEnvironment(aPlatform, environment);
    const FShaderTarget target{static_cast<std::uint32_t>(aType.GetFrequency()), static_cast<std::uint32_t>(aPlatform)};
    return CompileShader(aType.GetShaderFilename(), aType.GetFunctionName(), target, environment, aOutput);
}
