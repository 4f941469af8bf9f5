#include "cli/TextOutput.h"

#include "base/EightBytes.h"

#include <algorithm>
#include <cstdio>

namespace zav::cli {
namespace {

std::string hexEscape(const char* format, unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0 when none is there.
std::size_t utf8SequenceAt(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

} // namespace

std::string escapeControls(std::string_view text)
{
    std::string safe;
    appendEscaped(safe, text);
    return safe;
}

// What needs no escape is added in runs, not a character at a time: most names have no
// control in them at all, and printable ASCII is passed over eight bytes at a time.
void appendEscaped(std::string& out, std::string_view text)
{
    std::size_t run = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead >= 0x20 && lead < 0x7F) {
            for (++at; at + 8 <= text.size() && eightBytes::allPrintableAscii(eightBytes::at(text, at));)
                at += 8;
            continue;
        }
        // Most of the rest is three-byte characters (Hangul among them) whose lead byte
        // allows any continuation bytes: these are taken without the whole check.
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && at + 2 < text.size() &&
            (static_cast<unsigned char>(text[at + 1]) & 0xC0) == 0x80 &&
            (static_cast<unsigned char>(text[at + 2]) & 0xC0) == 0x80) {
            at += 3;
            continue;
        }
        const std::size_t length = utf8SequenceAt(text.substr(at));
        const bool control = length == 0 || (length == 1 && (lead < 0x20 || lead == 0x7F));
        const bool c1 = length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (!control && !c1) {
            at += length;
            continue;
        }
        out.append(text.substr(run, at - run));
        if (control)
            out += hexEscape("\\x%02x", lead);
        else
            out += hexEscape("\\u%04x", static_cast<unsigned char>(text[at + 1])); // C1: U+0080 to U+009F
        at += length == 0 ? 1 : length;
        run = at;
    }
    out.append(text.substr(run));
}

bool isValidUtf8(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = static_cast<unsigned char>(text[0]) < 0x80 ? 1 : utf8SequenceAt(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string counted(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string folderShown(const std::string& folder)
{
    return folder.empty() ? "." : folder;
}

void reportError(const Console& console, const std::string& path, const std::string& reason)
{
    // One write, so that the line cannot be torn by other output to the same terminal. A
    // reason of no path (the journal's, where the user has no folder for it) stands alone.
    console.Err << "zavhdr: " + (path.empty() ? std::string() : escapeControls(path) + ": ") + reason + '\n';
}

} // namespace zav::cli
