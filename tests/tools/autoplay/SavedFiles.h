// The player's saved files in a user folder (window states, saved script
// variables, options, bindings, the action bar), each read back as its
// format: XML through the platform's parser, saved variables as a Lua chunk.
#pragma once

#include <filesystem>
#include <map>
#include <string>

// Relative path -> "" when the file is whole, else why not. The logs, the
// screenshots and the cache of the server's game data are no saved state.
std::map<std::string, std::string> CheckSavedFiles(const std::filesystem::path& aUserDir);
