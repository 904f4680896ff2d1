// 批量制作…: a set of cards from a table through one dialog (the table, the output folder,
// format, size, the print sheets' page, bleed and cut marks, Start), a progress bar with the
// count and Cancel while it runs, and at the end a summary with a button that opens the
// output folder.
#pragma once

class MainWindow;

void makeCardSet(MainWindow& window);
