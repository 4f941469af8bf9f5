// A clip's line, written and read: its name, how it is known again, what was there before.
#include "journal/JournalClipLine.h"

#include "base/PathRules.h"
#include "journal/JournalChecksum.h"
#include "journal/JournalFields.h"

namespace zav::journalLine {
namespace {

// In place of a clip's size and time that were not looked at.
constexpr std::string_view unmeasured = "-";

// The old header's fields of a clip line: its identity, size and first bytes.
bool takeOldHeader(JournalClip& clip, const std::vector<std::string_view>& f, std::size_t at)
{
    // "new" must be the last field; "old" must be followed by exactly four: device, node, size and
    // bytes in hex. Extra fields are refused in both cases.
    if (f[at] == "new" && f.size() == at + 1)
        return true;
    if (f[at] != "old" || f.size() != at + 5)
        return false;
    const auto identity = identityOf(f[at + 1], f[at + 2]);
    const auto size = numberOf<std::uint64_t>(f[at + 3]);
    auto bytes = bytesOfHex(f[at + 4]);
    // The clip's old header fields are set only after all of them have parsed, so a refused line
    // leaves them as they were.
    if (!identity || !size || !bytes || bytes->size() > THeaderRecord::Size)
        return false;
    clip.HeaderExisted = true;
    clip.OldHeaderIdentity = *identity;
    clip.OldHeaderSize = *size;
    clip.OldHeader = std::move(*bytes);
    return true;
}

} // namespace

void appendClipLine(std::string& lines, const JournalClip& clip)
{
    const std::size_t start = lines.size();
    const std::string_view listed = clip.ListedPath;
    lines += "clip";
    // Only the file name is written, since the folder comes from an earlier folder line.
    appendField(lines, listed.substr(PathRules::host().fileNameStart(listed)));
    lines += clip.renames() ? "\tr" : "\tk";
    lines += clip.IdentityEndures ? "\tl" : "\tm";
    appendIdentity(lines, clip.ClipIdentity);
    // Size and time may be left out only when the identity endures; otherwise they are written
    // even if Measured is false, because takeClipFields refuses a line that lacks both.
    if (clip.Measured || !clip.IdentityEndures) {
        appendNumber(lines, clip.ClipSize);
        appendNumber(lines, clip.ClipModified);
    } else {
        appendField(lines, unmeasured);
        appendField(lines, unmeasured);
    }
    if (!clip.HeaderExisted) {
        appendField(lines, "new");
        endLine(lines, start);
        return;
    }
    appendField(lines, "old");
    appendIdentity(lines, clip.OldHeaderIdentity);
    appendNumber(lines, clip.OldHeaderSize);
    std::string hex;
    appendHex(hex, clip.OldHeader);
    appendField(lines, hex);
    endLine(lines, start);
}

bool takeClipFields(JournalClip& clip, const std::vector<std::string_view>& f, int version)
{
    // Fields 0 to 2 are the word "clip", the name and the rename mark. Version 2 puts the kind of
    // identity at 3, which moves the rest along by one. A version 2 line with a new header thus
    // has 9 fields: the identity at 4 and 5, size and time at 6 and 7, "new" at 8.
    std::size_t at = 3;
    if (version >= 2) {
        if (f.size() < 4 || (f[3] != "l" && f[3] != "m"))
            return false;
        clip.IdentityEndures = f[at++] == "l";
    }
    if (f.size() < at + 5)
        return false;
    const auto identity = identityOf(f[at], f[at + 1]);
    // One "-" alone still counts as measured, and then fails to parse as a number, so a
    // half-measured line is refused. With both absent, size and time become 0.
    clip.Measured = f[at + 2] != unmeasured || f[at + 3] != unmeasured;
    const auto size = clip.Measured ? numberOf<std::uint64_t>(f[at + 2]) : 0;
    const auto modified = clip.Measured ? numberOf<std::int64_t>(f[at + 3]) : 0;
    if (!identity || !size || !modified || (!clip.Measured && !clip.IdentityEndures))
        return false;
    clip.ClipIdentity = *identity;
    clip.ClipSize = *size;
    clip.ClipModified = *modified;
    return takeOldHeader(clip, f, at + 4);
}

} // namespace zav::journalLine
