// A fault nobody handles inside a guarded run ends the run, not the process, and the
// guard is whole again for the next run.
#include "app/fault_guard_win.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

volatile int* volatile nowhere = nullptr;
volatile int zero = 0;

TEST(FaultGuard, AFaultOrAThrowEndsTheRunNotTheProcess) {
    EXPECT_FALSE(runGuarded([] {
        *nowhere = 1;
        return true;
    })) << "access violation";
    EXPECT_FALSE(runGuarded([] { return 10 / zero == 0; })) << "division by zero";
    EXPECT_FALSE(runGuarded([]() -> bool { throw std::runtime_error("x"); })) << "C++ exception";
    EXPECT_TRUE(runGuarded([] { return true; }));
    EXPECT_FALSE(runGuarded([] { return false; }));
    // A fault the code handles itself (a C++ catch here) never reaches the guard.
    EXPECT_TRUE(runGuarded([] {
        try {
            throw 1;
        } catch (int) {
            return true;
        }
    }));
}

} // namespace
