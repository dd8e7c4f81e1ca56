// The system's reasons that only POSIX systems can be made to give here.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/path_facts.h"
#include "platform/whole_file.h"

namespace {

TEST(PlatformFilesPosix, AFullDiskIsSaidAsSuch) {
    EXPECT_EQ(platform_write_whole_file("/dev/full", "a table's worth of text"), ENOSPC);
}

TEST(PlatformFilesPosix, ADeviceIsNeitherAFileNorAFolder) {
    EXPECT_EQ(platform_path_facts("/dev/null").kind, PathKind::other);
}

}  // namespace
