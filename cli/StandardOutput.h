#pragma once
// Standard output as results go to it: through one large buffer, written in big blocks
// (a line each when a person watches it on a terminal), with a failed write remembered
// so that a full disk under a redirected output does not pass for success.
#include <array>
#include <cstdio>
#include <streambuf>
#include <system_error>

namespace zav::cli {

// True when standard output goes to a terminal.
bool standardOutputIsTerminal();

class OutputBuffer final : public std::streambuf {
  public:
    OutputBuffer(std::FILE* file, bool flushEachLine);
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

    std::FILE* file_;
    bool flushEachLine_;
    std::error_code error_;
    std::array<char, 1 << 16> buffer_;
};

} // namespace zav::cli
