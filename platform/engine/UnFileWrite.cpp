#include "platform/engine/UnFileWrite.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

bool appSaveFileReplacing(const std::string& aPath, const std::string& aBytes, std::string& aError)
{
    const std::string temporary = aPath + ".tmp";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        if (!stream || !stream.write(aBytes.data(), static_cast<std::streamsize>(aBytes.size())) || !stream.flush())
        {
            aError = temporary + ": cannot be written";
            stream.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    return appReplaceWithTemporary(temporary, aPath, aError);
}

bool appReplaceWithTemporary(const std::string& aTemporary, const std::string& aPath, std::string& aError)
{
    std::error_code error;
    std::filesystem::rename(aTemporary, aPath, error);
    if (error)
    {
        aError = aPath + ": " + error.message();
        std::remove(aTemporary.c_str());
        return false;
    }
    return true;
}
