// A virtual X display of the test's own (Xvfb on the first free display number), with the XTEST
// extension through which xdotool presses keys as a keyboard would.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

class XDisplay {
public:
    // Starts Xvfb and waits until it takes connections. Null, with the reason, when it cannot.
    static std::unique_ptr<XDisplay> start(std::string* why_not);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    const std::string& name() const { return name_; }  // ":N", for DISPLAY

private:
    XDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
    pid_t pid_;
    std::string name_;
};
