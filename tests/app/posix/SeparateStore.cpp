// The store of one test on POSIX: the file under the test's own XDG_CONFIG_HOME, where
// the test's folder has already pointed it.
#include <filesystem>
#include <fstream>

#include "../WindowTesting.h"

namespace zav::testing {

SeparateStore::SeparateStore(const TempFolder& folder) : folder_(folder) {}

SeparateStore::~SeparateStore() = default;

void SeparateStore::storeDirectoryOfTheWrongType() const
{
    const std::filesystem::path store = std::filesystem::path(folder_.configHome()) / "ZavHdrInfo/registry.reg";
    std::filesystem::create_directories(store.parent_path());
    std::ofstream(store) << "Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_CURRENT_USER\\SoftWare\\ZavHdrInfo]\n"
                            "\"InitDirectory\"=dword:0000002a\n";
}

} // namespace zav::testing
