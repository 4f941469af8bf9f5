/*
 * Collects output in one block and passes it to a stream writer when the block is full, on sync
 * and, if asked, after text holding a line break. writeOut() is the single way out, and the first
 * error it meets stays in error_.
 */
#include "cli/StandardOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zav::cli {

ByteWriter::ByteWriter(StandardStream stream) : file_(stream == StandardStream::Output ? stdout : stderr) {}

std::error_code ByteWriter::write(std::string_view text)
{
    errno = 0;
    // fwrite may only fill the C library's own buffer, so a full disk can first show in fflush.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
        return {errno != 0 ? errno : EIO, std::generic_category()};
    return {};
}

OutputBuffer::OutputBuffer(StandardStream stream, bool flushEachLine)
    : writer_(standardStreamWriter(stream)), flushEachLine_(flushEachLine)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

OutputBuffer::~OutputBuffer()
{
    sync();
}

bool OutputBuffer::writeOut()
{
    const auto count = static_cast<std::size_t>(pptr() - pbase());
    // After a failure nothing more is written, but the block is still emptied, so the pointers
    // stay valid.
    if (count > 0 && !error_)
        error_ = writer_->write(std::string_view(pbase(), count));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return !error_;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c)
{
    if (!writeOut())
        return traits_type::eof();
    // writeOut() has emptied the block, so there is room for c; eof carries no character to store.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        if (flushEachLine_ && c == '\n')
            writeOut();
    }
    return traits_type::not_eof(c);
}

std::streamsize OutputBuffer::xsputn(const char* text, std::streamsize count)
{
    std::streamsize done = 0;
    while (done < count) {
        if (pptr() == epptr() && !writeOut())
            return done;
        const auto room = static_cast<std::streamsize>(epptr() - pptr());
        const std::streamsize part = std::min(room, count - done);
        std::memcpy(pptr(), text + done, static_cast<std::size_t>(part));
        pbump(static_cast<int>(part));
        done += part;
    }
    // One break anywhere sends everything held, including an unfinished line after it.
    if (flushEachLine_ && std::memchr(text, '\n', static_cast<std::size_t>(count)))
        writeOut();
    return done;
}

int OutputBuffer::sync()
{
    return writeOut() ? 0 : -1;
}

} // namespace zav::cli
