#include "platform/runningprocesses.h"

#include <gtest/gtest.h>

namespace tarvello::test {

TEST(RunningProcesses, IncludeThisOneByItsFileName)
{
    EXPECT_TRUE(processes::runningProcesses().contains(u"test-platform"));
}

} // namespace tarvello::test
