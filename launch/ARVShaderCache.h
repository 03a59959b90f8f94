// The in-memory shader cache in front of the engine's shader compiler.
//
// Each compilation request is described by a key text holding all of its
// inputs (source, entry, target, definitions, flags, device support, the
// material and vertex-factory code, the shader type); its MD5 names it. A
// request whose key was compiled before in this process takes the earlier
// output; terrain materials, compiled again and again for identical inputs,
// gain the most. Entries live until the process ends; failed compilations are
// not stored. Each request counts as a hit or a miss in the profiler's
// DRX::ShaderCacheCounters, which its frame step clears with each report.
// Main thread only, no lock.
#pragma once

#include "platform/engine/UnShader.h"

#include <cstdint>
#include <string>

class ARVShaderCache
{
public:
    // The engine's path for one shader type and platform, installed as
    // GCompileShaderType: prepares the environment, then answers from the
    // cache or compiles and stores.
    static bool CompileShaderCached(FShaderType& aType, EShaderPlatform aPlatform, FShaderCompilerOutput& aOutput);

    // The request's inputs, one "\r\n"-terminated line each.
    static std::string BuildKeyText(const FShaderType& aType, FShaderTarget aTarget,
                                    const FShaderCompilerEnvironment& aEnvironment);
    // 32 lower-case hexadecimal digits of the MD5 of every byte of aKeyText.
    static std::string CacheKey(const std::string& aKeyText);
};
