// The command line: arguments starting with "--" make cards without a window and without
// the update check, for batch jobs and scripts.
//
//   tarvokdiy.exe --export CARD.png OUT.png|OUT.jpg|OUT.bmp [--size 2x]
//   tarvokdiy.exe --batch TABLE.csv --out DIR [--format png|jpg|bmp] [--size 2x]
//                 [--pdf SHEETS.pdf] [--page a4|letter] [--bleed MM] [--no-marks]
//   tarvokdiy.exe --template FILE
//   tarvokdiy.exe --help
#pragma once

#include <optional>
#include <string>
#include <vector>

// Exit codes: every card made; some rows failed or the run stopped part-way; a usage error,
// a table or card file that cannot be read, or nothing written.
constexpr int kExitDone = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUnusable = 2;

// Whether the arguments (the program's name left out) select a command-line mode.
bool isCommandLineMode(const std::vector<std::wstring>& args);
// Runs that mode: progress lines and problems go to the standard output and error handles
// the program was given, or else to the console it was started from. Returns the exit code.
int runCommandLine(const std::vector<std::wstring>& args);
