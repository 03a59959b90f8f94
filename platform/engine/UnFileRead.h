// The one reader of files that come from outside the program: ini files, the
// XML documents and saved state, tables of contents, interface files, saved
// script variables. A FIFO, a device or an endless file in place of any of
// them must neither block the program nor fill its memory, so every such
// file is opened without blocking, read only when it is a regular file no
// larger than the caller's limit, and the read itself is bounded too (the
// size may change after the check, or be unknown, as in /proc).
// Thread-safe: no shared state.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

enum class EFileRead
{
    Read,
    Missing, // no such file
    Refused, // the reason says why: not a regular file, too large, unreadable
};

// Reads aPath whole into a buffer that aBuffer hands out: aBuffer(aCapacity,
// aKept) returns room for aCapacity bytes whose first aKept bytes are those
// read so far. The first request is the file's size plus one, so a file
// that keeps its size is read in one call into its final place. aSize is the
// number of bytes read. Never blocks on a FIFO.
EFileRead appReadBoundedFile(const std::string& aPath, std::size_t aLimit,
                             const std::function<char*(std::size_t aCapacity, std::size_t aKept)>& aBuffer,
                             std::size_t& aSize, std::string& aReason);

// The same into aText (left empty unless Read).
EFileRead appReadBoundedFile(const std::string& aPath, std::size_t aLimit, std::string& aText, std::string& aReason);

// The same for an asset, with aError naming aFile and why it was not read
// ("x.glb: no such file", "x.glb: not a regular file").
bool appReadFileBytes(const std::string& aFile, std::size_t aMaxBytes, std::string& aOut, std::string& aError);

// True when aPath lies in aRoot (both absolute and normal: no "." or ".."),
// the check of every reader that keeps to one folder.
bool appPathIsWithin(const std::filesystem::path& aPath, const std::filesystem::path& aRoot);

// Why aFile (under the folder aRoot by its name) is not read, or empty: its
// real path after every symbolic link must still lie in aRoot's real path,
// so a link in place of a file (or of a folder above it) cannot carry a read
// outside; the link that leads out is named. A file that does not exist
// passes: its reader reports it missing.
std::string appLinkProblem(const std::filesystem::path& aFile, const std::filesystem::path& aRoot);
