// Reading the store's text. The reader is strict: anything that is not plainly this
// format makes the whole file count as damaged, so that the program never writes back a
// store that it has only half understood.
#include "registryfile/RegistryFile.h"

#include "registryfile/Utf16Text.h"

#include <algorithm>

namespace zav {
namespace {

constexpr std::string_view utf16ByteOrderMark = "\xFF\xFE";
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> fileTextOf(std::string_view bytes)
{
    if (bytes.starts_with(utf16ByteOrderMark)) {
        Utf16Decoding decoded = utf8FromUtf16Le(bytes.substr(utf16ByteOrderMark.size()));
        if (!decoded.clean)
            return std::nullopt;
        return std::move(decoded.text);
    }
    if (bytes.starts_with(utf8ByteOrderMark))
        bytes.remove_prefix(utf8ByteOrderMark.size());
    return std::string(bytes);
}

// Walks the text from its first byte to its last. Each reading method takes what it
// recognises; one that answers false or no value has met damage and the parse ends.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<RegistryStore> parse()
    {
        RegistryStore store;
        if (isBlank(text_))
            return store;
        if (!takeWord(RegistryFileHeader) || !takeLineEnd())
            return std::nullopt;
        std::optional<std::string> keyPath;
        while (!atEnd()) {
            skipSpaces();
            if (takeLineEnd())
                continue;
            if (peek() == ';') {
                skipRestOfLine();
            } else if (peek() == '[') {
                keyPath = section();
                if (!keyPath)
                    return std::nullopt;
                keyCreatingIfMissing(store, *keyPath);
            } else {
                std::optional<RegistryValue> value = valueLine();
                if (!keyPath || !value)
                    return std::nullopt;
                setValue(keyCreatingIfMissing(store, *keyPath), std::move(*value));
            }
        }
        return store;
    }

  private:
    static bool isBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    bool take(char c)
    {
        if (atEnd() || text_[pos_] != c)
            return false;
        ++pos_;
        return true;
    }

    // Words of the format (dword:, hex) are taken in any ASCII case.
    bool takeWord(std::string_view word)
    {
        if (!sameRegistryName(text_.substr(pos_, word.size()), word))
            return false;
        pos_ += word.size();
        return true;
    }

    void skipSpaces()
    {
        while (peek() == ' ' || peek() == '\t')
            ++pos_;
    }

    bool atLineEnd() const { return atEnd() || peek() == '\n' || text_.substr(pos_, 2) == "\r\n"; }

    // Trailing spaces, then LF, CR LF or the end of the text.
    bool takeLineEnd()
    {
        const std::size_t start = pos_;
        skipSpaces();
        if (atEnd() || take('\n') || (take('\r') && take('\n')))
            return true;
        pos_ = start;
        return false;
    }

    void skipRestOfLine()
    {
        while (!atLineEnd())
            ++pos_;
        takeLineEnd();
    }

    // [path]; a deletion ([-path]) has no place in a store.
    std::optional<std::string> section()
    {
        const std::size_t end = std::min(text_.find('\n', pos_), text_.size());
        std::string_view line = text_.substr(pos_, end - pos_);
        line = line.substr(0, line.find_last_not_of(" \t\r") + 1);
        if (line.size() < 3 || line.back() != ']' || line[1] == '-')
            return std::nullopt;
        pos_ = end;
        takeLineEnd();
        return std::string(line.substr(1, line.size() - 2));
    }

    // "name"=data or @=data; a deletion ("name"=-) has no place in a store.
    std::optional<RegistryValue> valueLine()
    {
        RegistryValue value;
        if (!take('@')) {
            std::optional<std::string> name = quoted();
            if (!name)
                return std::nullopt;
            value.name = std::move(*name);
        }
        skipSpaces();
        if (!take('='))
            return std::nullopt;
        skipSpaces();
        if (!valueData(value) || !takeLineEnd())
            return std::nullopt;
        return value;
    }

    bool valueData(RegistryValue& value)
    {
        if (peek() == '"') {
            std::optional<std::string> text = quoted();
            value.form = RegistryValue::Form::Text;
            value.type = RegString;
            value.data = text.value_or("");
            return text.has_value();
        }
        if (takeWord("dword:")) {
            std::optional<std::uint32_t> number = hexNumber();
            value.form = RegistryValue::Form::Dword;
            value.type = RegDword;
            for (int shift = 0; number && shift < 32; shift += 8)
                value.data += static_cast<char>(*number >> shift & 0xFF);
            return number.has_value();
        }
        if (!takeWord("hex"))
            return false;
        std::optional<std::uint32_t> type = RegBinary;
        if (take('(')) {
            type = hexNumber();
            if (!type || !take(')'))
                return false;
        }
        if (!take(':'))
            return false;
        std::optional<std::string> bytes = hexBytes();
        value.form = RegistryValue::Form::Hex;
        value.type = *type;
        value.data = bytes.value_or("");
        return bytes.has_value();
    }

    // One to eight hex digits.
    std::optional<std::uint32_t> hexNumber()
    {
        std::uint32_t number = 0;
        int digits = 0;
        for (; hexDigitValue(peek()) >= 0; ++digits, ++pos_) {
            if (digits == 8)
                return std::nullopt;
            number = number << 4 | static_cast<std::uint32_t>(hexDigitValue(peek()));
        }
        return digits > 0 ? std::optional(number) : std::nullopt;
    }

    // xx,xx,... where a line ending in '\' goes on at the next.
    std::optional<std::string> hexBytes()
    {
        std::string bytes;
        for (;;) {
            skipSpaces();
            if (take('\\')) {
                if (!takeLineEnd())
                    return std::nullopt;
                continue;
            }
            if (atLineEnd())
                return bytes;
            const int high = hexDigitValue(peek());
            const int low = hexDigitValue(pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0');
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes += static_cast<char>(high << 4 | low);
            pos_ += 2;
            skipSpaces();
            if (!take(',') && !atLineEnd())
                return std::nullopt;
        }
    }

    // "..." with \\ and \" escaped; the text may run over a line end.
    std::optional<std::string> quoted()
    {
        if (!take('"'))
            return std::nullopt;
        std::string text;
        while (!atEnd()) {
            const char c = text_[pos_++];
            if (c == '"')
                return text;
            if (c == '\\') {
                if (peek() != '\\' && peek() != '"')
                    return std::nullopt;
                text += text_[pos_++];
            } else {
                text += c;
            }
        }
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

std::optional<RegistryStore> parseRegistryFile(std::string_view fileBytes)
{
    const std::optional<std::string> text = fileTextOf(fileBytes);
    if (!text)
        return std::nullopt;
    return Parser(*text).parse();
}

} // namespace zav
