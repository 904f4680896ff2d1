// The table users start from (--template FILE, and the dialog's button): every column named,
// one example row of an invented card.
#pragma once

#include <string>

// The file's bytes: UTF-8 with a byte-order mark (so that Excel and WPS open it as such),
// comma-separated, CRLF line ends, the example's two-line note quoted.
std::string cardTableTemplate();
