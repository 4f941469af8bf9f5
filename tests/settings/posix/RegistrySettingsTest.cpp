// The remembered folder as the window reads and writes it, in a store file under a
// private configuration folder.
#include <gtest/gtest.h>

#include "registryfile/RegistryFile.h"
#include "settings/RegistrySettings.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace zav {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;

// Reads and writes the InitDirectory value through ReadRegString and WriteRegString, and checks
// the store file behind them byte for byte. Tests either plant raw store text and read it through
// the settings calls, or write through those calls and compare the whole file. The calls take no
// file path, so everything relies on the configuration folder of the fixture's TempFolder being
// the one in force. The last tests fork child processes that write to the same store while others
// read or write it.
const std::string fileHead = "Windows Registry Editor Version 5.00\n\n";
const std::string ourKey = "[HKEY_CURRENT_USER\\SoftWare\\ZavHdrInfo]\n";

std::string readInitDirectory()
{
    return ReadRegString(RegistryRoot::CurrentUser, SettingsKeyPath, InitDirectoryValueName);
}

void writeInitDirectory(const std::string& text)
{
    WriteRegString(RegistryRoot::CurrentUser, SettingsKeyPath, InitDirectoryValueName, text);
}

// Throws when the file cannot be opened, so a missing store fails the test instead of passing for
// an empty one. Binary mode keeps line ends and zeros as they are.
std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The parent folders are made first because a stream creates only the file itself. The stream is a
// temporary, closed at the end of its statement, so the bytes can be read by others once this
// returns.
void putFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own configuration
// folder and no store in it. The paths are worked out on each call and create nothing.
class Settings : public ::testing::Test {
  protected:
    fs::path folder() const { return fs::path(temp.configHome()) / "ZavHdrInfo"; }
    fs::path store() const { return folder() / "registry.reg"; }
    std::string storeText() const { return contentsOf(store()); }
    void putStore(const std::string& bytes) const { putFile(store(), bytes); }

    testing::TempFolder temp;
};

// Passes only if the write throws ERegistryException with this exact message. An exception of
// another type is not caught here and reaches GoogleTest, which reports it as a failure.
void expectFailureToSet(const std::function<void()>& write)
{
    try {
        write();
        ADD_FAILURE() << "the write did not fail";
    } catch (const ERegistryException& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for 'InitDirectory'");
    }
}

TEST_F(Settings, FirstStartReadsEmptyTextAndCreatesNothing)
{
    EXPECT_EQ(readInitDirectory(), "");
    // A read must leave no trace, neither the settings folder nor a lock file.
    EXPECT_TRUE(fs::is_empty(temp.configHome()));
}

TEST_F(Settings, WrittenFolderIsReadBackAndStoredAsARegistryExport)
{
    writeInitDirectory("/home/user/clips/");
    EXPECT_EQ(readInitDirectory(), "/home/user/clips/");
    writeInitDirectory("/srv/media/");
    EXPECT_EQ(readInitDirectory(), "/srv/media/");
    // Comparing the whole file shows that the second write replaced the first line and did not add
    // another.
    EXPECT_EQ(storeText(), fileHead + ourKey + "\"InitDirectory\"=\"/srv/media/\"\n\n");
}

struct TextCase {
    const char* name;
    std::string text;
    std::string storedAs; // the value's line in the store
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

// Settings already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class StoredText : public Settings, public ::testing::WithParamInterface<TextCase> {};

TEST_P(StoredText, ComesBackUnchanged)
{
    writeInitDirectory(GetParam().text);
    EXPECT_EQ(readInitDirectory(), GetParam().text);
    EXPECT_EQ(storeText(), fileHead + ourKey + GetParam().storedAs + "\n\n");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StoredText,
    ::testing::Values(
        TextCase{"Empty", "", R"("InitDirectory"="")"},
        TextCase{"BackslashesAndQuotes", R"(C:\clips\"new"\)", R"("InitDirectory"="C:\\clips\\\"new\"\\")"},
        TextCase{"Hangul", "/home/\xEC\x82\xAC\xEC\x9A\xA9\xEC\x9E\x90/\xED\x81\xB4\xEB\xA6\xBD/",
                 "\"InitDirectory\"=\"/home/\xEC\x82\xAC\xEC\x9A\xA9\xEC\x9E\x90/\xED\x81\xB4\xEB\xA6\xBD/\""},
        TextCase{"NewlineInAFolderName", "/tmp/a\nb/", "\"InitDirectory\"=\"/tmp/a\nb/\""},
        TextCase{"NotUtf8", "/tmp/\xB0\xA1/", "\"InitDirectory\"=\"/tmp/\xB0\xA1/\""}),
    [](const auto& info) { return std::string(info.param.name); });

// When wrongType is set, the read must throw and expected is not looked at.
struct ReadCase {
    const char* name;
    std::string storeBody; // what follows the file's first line
    std::string expected;
    bool wrongType = false;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class StoredValue : public Settings, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(StoredValue, ReadsAsTheRegistryWould)
{
    // Many bodies have no line end after the value, so a last line without one has to count as
    // whole.
    putStore(fileHead + GetParam().storeBody);
    if (!GetParam().wrongType) {
        EXPECT_EQ(readInitDirectory(), GetParam().expected);
        return;
    }
    try {
        readInitDirectory();
        ADD_FAILURE() << "the read did not fail";
    } catch (const ERegistryException& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'InitDirectory'");
    }
}

// Text ends at its first zero: hex(2) data for a, zero, b, zero reads as a. Hex strings are
// UTF-16LE, so 00,ac is the syllable U+AC00, or EA B0 80 in UTF-8. Binary data is the wrong type
// when it holds bytes but reads as empty text when it has none. A value under a subkey or another
// root does not count as ours.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredValue,
    ::testing::Values(
        ReadCase{"String", ourKey + R"("InitDirectory"="C:\\clips\\")", "C:\\clips\\"},
        ReadCase{"EmptyString", ourKey + R"("InitDirectory"="")", ""},
        ReadCase{"StringHoldingAZero", ourKey + "\"InitDirectory\"=\"/a/" + std::string(1, '\0') + "/b/\"", "/a/"},
        // %TEMP%\x\ with its terminating zero, not expanded.
        ReadCase{"ExpandableString",
                 ourKey + R"("InitDirectory"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,78,00,5c,00,00,00)",
                 "%TEMP%\\x\\"},
        ReadCase{"ExpandableStringHoldingAZero", ourKey + R"("InitDirectory"=hex(2):61,00,00,00,62,00,00,00)", "a"},
        ReadCase{"StringInHexWithHangul", ourKey + R"("InitDirectory"=hex(1):00,ac,2f,00,00,00)", "\xEA\xB0\x80/"},
        ReadCase{"ZeroLengthBinary", ourKey + R"("InitDirectory"=hex:)", ""},
        ReadCase{"ZeroLengthExpandable", ourKey + R"("InitDirectory"=hex(2):)", ""},
        ReadCase{"Dword", ourKey + R"("InitDirectory"=dword:00000001)", "", true},
        ReadCase{"Binary", ourKey + R"("InitDirectory"=hex:2f,00)", "", true},
        ReadCase{"MultiString", ourKey + R"("InitDirectory"=hex(7):61,00,00,00,00,00)", "", true},
        ReadCase{"Qword", ourKey + R"("InitDirectory"=hex(b):01,00,00,00,00,00,00,00)", "", true},
        ReadCase{"NamesInAnotherCase", "[hkey_current_user\\SOFTWARE\\zavhdrinfo]\n\"initdirectory\"=\"/x/\"", "/x/"},
        ReadCase{"OtherValueOnly", ourKey + R"("Other"="/x/")", ""}, ReadCase{"KeyWithNoValues", ourKey, ""},
        ReadCase{"ValueUnderASubkey", "[HKEY_CURRENT_USER\\SoftWare\\ZavHdrInfo\\Sub]\n\"InitDirectory\"=\"/x/\"", ""},
        ReadCase{"ValueUnderAnotherRoot", "[HKEY_LOCAL_MACHINE\\SoftWare\\ZavHdrInfo]\n\"InitDirectory\"=\"/x/\"", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, ReadsARegistryExportInUtf16)
{
    const std::u16string exported = u"Windows Registry Editor Version 5.00\r\n\r\n"
                                    u"[HKEY_CURRENT_USER\\SoftWare\\ZavHdrInfo]\r\n"
                                    u"\"InitDirectory\"=\"D:\\\\영상\\\\\"\r\n\r\n";
    // The byte order mark comes first, then each unit with its low byte ahead of its high byte.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : exported)
        bytes += bytesOf({unit & 0xFF, unit >> 8});
    putStore(bytes);
    EXPECT_EQ(readInitDirectory(), "D:\\\xEC\x98\x81\xEC\x83\x81\\");
}

TEST_F(Settings, WriteKeepsEveryOtherKeyAndValue)
{
    // This text is already in the form the writer produces, with lower-case hex and one blank line
    // after each key, so it must come through a rewrite without a single byte changed.
    const std::string others = "[HKEY_CURRENT_USER\\SoftWare\\Other]\n"
                               "@=\"default\"\n"
                               "\"Count\"=dword:0000ffff\n"
                               "\"Blob\"=hex:00,01,fe,ff\n"
                               "\"Path\"=hex(2):25,00,41,00,25,00,00,00\n"
                               "\"None\"=hex(0):\n"
                               "\n"
                               "[HKEY_CURRENT_USER\\SoftWare\\Empty]\n"
                               "\n";
    // Our value starts as a dword between two others, which lets the test see both the change of
    // type and the kept position.
    putStore(fileHead + ourKey + "\"Before\"=\"1\"\n\"InitDirectory\"=dword:00000007\n\"After\"=hex(7):00,00\n\n" +
             others);
    writeInitDirectory("/clips/");

    // Our value takes the string type in its old place; everything else is as it was.
    EXPECT_EQ(storeText(), fileHead + ourKey +
                               "\"Before\"=\"1\"\n\"InitDirectory\"=\"/clips/\"\n\"After\"=hex(7):00,00\n\n" + others);
    EXPECT_EQ(readInitDirectory(), "/clips/");
}

TEST_F(Settings, WriteFindsTheKeyAndValueInAnyCase)
{
    putStore(fileHead + "[hkey_current_user\\software\\zavhdrinfo]\n\"initdirectory\"=\"/old/\"\n\n");
    writeInitDirectory("/new/");
    // The spelling already in the store wins over the one used for writing, and no second key or
    // value appears.
    EXPECT_EQ(storeText(), fileHead + "[hkey_current_user\\software\\zavhdrinfo]\n\"initdirectory\"=\"/new/\"\n\n");
}

TEST_F(Settings, WriteThatCannotStoreRaisesAndReadStillStarts)
{
    // A configuration folder below a regular file can be neither made nor written, even by root.
    putFile(temp.path("plain-file"), "x");
    ::setenv("XDG_CONFIG_HOME", (temp.path("plain-file") + "/config").c_str(), 1);
    expectFailureToSet([] { writeInitDirectory("/clips/"); });
    // Unlike the write, a read that cannot reach its store gives empty text and does not throw.
    EXPECT_EQ(readInitDirectory(), "");
}

TEST_F(Settings, WriteRaisesWhenTheStoreFolderIsAFile)
{
    // A regular file now stands where the settings folder has to be, and the failed write must
    // leave it alone.
    putFile(folder(), "not a folder");
    expectFailureToSet([] { writeInitDirectory("/clips/"); });
    EXPECT_EQ(contentsOf(folder()), "not a folder");
}

TEST_F(Settings, AStoreThatIsAFolderIsNeitherReadNorReplaced)
{
    // The folder inside lets the last check see that the contents survived and that the store was
    // not removed and made again.
    fs::create_directories(store() / "inside");
    EXPECT_EQ(readInitDirectory(), "");
    expectFailureToSet([] { writeInitDirectory("/clips/"); });
    EXPECT_TRUE(fs::is_directory(store() / "inside"));
}

TEST_F(Settings, AFailedWriteLeavesTheOldStoreWhole)
{
    writeInitDirectory("/old/");
    const std::string before = storeText();
    // The lock cannot be taken while a folder stands where the lock file goes.
    fs::remove(folder() / "registry.reg.lock");
    fs::create_directory(folder() / "registry.reg.lock");
    expectFailureToSet([] { writeInitDirectory("/new/"); });
    EXPECT_EQ(storeText(), before);
    // The lock's path is still blocked at this point, so reading must work without being able to
    // open the lock file.
    EXPECT_EQ(readInitDirectory(), "/old/");
}

TEST_F(Settings, ADamagedStoreReadsEmptyAndIsKeptAsideByTheNextWrite)
{
    // No header line here, so the parser refuses the file; the read turns that into empty text.
    const std::string firstDamage = bytesOf({0x7f, 'E', 'L', 'F', 0, 0xff, '\n'});
    putStore(firstDamage);
    EXPECT_EQ(readInitDirectory(), "");

    writeInitDirectory("/clips/");
    EXPECT_EQ(readInitDirectory(), "/clips/");
    EXPECT_EQ(contentsOf(folder() / "registry.reg.damaged"), firstDamage);

    // The second damage is of another kind, a sound start that breaks off inside a quoted text.
    const std::string secondDamage = fileHead + ourKey + "\"InitDirectory\"=\"cut sh";
    putStore(secondDamage);
    writeInitDirectory("/again/");
    EXPECT_EQ(readInitDirectory(), "/again/");
    // The copy set aside first keeps its name and contents, and the later one gets the next free
    // name, so no damaged store is overwritten.
    EXPECT_EQ(contentsOf(folder() / "registry.reg.damaged"), firstDamage);
    EXPECT_EQ(contentsOf(folder() / "registry.reg.damaged-2"), secondDamage);
}

// Runs `work` in a child process; its exit status says whether every write succeeded.
pid_t forkWorker(const std::function<void()>& work)
{
    const pid_t child = ::fork();
    // The child must never return from here, or it would carry on with the parent's test run. That
    // is why every exception is caught, and why it leaves through _exit, which runs no destructors
    // or exit handlers and so leaves the parent's temporary folder in place.
    if (child == 0) {
        try {
            work();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return child;
}

bool finishedCleanly(pid_t child)
{
    int status = 0;
    // The exit status means something only after a normal exit, so WIFEXITED is asked first; a
    // child killed by a signal counts as failed.
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(Settings, AReaderNeverSeesAHalfWrittenStore)
{
    // Values long enough that the store spans several reads.
    const std::string first = std::string("/").append(6000, 'a').append("/");
    // The two values differ in both letter and length, 6002 against 9002 bytes, so a cut or mixed
    // text equals neither.
    const std::string second = std::string("/").append(9000, 'b').append("/");
    // Written before the fork, so the reader never meets a missing store, whose empty text would
    // look like a torn read.
    writeInitDirectory(first);
    // The writer begins with the second value and then alternates, so each of its 300 writes
    // changes the store.
    const pid_t writer = forkWorker([&] {
        for (int i = 0; i < 300; ++i)
            writeInitDirectory(i % 2 ? first : second);
    });
    int reads = 0;
    int status = 0;
    std::optional<std::size_t> tornSize;
    // With WNOHANG the call returns 0 while the child still runs. The call that ends the loop also
    // collects the child and fills in status, so there must be no second wait.
    while (::waitpid(writer, &status, WNOHANG) == 0) {
        const std::string seen = readInitDirectory();
        // Only the first torn size is kept, and the loop goes on so that the child is still
        // collected.
        if (seen != first && seen != second && !tornSize)
            tornSize = seen.size();
        ++reads;
    }
    // The message is built only when the check fails, which is when tornSize holds a value.
    EXPECT_FALSE(tornSize) << "a read saw " << *tornSize << " bytes";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Guards against a pass in which the writer finished before a single read was compared.
    EXPECT_GT(reads, 0);
}

TEST_F(Settings, TwoWritersAtOnceLoseNeitherValue)
{
    constexpr int rounds = 150;
    // The returned function holds its own copy of the name and counts from 1 to 150 under it.
    auto writerOf = [](const std::string& name) {
        return [name] {
            for (int i = 1; i <= rounds; ++i)
                WriteRegString(RegistryRoot::CurrentUser, SettingsKeyPath, name, std::to_string(i));
        };
    };
    // Both children rewrite the same file under different value names. Each write has to read the
    // store, change it and put it back as one step, or a writer working from an old copy would
    // wipe out the other's latest number.
    const pid_t one = forkWorker(writerOf("One"));
    const pid_t two = forkWorker(writerOf("Two"));
    EXPECT_TRUE(finishedCleanly(one));
    EXPECT_TRUE(finishedCleanly(two));
    // Each value must end at 150, its writer's last number. A lower number or empty text would
    // mean that the other writer had overwritten it.
    EXPECT_EQ(ReadRegString(RegistryRoot::CurrentUser, SettingsKeyPath, "One"), std::to_string(rounds));
    EXPECT_EQ(ReadRegString(RegistryRoot::CurrentUser, SettingsKeyPath, "Two"), std::to_string(rounds));
}

} // namespace
} // namespace zav
