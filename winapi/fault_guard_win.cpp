#include "winapi/fault_guard_win.h"

#include <windows.h>

namespace {

// One user-interface thread decodes pictures, so one guard at a time.
struct Guard {
    CONTEXT resume;
    volatile bool active = false;
    volatile bool faulted = false;
    DWORD thread = 0;
    LPTOP_LEVEL_EXCEPTION_FILTER previous = nullptr;
};
Guard guard;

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

// Called only for a fault that no handler on the stack took: the decode is given up by
// resuming where the guarded run began (what it held on the stack is left behind).
LONG WINAPI unhandledFault(EXCEPTION_POINTERS* e) {
    if (guard.active && GetCurrentThreadId() == guard.thread && isFault(e->ExceptionRecord->ExceptionCode)) {
        guard.active = false;
        guard.faulted = true;
        *e->ContextRecord = guard.resume;
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return guard.previous ? guard.previous(e) : EXCEPTION_CONTINUE_SEARCH;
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
    if (guard.active) {
        return runWork(work);
    }
    guard.faulted = false;
    guard.thread = GetCurrentThreadId();
    guard.previous = SetUnhandledExceptionFilter(unhandledFault);
    RtlCaptureContext(&guard.resume);
    // A fault resumes here a second time, with `faulted` set.
    if (guard.faulted) {
        SetUnhandledExceptionFilter(guard.previous);
        guard.faulted = false;
        return false;
    }
    guard.active = true;
    const bool ok = runWork(work);
    guard.active = false;
    SetUnhandledExceptionFilter(guard.previous);
    return ok;
}
