// No card lost: the card being edited is written to a recovery file in the user's
// application-data folder at least once a second while it changes, and when the window
// closes, on a thread of its own so that typing never waits for it. At start the file of
// the last run is set apart, for the card menu's 恢复上次的卡牌.
#pragma once

#include "card/model/card.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class RecoveryWriter {
public:
    // Writes into folder (nothing at all when it is empty).
    explicit RecoveryWriter(std::wstring folder);
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // How often the window offers the card while it changes.
    static constexpr unsigned kOfferEveryMs = 500;

    // The card as it is at this revision; the thread writes the latest it was given, once.
    void offer(const Card& card, uint64_t revision);
    // Writes the card now, if it is newer than the last one written, and waits for it.
    void finish(const Card& card, uint64_t revision);

    // The recovery file of this run, and the one set apart from the last run.
    static std::wstring currentFile(const std::wstring& folder);
    static std::wstring lastRunsFile(const std::wstring& folder);

private:
    void run();
    void write(const Card& card);

    std::wstring folder_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Card> pending_;
    uint64_t pendingRevision_ = 0, writtenRevision_ = 0;
    bool busy_ = false, stopping_ = false;
    std::thread thread_;
};
