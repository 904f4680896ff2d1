// Card files: the card saved as a PNG that opens again for editing, from the card menu,
// its keys, a drop on the window and the command line; the recent card files; the card
// recovered from the last run.
#pragma once

#include <string>
#include <vector>

class MainWindow;

// 打开卡牌… (Ctrl+O): asks for a card file and opens it.
void openCardFromDialog(MainWindow& window);
// 保存卡牌 (Ctrl+S): to the card's own file when it has one, else as 卡牌另存为….
void saveCard(MainWindow& window);
// 卡牌另存为… (Ctrl+Shift+S): asks for a file and saves the card there.
void saveCardAs(MainWindow& window);

// Opens the card file at path. When it cannot, a message names the file and says why,
// and the card on screen stays exactly as it was. True when the card opened.
bool openCardFile(MainWindow& window, const std::wstring& path);
// Bytes already read from a dropped or given file: a card file (or a damaged one) opens
// as a card; false for a picture without a card's source, which the caller uses otherwise.
bool openDroppedCard(MainWindow& window, const std::wstring& path, const std::string& bytes);

// The last five card files opened or saved, newest first.
std::vector<std::wstring> recentCardFiles();
// Opens one of them; one that is gone leaves the list with a message.
void openRecentCard(MainWindow& window, size_t index);

// 恢复上次的卡牌: the card the last run was editing when it ended, however it ended.
bool lastRunsCardExists();
void restoreLastRunsCard(MainWindow& window);
