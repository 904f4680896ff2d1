// A fault nobody handles inside a guarded run ends the run, not the process, and the
// guard is whole again for the next run.
#include "winapi/fault_guard_win.h"
#include "tests/wine/picbox_fixture_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>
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

// Threads that decode at once each have their guard: faults on both end both runs, and a
// sound run beside them is not disturbed.
TEST(FaultGuard, RunsOnSeveralThreadsAreGuardedEachOnItsOwn) {
    std::atomic<int> ended{0}, sound{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                const bool ok = runGuarded([&] {
                    if ((t + i) % 2 == 0) {
                        *nowhere = 1;
                    }
                    return true;
                });
                ++(ok ? sound : ended);
            }
        });
    }
    for (std::thread& th : threads) {
        th.join();
    }
    EXPECT_EQ(ended, 100);
    EXPECT_EQ(sound, 100);
}

// A fault inside the platform: Wine's GDI+ reads through a null palette when it is asked
// for a GIF frame that has no colour table. Every guarded step ends; the process lives.
TEST(FaultGuard, AFaultInsideGdiplusEndsTheRunNotTheProcess) {
    using namespace Gdiplus::DllExports;
    picbox_testing::ensureGdiplus();
    const std::string gif = picture_files::gifWithFramesWithoutColourTables();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, gif.size());
    std::memcpy(GlobalLock(block), gif.data(), gif.size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    Gdiplus::GpImage* image = nullptr;
    ASSERT_EQ(GdipLoadImageFromStream(stream, &image), Gdiplus::Ok);
    const GUID time = {0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
    int steps = 0;
    for (UINT frame = 0; frame < 3; ++frame) {
        runGuarded([&] { return GdipImageSelectActiveFrame(image, &time, frame) == Gdiplus::Ok; });
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    GdipDisposeImage(image);
    stream->Release();
}

} // namespace
