/*
 * Answers shader compile requests from a map in process memory before turning to the engine's
 * compiler. CompileShaderCached lets the shader type fill in its environment, BuildKeyText writes
 * the request out as text, and CacheKey hashes that text into the map's key. Any input that can
 * change the compiled output must appear in the text, or two different requests would share one
 * entry.
 */
#include "launch/ARVShaderCache.h"

#include "common/DRXMD5.h"
#include "common/DRXProfiler.h"

#include <cstdint>
#include <map>
#include <sstream>

namespace
{
    std::map<std::string, FShaderCompilerOutput>& Cache()
    {
        // Built on first use, so it does not depend on the order in which static objects are
        // initialised.
        static std::map<std::string, FShaderCompilerOutput> cache;
        return cache;
    }

    void AppendInclude(std::ostringstream& aText, const FShaderCompilerEnvironment& aEnvironment, const char* aFile,
                       const char* aMissing)
    {
        const auto found = aEnvironment.IncludeFiles.find(aFile);
        // A missing include still writes its line, with the placeholder as text, so absence is
        // itself part of the key.
        aText << (found != aEnvironment.IncludeFiles.end() ? found->second : std::string(aMissing)) << "\r\n";
    }
}

std::string ARVShaderCache::BuildKeyText(const FShaderType& aType, FShaderTarget aTarget,
                                         const FShaderCompilerEnvironment& aEnvironment)
{
    std::ostringstream text;
    text << appToUTF8(aType.GetShaderFilename()) << "\r\n" << aType.GetFunctionName() << "\r\n";
    text << aTarget.Frequency << "\r\n" << aTarget.Platform << "\r\n";
    for (const auto& [name, value] : aEnvironment.Definitions)
        text << name << '\t' << value << "\r\n";
    for (const std::uint32_t flag : aEnvironment.CompilerFlags)
        text << flag << "\r\n";
    if (GSupportsDepthTextures)
        text << "SUPPORTS_DEPTH_TEXTURES\r\n";
    AppendInclude(text, aEnvironment, "Material.usf", "NO MATERIAL SHADER CODE!");
    AppendInclude(text, aEnvironment, "VertexFactory.usf", "NO VERTEXT FACTORY FILE SHADER CODE!");
    // The type's address separates two types whose other inputs match. It holds only within this
    // process, so keys can't be compared between runs.
    text << std::hex << reinterpret_cast<std::uintptr_t>(&aType) << "\r\n";
    return text.str();
}

std::string ARVShaderCache::CacheKey(const std::string& aKeyText)
{
    // Every byte counts, a zero byte too: cutting the text there would give
    // two requests that differ behind it one key, and one of them the other's
    // shader.
    DRX::MD5Context context;
    DRX::MD5Init(context);
    DRX::MD5Update(context, aKeyText.data(), aKeyText.size());
    DRX::MD5Digest digest;
    DRX::MD5Final(context, digest);
    std::ostringstream key;
    DRX::appendHexDigest(digest, key);
    return key.str();
}

bool ARVShaderCache::CompileShaderCached(FShaderType& aType, EShaderPlatform aPlatform, FShaderCompilerOutput& aOutput)
{
    FShaderCompilerEnvironment environment;
    // Must run before the key is built, since the key covers the definitions, flags and includes
    // set here.
    aType.ModifyCompilationEnvironment(aPlatform, environment);
    const FShaderTarget target{static_cast<std::uint32_t>(aType.GetFrequency()), static_cast<std::uint32_t>(aPlatform)};
    const std::string key = CacheKey(BuildKeyText(aType, target, environment));

    auto& cache = Cache();
    if (const auto found = cache.find(key); found != cache.end())
    {
        DRX::ShaderCacheCounters::CountHit();
        aOutput = found->second;
        return true;
    }
    DRX::ShaderCacheCounters::CountMiss();
    if (!CompileShader(aType.GetShaderFilename(), aType.GetFunctionName(), target, environment, aOutput))
        return false;
    cache.emplace(key, aOutput);
    return true;
}
