// The folder where the tool keeps what lasts between runs (the recent card files, the
// card being edited for recovery): the user's application-data folder.
#pragma once

#include <string>

// <application data>\tarvokdiy, made when missing; empty when there is none.
std::wstring appDataFolder();
