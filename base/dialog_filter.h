// The filter text of the file dialogs: stored as "description|pattern|...", handed to
// the system as NUL-separated pairs ending in an empty string.
#pragma once

#include "base/gbk_text.h"

#include <string>

// Whether a byte starts a two-byte character in the ANSI code page.
using IsLeadByte = bool (*)(unsigned char);

// Trailing white space removed, "||" appended unless the text already ends in "||", then
// every '|' that is a character of its own becomes '\0'. The result holds the NULs.
std::string buildDialogFilter(const std::string& stored, IsLeadByte isLead = isGbkLeadByte);
