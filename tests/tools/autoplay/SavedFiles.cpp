/*
 * Walks a user folder and picks a check for each saved file by its extension, giving a map from
 * file to reason. Files that are neither XML nor Lua are listed with an empty reason, unchecked.
 */
#include "SavedFiles.h"

#include "platform/server/DataSection.h"

#include <lua.hpp>

#include <fstream>
#include <sstream>

namespace
{
    std::string Contents(const std::filesystem::path& aPath)
    {
        std::ifstream in(aPath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string CheckLua(const std::string& aText, const std::string& aName)
    {
        lua_State* state = luaL_newstate();
        std::string why;
        // Loading compiles the chunk without running it, so the saved code has no effect here. On
        // failure the message lies on the Lua stack and is copied into why before lua_close frees
        // it.
        if (luaL_loadbuffer(state, aText.data(), aText.size(), aName.c_str()) != 0)
            why = lua_tostring(state, -1);
        lua_close(state);
        return why;
    }
}

std::map<std::string, std::string> CheckSavedFiles(const std::filesystem::path& aUserDir)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    // A folder that cannot be opened sets error instead of throwing, and the map stays empty.
    for (auto entry = std::filesystem::recursive_directory_iterator(aUserDir, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
    {
        const std::string relative = std::filesystem::relative(entry->path(), aUserDir).generic_string();
        // rfind at position 0 tests for a prefix, so a name such as LogsOld.xml is left out too.
        if (!entry->is_regular_file() || relative.rfind("Logs", 0) == 0 || relative.rfind("Cache", 0) == 0 ||
            relative.rfind("Screenshots", 0) == 0 || relative.rfind("Config", 0) == 0)
            continue;
        const std::string extension = entry->path().extension().string();
        const std::string text = Contents(entry->path());
        if (extension == ".xml")
        {
            std::string why;
            files[relative] = DataSection::parseXml(text, relative, why) != nullptr ? std::string() : "does not parse: " + why;
            // An empty XML file that the parser accepts is still reported.
            if (files[relative].empty() && text.empty())
                files[relative] = "is empty";
        }
        else if (extension == ".lua")
            files[relative] = CheckLua(text, relative);
        else
            files[relative] = std::string(); // no format to check
    }
    return files;
}
