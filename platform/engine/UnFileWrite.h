// Writing a file whole without ever leaving half of it: the bytes go to a
// temporary file beside it, which is renamed over the old one once it is
// complete. A failure leaves the old file as it was. Any thread.
#pragma once

#include <string>

// False with aError ("<file>: <reason>") when the file cannot be written.
bool appSaveFileReplacing(const std::string& aPath, const std::string& aBytes, std::string& aError);
// The last step of such a write: the complete temporary file aTemporary
// renamed over aPath; on failure it is removed and aError names aPath.
bool appReplaceWithTemporary(const std::string& aTemporary, const std::string& aPath, std::string& aError);
