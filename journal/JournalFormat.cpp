// The journal's lines: fields apart by tabs, any byte of a name escaped, a checksum last.
#include "journal/JournalFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <zlib.h>

#include "base/EightBytes.h"
#include "base/FileSizeOf.h"
#include "base/PathRules.h"
#include "header/ClipTitle.h"

namespace zav {
namespace {

constexpr std::string_view versionPrefix = "ZavHdrInfo run journal\t";
// In place of a clip's size and time that were not looked at.
constexpr std::string_view unmeasured = "-";
constexpr char hexDigits[] = "0123456789abcdef";

std::uint32_t crc32Of(std::string_view bytes)
{
    // No line comes near 4 GiB: LongestJournalLine bounds them.
    return static_cast<std::uint32_t>(
        ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

void appendHex(std::string& out, std::string_view bytes)
{
    for (const char b : bytes) {
        out += hexDigits[static_cast<std::uint8_t>(b) >> 4];
        out += hexDigits[static_cast<std::uint8_t>(b) & 0x0F];
    }
}

std::optional<std::string> bytesOfHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        if (error != std::errc{} || end != hex.data() + i + 2)
            return std::nullopt;
        bytes += static_cast<char>(value);
    }
    return bytes;
}

bool needsEscape(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == '%' || c == 0x7F;
}

// The same for eight bytes: whether any of them needs it.
bool needsEscapeIn(std::uint64_t word)
{
    return eightBytes::holdsByteBelow(word, 0x20) || eightBytes::holdsByte(word, '%') ||
           eightBytes::holdsByte(word, 0x7F);
}

// A field holds any bytes: the separators, '%' and control characters go as %XX.
void appendField(std::string& line, std::string_view field)
{
    if (!line.empty())
        line += '\t';
    for (std::size_t start = 0; start < field.size();) {
        std::size_t at = start;
        while (at + 8 <= field.size() && !needsEscapeIn(eightBytes::at(field, at)))
            at += 8;
        at = static_cast<std::size_t>(
            std::find_if(field.begin() + static_cast<std::ptrdiff_t>(at), field.end(), needsEscape) - field.begin());
        line.append(field, start, at - start);
        if (at == field.size())
            break;
        line += '%';
        appendHex(line, field.substr(at, 1));
        start = at + 1;
    }
}

std::optional<std::string> unescaped(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            text += field[i];
            continue;
        }
        const auto byte = bytesOfHex(field.substr(i + 1, 2));
        if (!byte || i + 2 >= field.size())
            return std::nullopt;
        text += *byte;
        i += 2;
    }
    return text;
}

template <typename Number> void appendNumber(std::string& line, Number value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line += '\t';
    line.append(digits, end);
}

template <typename Number> std::optional<Number> numberOf(std::string_view field)
{
    Number value{};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc{} || end != field.data() + field.size() || field.empty())
        return std::nullopt;
    return value;
}

// Ends the line that `out` holds from `start` on with its checksum and its end.
void endLine(std::string& out, std::size_t start)
{
    char crc[9];
    const std::uint32_t sum = crc32Of(std::string_view(out).substr(start));
    for (int i = 0; i < 8; ++i)
        crc[i] = hexDigits[(sum >> (28 - 4 * i)) & 0x0F];
    out += '\t';
    out.append(crc, 8);
    out += '\n';
}

// The line with its checksum and its end.
void appendLine(std::string& out, const std::string& line)
{
    const std::size_t start = out.size();
    out += line;
    endLine(out, start);
}

// The line without its checksum, when the checksum holds.
std::optional<std::string_view> checkedLine(std::string_view whole)
{
    const std::size_t sumAt = whole.rfind('\t');
    if (sumAt == std::string_view::npos || whole.size() - sumAt != 9)
        return std::nullopt;
    std::uint32_t written = 0;
    const auto [last, failed] = std::from_chars(whole.data() + sumAt + 1, whole.data() + whole.size(), written, 16);
    const std::string_view line = whole.substr(0, sumAt);
    if (failed != std::errc{} || last != whole.data() + whole.size() || written != crc32Of(line))
        return std::nullopt;
    return line;
}

std::vector<std::string_view> fieldsOf(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

void appendIdentity(std::string& line, const platform::FileIdentity& identity)
{
    appendNumber(line, identity.Device);
    appendNumber(line, identity.Node);
}

std::optional<platform::FileIdentity> identityOf(std::string_view device, std::string_view node)
{
    const auto d = numberOf<std::uint64_t>(device);
    const auto n = numberOf<std::uint64_t>(node);
    if (!d || !n)
        return std::nullopt;
    return platform::FileIdentity{*d, *n};
}

// A clip's line names it in the folder of the last folder line: its listed name, whether
// the run renames it to its ZAV name (its header goes beside that name), and which kind
// of identity recognises it. A run writes one for every clip, in place after the lines
// before it.
void appendClipLine(std::string& lines, const JournalClip& clip)
{
    const std::size_t start = lines.size();
    const std::string_view listed = clip.ListedPath;
    lines += "clip";
    appendField(lines, listed.substr(PathRules::host().fileNameStart(listed)));
    lines += clip.renames() ? "\tr" : "\tk";
    lines += clip.IdentityEndures ? "\tl" : "\tm";
    appendIdentity(lines, clip.ClipIdentity);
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

// The old header's fields of a clip line: its identity, size and first bytes.
bool takeOldHeader(JournalClip& clip, const std::vector<std::string_view>& f, std::size_t at)
{
    if (f[at] == "new" && f.size() == at + 1)
        return true;
    if (f[at] != "old" || f.size() != at + 5)
        return false;
    const auto identity = identityOf(f[at + 1], f[at + 2]);
    const auto size = numberOf<std::uint64_t>(f[at + 3]);
    auto bytes = bytesOfHex(f[at + 4]);
    if (!identity || !size || !bytes || bytes->size() > THeaderRecord::Size)
        return false;
    clip.HeaderExisted = true;
    clip.OldHeaderIdentity = *identity;
    clip.OldHeaderSize = *size;
    clip.OldHeader = std::move(*bytes);
    return true;
}

// A clip line's fields after its name and rename mark: from version 2 on, the kind of
// identity; then the identity, the size and time, and the header.
bool takeClipFields(JournalClip& clip, const std::vector<std::string_view>& f, int version)
{
    std::size_t at = 3;
    if (version >= 2) {
        if (f.size() < 4 || (f[3] != "l" && f[3] != "m"))
            return false;
        clip.IdentityEndures = f[at++] == "l";
    }
    if (f.size() < at + 5)
        return false;
    const auto identity = identityOf(f[at], f[at + 1]);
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

bool isComponentSafe(std::string_view component)
{
    return component != "." && component != "..";
}

bool isWholePosixFolder(std::string_view folder)
{
    if (folder.empty() || folder.front() != '/')
        return false;
    for (std::size_t start = 1; start <= folder.size();) {
        const std::size_t end = std::min(folder.find('/', start), folder.size());
        if (!isComponentSafe(folder.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

bool isWindowsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// A drive's path ("C:\...") or a share's ("\\server\share\..."), with no "." or "..".
bool isWholeWindowsFolder(std::string_view folder)
{
    const bool drive = folder.size() >= 3 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':' &&
                       isWindowsSeparator(folder[2]);
    const bool share = folder.size() >= 3 && isWindowsSeparator(folder[0]) && isWindowsSeparator(folder[1]);
    if (!drive && !share)
        return false;
    for (std::size_t start = drive ? 3 : 2; start <= folder.size();) {
        std::size_t end = start;
        while (end < folder.size() && !isWindowsSeparator(folder[end]))
            ++end;
        const std::string_view component = folder.substr(start, end - start);
        if (!isComponentSafe(component) || component.find(':') != std::string_view::npos)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

HeaderBytes JournalClip::newHeader() const
{
    return clipHeaderOf(PathRules::host(), static_cast<std::int64_t>(ClipSize), ZavPath);
}

bool isOneName(std::string_view name)
{
    const bool windows = platform::hostPathFlavour() == platform::PathFlavour::Windows;
    const std::string_view notInAName = windows ? std::string_view("/\\:\0", 4) : std::string_view("/\0", 2);
    return !name.empty() && isComponentSafe(name) && name.find_first_of(notInAName) == std::string_view::npos;
}

bool isWholeFolder(std::string_view folder)
{
    if (folder.find('\0') != std::string_view::npos)
        return false;
    return platform::hostPathFlavour() == platform::PathFlavour::Windows ? isWholeWindowsFolder(folder)
                                                                         : isWholePosixFolder(folder);
}

void JournalWriter::start(const std::string& id, std::int64_t started, const std::string& source)
{
    appendLine(lines_, std::string(versionPrefix) + std::to_string(JournalVersion));
    std::string run = "run";
    appendField(run, id);
    appendNumber(run, started);
    appendField(run, source);
    appendLine(lines_, run);
}

void JournalWriter::clip(const std::string& folder, const JournalClip& clip)
{
    if (folder != folder_ || !(clip.FolderIdentity == folderIdentity_) || batchClips_ == 0) {
        std::string line = "folder";
        appendField(line, folder);
        appendIdentity(line, clip.FolderIdentity);
        appendLine(lines_, line);
        folder_ = folder;
        folderIdentity_ = clip.FolderIdentity;
    }
    appendClipLine(lines_, clip);
    ++batchClips_;
}

void JournalWriter::closeBatch()
{
    if (batchClips_ == 0)
        return;
    std::string line = "batch";
    appendNumber(line, batchClips_);
    appendLine(lines_, line);
    clips_ += batchClips_;
    batchClips_ = 0;
}

void JournalWriter::left(std::size_t first, std::size_t count)
{
    std::string line = "left";
    appendNumber(line, first);
    appendNumber(line, count);
    appendLine(lines_, line);
}

void JournalWriter::dropBatch()
{
    lines_.clear();
    batchClips_ = 0;
}

void JournalWriter::end()
{
    closeBatch();
    std::string line = "end";
    appendNumber(line, clips_);
    appendLine(lines_, line);
}

void JournalWriter::undone(std::int64_t when, bool completely)
{
    std::string line = "undone";
    appendNumber(line, when);
    appendField(line, completely ? "all" : "part");
    appendLine(lines_, line);
}

JournalReader JournalReader::ofOneBatch(int version)
{
    JournalReader reader(true);
    reader.oneBatch_ = true;
    reader.version_ = version;
    reader.named_ = true;
    reader.state_ = State::Clips;
    return reader;
}

void JournalReader::take(std::string_view whole, std::uint64_t at)
{
    ++lineNumber_;
    lineAt_ = at;
    const std::optional<std::string_view> line = whole.size() <= LongestJournalLine ? checkedLine(whole) : std::nullopt;
    if (state_ == State::Damaged) {
        // What an undo appended after the damage still says when the run was undone.
        if (line && line->starts_with("undone\t"))
            takeUndone(fieldsOf(*line));
        return;
    }
    if (!line)
        return damaged(whole.size() > LongestJournalLine ? "a line too long" : "its checksum does not hold",
                       lineNumber_);
    if (!takeSoundLine(*line) && state_ != State::Damaged)
        damaged("a line the journal cannot hold there", lineNumber_);
}

void JournalReader::finish(bool cutShort)
{
    judgeRecord(cutShort);
    // The clips the run left as they were are none of its changes: undo has nothing of them.
    if (!keepClips_ || left_.empty())
        return;
    std::size_t kept = 0;
    for (std::size_t clip = 0; clip < run_.Clips.size(); ++clip)
        if (clip >= left_.size() || !left_[clip]) {
            if (kept != clip)
                run_.Clips[kept] = std::move(run_.Clips[clip]);
            ++kept;
        }
    run_.Clips.resize(kept);
}

void JournalReader::judgeRecord(bool cutShort)
{
    if (state_ == State::Version || state_ == State::Run) {
        damaged("it names no run", lineNumber_ + 1);
        return;
    }
    if (state_ == State::Damaged || version_ < 2)
        return; // a version 1 journal's last line cut short was never acted on
    if (cutShort)
        damaged("its last line is cut short", lineNumber_ + 1);
    else if (batchClips_ != 0 || !batchFolders_.empty())
        damaged("it ends inside a batch of clips", batchStart_);
    else if (state_ == State::Clips) {
        run_.Recorded = JournalRun::Record::Stopped;
        problem_ = "ends where the run was stopped (it was killed, or the system went down)";
    }
}

bool JournalReader::takeSoundLine(std::string_view line)
{
    const std::vector<std::string_view> f = fieldsOf(line);
    switch (state_) {
    case State::Version:
        state_ = State::Run;
        for (int version = 1; version <= JournalVersion; ++version)
            if (line == std::string(versionPrefix) + std::to_string(version))
                version_ = version;
        return version_ != 0;
    case State::Run:
        return takeRun(f);
    case State::Clips:
        if (f[0] == "folder")
            return takeFolder(f);
        if (f[0] == "clip")
            return takeClip(f);
        if (f[0] == "batch" && version_ >= 2)
            return closeBatch(f);
        if (f[0] == "end" && version_ >= 2)
            return takeEnd(f);
        if (f[0] == "left" && version_ >= 3)
            return takeLeft(f);
        [[fallthrough]];
    case State::Ended:
        if (f[0] != "undone")
            return false;
        if (batchClips_ != 0 || !batchFolders_.empty())
            damaged("it ends inside a batch of clips", batchStart_);
        return takeUndone(f);
    case State::Damaged:
        break;
    }
    return false;
}

bool JournalReader::takeRun(const std::vector<std::string_view>& f)
{
    if (f[0] != "run" || f.size() != 4)
        return false;
    const auto id = unescaped(f[1]);
    const auto started = numberOf<std::int64_t>(f[2]);
    const auto source = unescaped(f[3]);
    if (!id || !started || !source)
        return false;
    run_.Id = *id;
    run_.Started = *started;
    run_.Source = *source;
    state_ = State::Clips;
    named_ = true;
    return true;
}

bool JournalReader::takeFolder(const std::vector<std::string_view>& f)
{
    const auto folder = f.size() >= 2 ? unescaped(f[1]) : std::nullopt;
    const auto identity = version_ >= 2 && f.size() == 4 ? identityOf(f[2], f[3]) : platform::FileIdentity{};
    if (!folder || !identity || f.size() != (version_ >= 2 ? 4u : 2u))
        return false;
    if (!isWholeFolder(*folder)) {
        damaged("a folder that is not a whole path", lineNumber_);
        return false;
    }
    if (batchClips_ == 0 && batchFolders_.empty()) {
        batchStart_ = lineNumber_;
        batchOffset_ = lineAt_;
    }
    folder_ = PathRules::host().withSeparator(*folder);
    folderIdentity_ = *identity;
    batchFolders_.push_back(folder_);
    return true;
}

bool JournalReader::takeClip(const std::vector<std::string_view>& f)
{
    const auto name = f.size() >= 3 ? unescaped(f[1]) : std::nullopt;
    if (!name || folder_.empty() || (f[2] != "r" && f[2] != "k"))
        return false;
    if (!isOneName(*name)) {
        damaged("a clip's name that is not one name", lineNumber_);
        return false;
    }
    JournalClip clip;
    if (!takeClipFields(clip, f, version_))
        return false;
    const PathRules rules = PathRules::host();
    clip.ListedPath = folder_ + *name;
    clip.ZavPath = f[2] == "r" ? rules.zavNameOf(clip.ListedPath) : clip.ListedPath;
    clip.HeaderPath = rules.headerPathOf(clip.ZavPath);
    clip.FolderIdentity = folderIdentity_;
    // A volume number of 0 is none (a run of an earlier version wrote down what Wine gave
    // it; runs now write such a clip down as known by its size and time): the clip is
    // known by its size and time, and its header, as where identities do not last.
    const auto volumeUnknown = [](const platform::FileIdentity& identity) {
        return identity.Node != 0 && identity.Device == 0;
    };
    if (version_ < 3 && clip.IdentityEndures &&
        (volumeUnknown(clip.FolderIdentity) || volumeUnknown(clip.ClipIdentity))) {
        clip.IdentityEndures = false;
        clip.FolderIdentity = {};
    }
    if (keepClips_)
        batch_.push_back(std::move(clip));
    ++batchClips_;
    if (version_ < 2)
        commitBatch(); // before batches were written down, each line stood alone
    return true;
}

bool JournalReader::closeBatch(const std::vector<std::string_view>& f)
{
    const auto count = f.size() == 2 ? numberOf<std::size_t>(f[1]) : std::nullopt;
    if (!count || *count != batchClips_ || *count == 0)
        return false;
    commitBatch();
    return true;
}

bool JournalReader::takeEnd(const std::vector<std::string_view>& f)
{
    const auto count = f.size() == 2 ? numberOf<std::size_t>(f[1]) : std::nullopt;
    if (!count || *count != clipLines_ || batchClips_ != 0 || !batchFolders_.empty())
        return false;
    state_ = State::Ended;
    return true;
}

// Clips of sound batches, each left once.
bool JournalReader::takeLeft(const std::vector<std::string_view>& f)
{
    const auto first = f.size() == 3 ? numberOf<std::size_t>(f[1]) : std::nullopt;
    const auto count = f.size() == 3 ? numberOf<std::size_t>(f[2]) : std::nullopt;
    if (!first || !count || *count == 0 || *first > clipLines_ || *count > clipLines_ - *first || batchClips_ != 0 ||
        !batchFolders_.empty())
        return false;
    if (left_.size() < clipLines_)
        left_.resize(clipLines_);
    for (std::size_t clip = *first; clip < *first + *count; ++clip) {
        if (left_[clip])
            return false;
        left_[clip] = true;
    }
    run_.ClipCount -= *count;
    return true;
}

bool JournalReader::takeUndone(const std::vector<std::string_view>& f)
{
    const auto when = f.size() >= 2 ? numberOf<std::int64_t>(f[1]) : std::nullopt;
    // Version 1 wrote no word for how much was taken back: it was all.
    const bool known = f.size() == 2 ? version_ < 2 : f.size() == 3 && (f[2] == "all" || f[2] == "part");
    if (!when || !known)
        return false;
    run_.Undone = *when;
    run_.UndoneCompletely = f.size() == 2 || f[2] == "all";
    return true;
}

void JournalReader::damaged(std::string why, std::size_t line)
{
    state_ = State::Damaged;
    run_.Recorded = JournalRun::Record::Damaged;
    problem_ = "is damaged at line " + std::to_string(line) + " (" + std::move(why) + ")";
    batch_.clear();
    batchFolders_.clear();
    batchClips_ = 0;
}

void JournalReader::commitBatch()
{
    if (version_ >= 2)
        batches_.push_back({batchOffset_, clipLines_, batchClips_});
    ++batchesRead_;
    for (std::string& folder : batchFolders_)
        addFolder(folder);
    batchFolders_.clear();
    run_.ClipCount += batchClips_;
    clipLines_ += batchClips_;
    batchClips_ = 0;
    std::move(batch_.begin(), batch_.end(), std::back_inserter(run_.Clips));
    batch_.clear();
}

void JournalReader::addFolder(const std::string& folder)
{
    if (seenFolders_.insert(folder).second)
        run_.Folders.push_back(folder);
}

} // namespace zav
