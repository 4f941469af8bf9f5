// The store survives a writer killed at any moment: a copy of the program that dies
// half way through saving leaves the old store or the new one, and the next write
// leaves no temporary file behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "registryfile/RegistryFile.h"
#include "settings/RegistrySettings.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

namespace fs = std::filesystem;

std::string valueNumber(int n)
{
    return "/clips/folder-" + std::to_string(n) + "/";
}

void write(const std::string& text)
{
    WriteRegString(RegistryRoot::CurrentUser, SettingsKeyPath, InitDirectoryValueName, text);
}

// Writes valueNumber(first), valueNumber(first + 1), ... until killed.
pid_t startWriter(int first)
{
    // The child has no way out of the loop but the signal, and SIGKILL cannot be caught, so no
    // handler or destructor tidies up after it.
    const pid_t child = ::fork();
    if (child == 0) {
        for (int n = first;; ++n)
            write(valueNumber(n));
    }
    return child;
}

TEST(StoreCrash, AWriterKilledAtAnyMomentLeavesTheOldValueOrTheNew)
{
    testing::TempFolder temp;
    const fs::path folder = fs::path(temp.configHome()) / "ZavHdrInfo";
    const fs::path store = folder / "registry.reg";
    write(valueNumber(0));

    // A fixed seed draws the same delays on each run of one build; where the kill lands still
    // depends on scheduling.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> microseconds(0, 3000);
    int lastSeen = 0;
    for (int kill = 0; kill < 300; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Starting one past the last value seen tells this round's values from the old one. With
        // lastSeen 7 the child writes 8, 9 and on, so a kill before its first save leaves 7 and a
        // later one leaves 8 or more.
        const int first = lastSeen + 1;
        const pid_t writer = startWriter(first);
        ASSERT_GT(writer, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        // Waiting reaps the child and makes sure it is gone before the store is read; a signal
        // sent is not yet a process ended.
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);

        std::ifstream in(store, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_TRUE(parseRegistryFile(bytes).has_value()) << "the store parses after every kill";
        const std::string value = ReadRegString(RegistryRoot::CurrentUser, SettingsKeyPath, InitDirectoryValueName);
        const std::string prefix = "/clips/folder-";
        ASSERT_TRUE(value.starts_with(prefix)) << value;
        // std::stoi stops at the closing slash: "/clips/folder-12/" leaves "12/", which gives 12.
        const int seen = std::stoi(value.substr(prefix.size()));
        EXPECT_TRUE(seen == lastSeen || seen >= first) << "old value " << lastSeen << " or a newer one, not " << seen;
        lastSeen = seen;
    }

    // A killed writer may leave its temporary file, so the folder is listed only after one write
    // that runs to its end. The lock file is expected to stay.
    write(valueNumber(lastSeen + 1));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"registry.reg", "registry.reg.lock"})) << "no temporary file is left";
}

} // namespace
} // namespace zav
