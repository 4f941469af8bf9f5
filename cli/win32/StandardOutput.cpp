// Standard streams on Windows. A console answers GetConsoleMode, a pipe or a file does
// not. A console shows the text in its own code page when given bytes (949 in Korea),
// so it is given UTF-16 through WriteConsoleW and shows every character; a file or a
// pipe gets UTF-8, which is what scripts read.
#include "cli/StandardOutput.h"

#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

#include <algorithm>

namespace zav::cli {
namespace {

HANDLE handleOf(StandardStream stream)
{
    return ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

// How many bytes at the end of `text` begin a character that the next piece finishes.
std::size_t cutCharacterLength(std::string_view text)
{
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
        const auto c = static_cast<unsigned char>(text[text.size() - back]);
        if (c < 0x80)
            return 0;
        if (c >= 0xC0) {
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return length > back ? back : 0;
        }
    }
    return 0;
}

class ConsoleWriter final : public StreamWriter {
  public:
    explicit ConsoleWriter(HANDLE console) : console_(console) {}

    std::error_code write(std::string_view text) override
    {
        pending_.append(text);
        const std::size_t whole = pending_.size() - cutCharacterLength(pending_);
        const std::wstring wide = platform::wideFromUtf8(std::string_view(pending_).substr(0, whole));
        pending_.erase(0, whole);
        std::size_t done = 0;
        while (done < wide.size()) {
            // Consoles have taken at most some tens of kilobytes in one call.
            const DWORD part = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
            DWORD written = 0;
            if (!::WriteConsoleW(console_, wide.data() + done, part, &written, nullptr))
                return platform::lastWindowsError();
            if (written == 0)
                return std::make_error_code(std::errc::io_error);
            done += written;
        }
        return {};
    }

  private:
    HANDLE console_;
    std::string pending_; // the start of a character cut at the end of the last piece
};

} // namespace

const char* outputNote()
{
    return "Output is UTF-8 when redirected to a file or a pipe; a Windows console is given its\n"
           "characters through the console itself, so any name shows whatever its code page.";
}

bool standardOutputIsTerminal()
{
    return isConsole(handleOf(StandardStream::Output));
}

bool standardOutputIsPipe()
{
    return ::GetFileType(handleOf(StandardStream::Output)) == FILE_TYPE_PIPE;
}

void keepGoingWhenOutputCloses()
{
    // Windows ends no program for it: a write to a closed pipe fails, and that is all.
}

std::unique_ptr<StreamWriter> standardStreamWriter(StandardStream stream)
{
    const HANDLE handle = handleOf(stream);
    if (isConsole(handle))
        return std::make_unique<ConsoleWriter>(handle);
    return std::make_unique<ByteWriter>(stream);
}

} // namespace zav::cli
