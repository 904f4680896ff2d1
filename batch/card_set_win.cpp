// A whole set of cards from a table.
#include "batch/card_set_win.h"

#include "base/gbk_paths.h"
#include "batch/output_names.h"
#include "batch/sheets/card_bleed.h"
#include "batch/sheets/sheet_pdf.h"
#include "batch/table/table_template.h"
#include "card/encode/card_image_files_win.h"
#include "card/file/card_file.h"
#include "card/model/card_layout.h"
#include "card/model/font_spec.h"
#include "card/render/card_renderer_win.h"
#include "winapi/code_page_win.h"
#include "winapi/fault_guard_win.h"
#include "winapi/file_io_win.h"

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Each card's file ahead of the PDF at most this many cards per worker, so that memory
// stays bounded however long the table is.
constexpr int kLookaheadPerWorker = 2;

// Builds the "row, column" prefix that each per-row problem line starts with, so every message
// names the cell it is about.
std::string rowPlace(int row, const char* column) {
    return "第 " + std::to_string(row) + " 行“" + column + "”：";
}

// Everything before the last slash or backslash, e.g. C:\cards\t.csv gives C:\cards; a bare name
// with no separator gives "." for the current folder.
std::wstring folderOfWide(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

bool isFolder(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether a file can be made in the folder (a read-only folder, a full or missing drive
// cannot): a probe file that goes as it is closed.
bool writableFolder(const std::wstring& folder) {
    // CREATE_NEW fails when the name already exists, so the process id in the probe's name keeps
    // two running processes that probe the same folder from failing on each other's file.
    const std::wstring probe = folder + L"\\~tvk-probe-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(h);
    DeleteFileW(probe.c_str());
    return true;
}

// A drive letter ("C:...") or a leading slash or backslash counts as absolute; cardOfRow joins any
// other path onto the table's folder.
bool isAbsolute(const std::string& path) {
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

// Paths are shown in GBK messages; a path that gbkFromWide cannot turn into GBK shows as "?".
std::string shownPath(const std::wstring& path) {
    return gbkFromWide(path).value_or("?");
}

// The PDF's bytes go to a file written whole or not at all.
class FileSink : public ByteSink {
public:
    explicit FileSink(AtomicFileWriter& file) : file_(file) {}
    bool write(const char* data, size_t size) override { return file_.write(data, size); }

private:
    AtomicFileWriter& file_;
};

// One row's work, filled by a worker and taken, in order, for the PDF.
struct Slot {
    // Each slot is written only by the one worker that claimed its row, and read by run only after
    // the threads are joined.
    std::vector<std::string> problems;
    bool written = false;
    // Set under the mutex once the row is done, whether it succeeded or not, so the PDF loop
    // waiting on this row always wakes.
    bool finished = false;
    std::string jpeg; // the card for the print sheets
};

} // namespace

// All state is reset first, so one CardSet can be prepared again. The checks run in order (table
// readable, table parsed, output folder, PDF options), and the first one that fails sets the fatal
// message.
bool CardSet::prepare(const SetOptions& options) {
    options_ = options;
    result_ = {};
    rows_.clear();
    const std::string bytes = readWholeFile(options.table);
    // An empty read is treated as unreadable, so an empty table file also fails here.
    if (bytes.empty()) {
        result_.fatal = "无法读取表格文件：" + shownPath(options.table);
        return false;
    }
    const CardTable table = readCardTable(bytes, programCodec());
    if (table.error) {
        result_.fatal = "表格无法使用：" + describe(*table.error) + "（" + shownPath(options.table) + "）";
        return false;
    }
    if (!isFolder(options.folder) || !writableFolder(options.folder)) {
        result_.fatal = "输出文件夹不存在或无法写入：" + shownPath(options.folder);
        return false;
    }
    // The bleed and the PDF's folder are checked only when a PDF is asked for; layoutSheet gives
    // nothing when the bleed is out of range.
    if (!options.pdf.empty()) {
        if (!layoutSheet(options.sheets)) {
            result_.fatal = "出血应在 0 到 3 毫米之间";
            return false;
        }
        if (!isFolder(folderOfWide(options.pdf))) {
            result_.fatal = "PDF 所在的文件夹不存在：" + shownPath(options.pdf);
            return false;
        }
    }
    // Unknown columns are reported as problems but do not stop the set.
    for (const UnknownColumn& c : table.unknownColumns) {
        result_.problems.push_back(describe(c));
    }
    tableFolder_ = folderOfWide(options.table);
    OutputNames names;
    // Names are taken in table order, so among rows with the same name the earlier row keeps it
    // and later ones get " (2)", " (3)" and so on.
    for (const TableRow& row : table.rows) {
        const std::string stem = names.take(row.fileName, row.name, row.row);
        rows_.push_back({row, options.folder + L"\\" + wideFromGbk(stem + exportExtension(options.format))});
    }
    result_.rows = rows();
    return true;
}

// Looks at the disk at call time, so the answer is only as fresh as the call; any existing entry
// counts, a folder included.
std::vector<std::wstring> CardSet::existingOutputs() const {
    std::vector<std::wstring> out;
    for (const Row& r : rows_) {
        if (GetFileAttributesW(r.output.c_str()) != INVALID_FILE_ATTRIBUTES) {
            out.push_back(r.output);
        }
    }
    if (!options_.pdf.empty() && GetFileAttributesW(options_.pdf.c_str()) != INVALID_FILE_ATTRIBUTES) {
        out.push_back(options_.pdf);
    }
    return out;
}

// A row that the table parser already rejected contributes all of its errors and no card.
bool CardSet::cardOfRow(const TableRow& row, Card* card, std::vector<std::string>* problems) const {
    if (!row.errors.empty()) {
        for (const RowError& e : row.errors) {
            problems->push_back(describe(e));
        }
        return false;
    }
    const auto resolved = [this](const std::string& path) {
        return isAbsolute(path) ? wideFromGbk(path) : tableFolder_ + L"\\" + wideFromGbk(path);
    };
    // The card is built in layers: the default card, replaced by the row's card file if it has
    // one, and then each filled cell overrides just its own field.
    Card c = defaultCard();
    if (row.cardFile) {
        const std::wstring path = resolved(*row.cardFile);
        const OpenedCard opened = readCardFile(readWholeFile(path), programCodec());
        if (opened.error != OpenedCard::Error::None) {
            problems->push_back(rowPlace(row.row, "卡牌") + "无法打开卡牌文件 " + *row.cardFile);
            return false;
        }
        c = opened.source.card;
    }
    // The same index f is used for this list and for c.texts, so the list's order decides which
    // card field each cell fills.
    const std::optional<std::string>* texts[kCardFields] = {
        &row.title, &row.name, &row.skill1Name, &row.skill1Note, &row.skill2Name, &row.skill2Note};
    for (size_t f = 0; f < kCardFields; ++f) {
        if (*texts[f]) {
            c.texts[f] = **texts[f];
        }
    }
    c.camp = row.camp.value_or(c.camp);
    c.health = row.health.value_or(c.health);
    const std::optional<int32_t>* offsets[kOffsetPairs] = {&row.titleOffset, &row.nameOffset};
    for (size_t p = 0; p < kOffsetPairs; ++p) {
        if (*offsets[p]) {
            // The sum is done in 64 bits so that an int32 cell plus the base cannot overflow
            // before the clamp. For example, a base of 100 and a cell of 5 give 105. The cell's
            // own text is kept alongside.
            const int64_t left = int64_t{offsetBase(static_cast<OffsetPair>(p))} + **offsets[p];
            c.offsets[p] = {std::to_string(**offsets[p]),
                            static_cast<int>(std::clamp<int64_t>(left, -32627, 32627))};
        }
    }
    const std::optional<FontCell>* fonts[kFontRows] = {&row.titleFont, &row.nameFont, &row.skillFont,
                                                       &row.noteFont};
    for (size_t r = 0; r < kFontRows; ++r) {
        if (*fonts[r]) {
            FontSpec spec(c.fonts[r]);
            spec.setName((*fonts[r])->face);
            spec.setSize((*fonts[r])->size);
        }
    }
    if (row.picture) {
        // A picture that is missing, a folder or a device is a problem; the card is still
        // made, without a portrait.
        const std::wstring path = resolved(*row.picture);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        std::string why;
        std::string bytes;
        // The device-name test uses the name alone and is done before anything touches the disk.
        if (isReservedDeviceName(fileNameOf(*row.picture))) {
            why = "是设备名，不是图片文件";
        } else if (attributes == INVALID_FILE_ATTRIBUTES) {
            why = "找不到图片文件";
        } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            why = "是文件夹，不是图片文件";
        } else if ((bytes = readWholeFile(path)).empty()) {
            why = "无法读取图片文件";
        }
        if (why.empty()) {
            c.portrait = {std::make_shared<const std::string>(std::move(bytes)), *row.picture, {}};
        } else {
            problems->push_back(rowPlace(row.row, "图片") + why + " " + *row.picture);
            c.portrait = {};
        }
    }
    *card = std::move(c);
    return true;
}

const SetResult& CardSet::run(const std::function<void(int, int)>& progress,
                              const std::atomic<bool>& cancel) {
    const int n = rows();
    const bool withPdf = !options_.pdf.empty();
    // hardware_concurrency may return 0, and the clamp then lifts the count to 1. There are never
    // more workers than rows: 8 cores with 3 rows give 3 workers, and 0 rows give 1.
    int workers =
        options_.workers > 0 ? options_.workers : static_cast<int>(std::thread::hardware_concurrency());
    workers = std::clamp(workers, 1, std::max(1, n));
    std::vector<Slot> slots(static_cast<size_t>(n));
    std::mutex mutex;
    std::condition_variable changed;
    int next = 0, taken = 0,
        done = 0; // under mutex: next row to start, rows taken for the PDF, rows finished
    bool diskFull = false;

    const auto work = [&] {
        // The destructor runs however the loop is left, including the early return, so each worker
        // thread frees its render cache.
        struct Release {
            ~Release() { releaseRenderCache(); }
        } release;
        for (;;) {
            int i;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // With a PDF, a row may start only while it is within 2 × workers rows of the last
                // row the PDF has taken. For example, 4 workers and taken = 10 allow rows up to
                // 17. Without a PDF there is no limit, and finishing, cancelling or a full disk
                // always wake the worker.
                changed.wait(lock, [&] {
                    return next >= n || cancel || diskFull || !withPdf ||
                           next < taken + kLookaheadPerWorker * workers;
                });
                // Cancel and a full disk are checked only before a row is claimed, so a row
                // already in progress is finished.
                if (next >= n || cancel || diskFull) {
                    return;
                }
                // The row is claimed under the lock, so each row goes to exactly one worker.
                i = next++;
            }
            const Row& row = rows_[static_cast<size_t>(i)];
            Slot& slot = slots[static_cast<size_t>(i)];
            Card card;
            // A row that cannot become a card still falls through to be marked finished, with
            // written left false.
            if (cardOfRow(row.cells, &card, &slot.problems)) {
                bool portraitShown = true;
                RenderOptions options;
                options.portraitShown = &portraitShown;
                CardPixels pixels;
                // A fault inside a picture's decoder costs the card, never the set.
                if (!runGuarded([&] {
                        pixels = renderCard(card, options_.size, options);
                        return !pixels.argb.empty();
                    })) {
                    slot.problems.push_back("第 " + std::to_string(row.cells.row) + " 行：无法画出这张卡牌");
                } else {
                    // The renderer reports through the pointer whether the portrait could be
                    // drawn; the card is kept either way.
                    if (!portraitShown) {
                        slot.problems.push_back(rowPlace(row.cells.row, "图片") + "无法显示图片 " +
                                                card.portrait.path);
                    }
                    AtomicFileWriter file(row.output);
                    const std::string bytes = encodeCardImage(pixels, options_.format);
                    // The && chain stops at the first failure, so nothing is committed after an
                    // empty encode or a failed write; only a committed file counts as written.
                    slot.written = !bytes.empty() && file.write(bytes.data(), bytes.size()) && file.commit();
                    if (!slot.written) {
                        slot.problems.push_back("第 " + std::to_string(row.cells.row) + " 行：无法写入 " +
                                                shownPath(row.output));
                    }
                    // Rows with no copies leave jpeg empty, and the PDF loop skips an empty jpeg.
                    if (withPdf && row.cells.copies > 0) {
                        slot.jpeg = sheetCardJpeg(pixels, options_.sheets.bleedMm);
                    }
                    std::lock_guard<std::mutex> lock(mutex);
                    // Once diskFull is set it stays set, so no worker claims a new row and the PDF
                    // loop stops waiting.
                    diskFull = diskFull || file.diskFull();
                }
            }
            int finished;
            {
                std::lock_guard<std::mutex> lock(mutex);
                slot.finished = true;
                finished = ++done;
            }
            // This wakes the PDF loop, which waits for this slot to be finished.
            changed.notify_all();
            // Called outside the lock from the worker thread, so calls from two workers can arrive
            // out of order (5 after 6).
            if (progress) {
                progress(finished, n);
            }
        }
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back(work);
    }

    // The print sheets take the cards in the table's order, each as soon as it is made.
    std::unique_ptr<SheetPdf> pdf;
    if (withPdf) {
        pdf = std::make_unique<SheetPdf>(*layoutSheet(options_.sheets));
        // Cards go into the PDF strictly in table order, so a slow row holds back every row after
        // it.
        for (int i = 0; i < n; ++i) {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return slots[static_cast<size_t>(i)].finished || cancel || diskFull; });
            // Woken by cancel or a full disk rather than by this row finishing: the rows not yet
            // added stay out of the PDF.
            if (!slots[static_cast<size_t>(i)].finished) {
                break;
            }
            // The JPEG is moved out of the slot so its memory goes with it, and the lock is
            // released while the PDF works so that workers are not blocked.
            std::string jpeg = std::move(slots[static_cast<size_t>(i)].jpeg);
            lock.unlock();
            // A failed addCard sets the fatal message and the loop keeps going, and the PDF is
            // then not written.
            if (!jpeg.empty() && !pdf->addCard(jpeg, rows_[static_cast<size_t>(i)].cells.copies)) {
                result_.fatal = "无法生成打印用 PDF：" + pdf->error();
            }
            lock.lock();
            // Advancing taken moves the lookahead window, and notify_all wakes the workers that
            // are waiting on it.
            taken = i + 1;
            lock.unlock();
            changed.notify_all();
        }
    }
    for (std::thread& t : threads) {
        t.join();
    }

    // The threads are joined by now, so the slots are read without the lock.
    for (const Slot& slot : slots) {
        result_.cardsWritten += slot.written;
        result_.problems.insert(result_.problems.end(), slot.problems.begin(), slot.problems.end());
    }
    const bool stopped = cancel || diskFull;
    if (diskFull) {
        result_.fatal = "磁盘已满，批量制作已停止；已写入的卡牌都是完整的。";
    }
    // The PDF is written only when the set ran to the end with no fatal error; the
    // AtomicFileWriter leaves either the whole file or none.
    if (withPdf && !stopped && result_.fatal.empty()) {
        AtomicFileWriter file(options_.pdf);
        FileSink sink(file);
        result_.pdfWritten = pdf->write(sink) && file.commit();
        if (!result_.pdfWritten) {
            result_.fatal = file.diskFull()
                                ? "磁盘已满，无法写入打印用 PDF：" + shownPath(options_.pdf)
                                : "无法写入打印用 PDF（文件正被其他程序使用？）：" + shownPath(options_.pdf);
        }
    }
    // A row counts as failed when it has any problem, even if its file was written (for example, a
    // missing picture).
    bool rowsFailed = false;
    for (const Slot& slot : slots) {
        rowsFailed = rowsFailed || !slot.problems.empty() || !slot.written;
    }
    // The checks go in order: Stopped wins over SomeFailed, and a fatal PDF error without a stop
    // gives SomeFailed.
    if (stopped) {
        result_.outcome = SetResult::Outcome::Stopped;
    } else if (rowsFailed || !result_.fatal.empty()) {
        result_.outcome = SetResult::Outcome::SomeFailed;
    } else {
        result_.outcome = SetResult::Outcome::Done;
    }
    return result_;
}

bool writeTableTemplate(const std::wstring& path) {
    return writeWholeFile(path, cardTableTemplate());
}
