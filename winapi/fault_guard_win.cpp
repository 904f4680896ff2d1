#include "winapi/fault_guard_win.h"

#include <windows.h>

#include <mutex>

namespace {

// Each thread that decodes pictures has a guard of its own: the user-interface thread, and
// the threads that decode ahead or make a set of cards.
struct Guard {
    CONTEXT resume;
    volatile bool active = false;
    volatile bool faulted = false;
};
thread_local Guard guard;

LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
std::once_flag filterInstalled;

bool isFault(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION:
        return true;
    default:
        return false; // a stack overflow cannot be resumed safely
    }
}

// Called only for a fault that no handler on the stack took: the faulting thread's decode
// is given up by resuming where its guarded run began (what it held on the stack is left
// behind). Any other fault goes on as it would have.
LONG WINAPI unhandledFault(EXCEPTION_POINTERS* e) {
    Guard& g = guard;
    if (g.active && isFault(e->ExceptionRecord->ExceptionCode)) {
        g.active = false;
        g.faulted = true;
        *e->ContextRecord = g.resume;
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return previousFilter ? previousFilter(e) : EXCEPTION_CONTINUE_SEARCH;
}

bool runWork(const std::function<bool()>& work) {
    try {
        return work();
    } catch (...) {
        return false;
    }
}

} // namespace

__attribute__((noinline)) bool runGuarded(const std::function<bool()>& work) {
    Guard& g = guard;
    if (g.active) {
        return runWork(work);
    }
    std::call_once(filterInstalled, [] { previousFilter = SetUnhandledExceptionFilter(unhandledFault); });
    g.faulted = false;
    RtlCaptureContext(&g.resume);
    // A fault resumes here a second time, with `faulted` set.
    if (guard.faulted) {
        guard.faulted = false;
        return false;
    }
    guard.active = true;
    const bool ok = runWork(work);
    guard.active = false;
    return ok;
}
