// A test fixture: the main window on screen with the default frame on its card, as the
// tool shows it after start-up, and the program's frame panel bound to it.
#pragma once

#include "app/shell_win.h"
#include "app/handlers/handlers_win.h"
#include "tests/wine/window_fixture_win.h"
#include "truecolour/true_colour_panel_win.h"

#include <gtest/gtest.h>

namespace testing_support {

class ShownCardTest : public testing::Test {
protected:
    void SetUp() override {
        framePanel = new TrueColourPanel();
        ASSERT_TRUE(shown.ok);
        showDefaultFrame(*shown);
        pump(200);
    }
    void TearDown() override {
        delete framePanel;
        framePanel = nullptr;
    }
    ShownMainWindow shown;
};

} // namespace testing_support
