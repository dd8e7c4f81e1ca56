// The pty harness's wait results as GoogleTest assertions, with the harness's own failure text.
#pragma once

#include <gtest/gtest.h>

#include "testing/vterm_session.h"

inline testing::AssertionResult ok(const WaitResult& result) {
    if (result) return testing::AssertionSuccess();
    return testing::AssertionFailure() << result.failure;
}
