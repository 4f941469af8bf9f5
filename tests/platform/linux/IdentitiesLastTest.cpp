// Which file systems' identities last: only those known to number their files for good.
#include <gtest/gtest.h>

#include "platform/FileServices.h"

namespace zav::platform {
namespace {

TEST(IdentitiesLast, NotWhereAFileSystemMakesItsNumbersUp)
{
    FileServices& files = hostFileServices();
    // proc numbers its entries anew as they are made; a path that cannot be looked at
    // is not taken at its word either.
    EXPECT_FALSE(files.identitiesLast("/proc"));
    EXPECT_FALSE(files.identitiesLast("/nowhere/at/all"));
}

} // namespace
} // namespace zav::platform
