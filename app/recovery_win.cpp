// The recovery file of the card being edited.
#include "app/recovery_win.h"

#include "card/file/card_file.h"
#include "pictures/picture_metadata.h"
#include "winapi/code_page_win.h"
#include "winapi/file_io_win.h"

#include <windows.h>

namespace {

// The recovery file's picture: the card's source is what counts, and a picture of the card
// would cost a render a second.
CardPixels placeholderPicture() {
    CardPixels p;
    p.width = p.height = 1;
    p.argb = {0};
    return p;
}

} // namespace

RecoveryWriter::RecoveryWriter(std::wstring folder) : folder_(std::move(folder)) {
    if (!folder_.empty()) {
        thread_ = std::thread([this] { run(); });
    }
}

RecoveryWriter::~RecoveryWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::wstring RecoveryWriter::currentFile(const std::wstring& folder) {
    return folder + L"\\recovery.png";
}

std::wstring RecoveryWriter::lastRunsFile(const std::wstring& folder) {
    return folder + L"\\recovery-last.png";
}

void RecoveryWriter::offer(const Card& card, uint64_t revision) {
    if (folder_.empty()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (revision <= pendingRevision_ || revision <= writtenRevision_) {
            return;
        }
        pending_ = card;
        pendingRevision_ = revision;
    }
    wake_.notify_all();
}

void RecoveryWriter::finish(const Card& card, uint64_t revision) {
    offer(card, revision);
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return (!pending_ && !busy_) || folder_.empty(); });
}

void RecoveryWriter::run() {
    // The last run's card is set apart before this run writes its own.
    const std::wstring current = currentFile(folder_);
    MoveFileExW(current.c_str(), lastRunsFile(folder_).c_str(),
                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) {
            return;
        }
        Card card = std::move(*pending_);
        const uint64_t revision = pendingRevision_;
        pending_.reset();
        busy_ = true;
        lock.unlock();
        write(card);
        lock.lock();
        busy_ = false;
        writtenRevision_ = revision;
        wake_.notify_all();
    }
}

void RecoveryWriter::write(const Card& card) {
    // The portrait as a card file keeps it, set apart once per picture.
    static std::shared_ptr<const std::string> from, stripped;
    Card kept = card;
    if (!card.portrait.empty()) {
        if (from != card.portrait.bytes) {
            from = card.portrait.bytes;
            stripped = std::make_shared<const std::string>(withoutPersonalMetadata(*card.portrait.bytes));
        }
        kept.portrait.bytes = stripped;
    }
    const std::string file = writeCardFile(kept, placeholderPicture(), programCodec());
    if (!file.empty()) {
        writeWholeFile(currentFile(folder_), file); // a failure leaves the last one; nobody is told
    }
}
