// Watches this thread's window messages: a sent message before and after its window
// procedure runs, a queued one as it is taken from the queue.
#pragma once

#include <windows.h>

#include <functional>

namespace testing_support {

class MessageHooks {
public:
    struct Handlers {
        std::function<void(const CWPSTRUCT&)> beforeSent;
        std::function<void(const CWPRETSTRUCT&)> afterSent;
        std::function<void(const MSG&)> fetched;
    };

    explicit MessageHooks(Handlers handlers) : handlers_(std::move(handlers)) {
        current() = this;
        const DWORD thread = GetCurrentThreadId();
        if (handlers_.beforeSent) {
            beforeSent_ = SetWindowsHookExA(WH_CALLWNDPROC, onBeforeSent, nullptr, thread);
        }
        if (handlers_.afterSent) {
            afterSent_ = SetWindowsHookExA(WH_CALLWNDPROCRET, onAfterSent, nullptr, thread);
        }
        if (handlers_.fetched) {
            fetched_ = SetWindowsHookExA(WH_GETMESSAGE, onFetched, nullptr, thread);
        }
    }
    ~MessageHooks() {
        for (HHOOK hook : {beforeSent_, afterSent_, fetched_}) {
            if (hook) {
                UnhookWindowsHookEx(hook);
            }
        }
        current() = nullptr;
    }
    MessageHooks(const MessageHooks&) = delete;
    MessageHooks& operator=(const MessageHooks&) = delete;

    // Whether every hook asked for is in place.
    bool ok() const {
        return (!handlers_.beforeSent || beforeSent_) && (!handlers_.afterSent || afterSent_) &&
               (!handlers_.fetched || fetched_);
    }

private:
    static MessageHooks*& current() {
        static MessageHooks* hooks = nullptr;
        return hooks;
    }
    static LRESULT CALLBACK onBeforeSent(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && current()) {
            current()->handlers_.beforeSent(*reinterpret_cast<const CWPSTRUCT*>(lParam));
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK onAfterSent(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && current()) {
            current()->handlers_.afterSent(*reinterpret_cast<const CWPRETSTRUCT*>(lParam));
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK onFetched(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && current() && wParam == PM_REMOVE) {
            current()->handlers_.fetched(*reinterpret_cast<const MSG*>(lParam));
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    Handlers handlers_;
    HHOOK beforeSent_ = nullptr, afterSent_ = nullptr, fetched_ = nullptr;
};

} // namespace testing_support
