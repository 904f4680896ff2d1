// Parts of a file path held in the program's code page: split only at a '\' or '/' that is
// a character of its own, never at the second byte of a GBK character.
#pragma once

#include <string>

// The last part of a path (after its last separator, or a drive's "C:").
std::string fileNameOf(const std::string& path);
// Everything before that last part, without the separator; empty for a bare name.
std::string folderOf(const std::string& path);
