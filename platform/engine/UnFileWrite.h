// Writing a file whole without ever leaving half of it: the bytes go to a
// temporary file beside it, which is renamed over the old one once it is
// complete. A failure leaves the old file as it was. Any thread.
#pragma once

#include <string>
#include <string_view>

// False with aError ("<file>: <reason>") when the file cannot be written.
bool appSaveFileReplacing(const std::string& aPath, std::string_view aBytes, std::string& aError);
// The same with the reason alone in aReason ("write failed: No space left on
// device"), for callers that name the file themselves. The temporary file
// gets a name of its own (no two writers share one), reaches the disk before
// the rename, and keeps the usual permissions (0644).
bool appReplaceFileContents(const std::string& aPath, std::string_view aBytes, std::string& aReason);
// The last step of such a write: the complete temporary file aTemporary
// renamed over aPath; on failure it is removed and aError names aPath.
bool appReplaceWithTemporary(const std::string& aTemporary, const std::string& aPath, std::string& aError);
