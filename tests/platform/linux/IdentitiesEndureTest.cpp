// Which file systems' identities endure: only those known to number their files for good.
#include <gtest/gtest.h>

#include "platform/FileServices.h"

namespace zav::platform {
namespace {

TEST(IdentitiesEndure, NotWhereAFileSystemMakesItsNumbersUp)
{
    FileServices& files = hostFileServices();
    // proc numbers its entries anew as they are made; a path that cannot be looked at
    // is not taken at its word either.
    EXPECT_FALSE(files.identitiesEndure("/proc"));
    EXPECT_FALSE(files.identitiesEndure("/nowhere/at/all"));
}

} // namespace
} // namespace zav::platform
