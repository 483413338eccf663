// A private X display for tests that need a real window.
//
// XvfbDisplay starts its own Xvfb server on a free display number (Xvfb picks
// it and reports it through -displayfd), points DISPLAY at it, and stops the
// server by its PID when destroyed. Tests that open windows register
// XvfbEnvironment once with GoogleTest so the whole program shares one display.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <sys/types.h>

namespace td_test {

class XvfbDisplay {
public:
    // width x height x 24; extra arguments are appended to Xvfb's command line.
    explicit XvfbDisplay(int width = 1280, int height = 720, const std::string& extra = "-ardelay 5000");
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return pid_ > 0 && !name_.empty(); }
    // ":N", also exported as DISPLAY.
    const std::string& name() const { return name_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// GoogleTest environment owning one display for the whole test program.
class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static XvfbDisplay* display();
};

} // namespace td_test
