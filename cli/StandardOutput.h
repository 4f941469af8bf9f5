#pragma once
// Standard output as results go to it: through one large buffer, written in big blocks
// (a line each when a person watches it on a terminal), with a failed write remembered
// so that a full disk under a redirected output does not pass for success.
// The program's text is UTF-8; a file or a pipe gets those bytes as they are, and a
// Windows console gets the characters through the console's own UTF-16 writer.
#include <array>
#include <cstdio>
#include <memory>
#include <streambuf>
#include <string_view>
#include <system_error>

namespace zav::cli {

// True when standard output goes to a terminal.
bool standardOutputIsTerminal();
// True when standard output goes into a pipe.
bool standardOutputIsPipe();
// A closed standard output fails the writes to it, and stops nothing: the results are a
// report of the work, not the work.
void keepGoingWhenOutputCloses();

// What --help says of the output on this host, in a line or two.
const char* outputNote();

enum class StandardStream { Output, Error };

// Writes the UTF-8 text given to it, in pieces that may cut a character in two.
class StreamWriter {
  public:
    virtual ~StreamWriter() = default;
    virtual std::error_code write(std::string_view text) = 0;
};

// The bytes as they are, through the C library's stream.
class ByteWriter final : public StreamWriter {
  public:
    explicit ByteWriter(StandardStream stream);
    std::error_code write(std::string_view text) override;

  private:
    std::FILE* file_;
};

// The writer this host picks for the stream as it is now (console, terminal, file or pipe).
std::unique_ptr<StreamWriter> standardStreamWriter(StandardStream stream);

class OutputBuffer final : public std::streambuf {
  public:
    OutputBuffer(StandardStream stream, bool flushEachLine);
    ~OutputBuffer() override;
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // True once a write has failed, and why.
    bool failed() const { return static_cast<bool>(error_); }
    std::error_code error() const { return error_; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    bool writeOut();

    std::unique_ptr<StreamWriter> writer_;
    bool flushEachLine_;
    std::error_code error_;
    std::array<char, 1 << 16> buffer_;
};

} // namespace zav::cli
