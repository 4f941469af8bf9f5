// The store's write with one system call failing, at every point in turn: the old store
// survives every failure, a write reported as done holds the new value, and no failure
// leaves a temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/posix/FileSettingsStore.h"
#include "registryfile/RegistryFile.h"
#include "support/FaultyFileServices.h"
#include "support/TempFolder.h"

namespace zav::platform {
namespace {

namespace fs = std::filesystem;
using zav::testing::FaultyFileServices;

const std::string key = "SoftWare\\ZavHdrInfo";
const std::string otherKey = "SoftWare\\Other";

// The counting run and the faulty runs share this one write, so a call number means the same step
// in both. An error code that tests false means success.
std::error_code writeNewValue(FileServices& files)
{
    return writeUserString(files, key, "InitDirectory", "/new/");
}

// Goes through the host's own services, so the setup is neither counted nor hit by a fault. The
// second key shows whether a write to the first one loses its neighbours.
void makeOldStore()
{
    FileServices& host = hostFileServices();
    ASSERT_FALSE(writeUserString(host, key, "InitDirectory", "/old/"));
    ASSERT_FALSE(writeUserString(host, otherKey, "Kept", "other program's value"));
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(StoreFaults, TheOldStoreSurvivesEveryFailurePoint)
{
    std::size_t callsOfAWrite = 0;
    {
        // The count is taken over an old store like the one each faulty round starts from, because
        // a write into an empty folder might take other calls.
        zav::testing::TempFolder temp;
        makeOldStore();
        FaultyFileServices counting;
        ASSERT_FALSE(writeNewValue(counting));
        callsOfAWrite = counting.calls();
    }
    // Guards the loops below: with a count of 0 they would run no round and the test would pass
    // without trying anything.
    ASSERT_GT(callsOfAWrite, 5u);

    const std::errc errors[] = {std::errc::no_space_on_device, std::errc::io_error, std::errc::permission_denied,
                                std::errc::cross_device_link};
    for (const std::errc error : errors) {
        // Calls are numbered from 1; 0 would mean no fault at all.
        for (std::size_t call = 1; call <= callsOfAWrite; ++call) {
            // ShortWrite differs from Error only when the chosen call is a write; at other calls
            // both return the error.
            for (const auto fault : {FaultyFileServices::Fault::Error, FaultyFileServices::Fault::ShortWrite}) {
                zav::testing::TempFolder temp;
                makeOldStore();
                FaultyFileServices faulty(call, std::make_error_code(error), fault);
                const std::error_code reported = writeNewValue(faulty);
                // Built after the write, since the kind of call that failed is known only then.
                SCOPED_TRACE(std::make_error_code(error).message() + " at call " + std::to_string(call) + " (" +
                             faulty.faultedAt() + ")");

                const StoredString value = readUserString(hostFileServices(), key, "InitDirectory");
                // The expected value follows what the write reported, not the fault: a write may
                // get over a fault, and then the new value must be there.
                EXPECT_EQ(value.text, reported ? "/old/" : "/new/") << "a failed write keeps the old store";
                EXPECT_EQ(readUserString(hostFileServices(), otherKey, "Kept").text, "other program's value");
                const fs::path folder = fs::path(temp.configHome()) / "ZavHdrInfo";
                // No further write comes before this listing, so the faulty write itself has to
                // clean up.
                EXPECT_EQ(namesIn(folder), (std::set<std::string>{"registry.reg", "registry.reg.lock"}));
            }
        }
    }
}

} // namespace
} // namespace zav::platform
