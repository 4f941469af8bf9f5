// The journal's file: written a folder's clips at a time, each batch made durable before
// the run acts on it, and read back whole by undo.
#include "header/RunJournal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>

#include "base/FileSizeOf.h"
#include "base/PathRules.h"
#include "header/ClipTitle.h"
#include "platform/WholeFile.h"

namespace zav {
namespace {

using platform::FileServices;
using platform::FileStatus;
using platform::Links;
using platform::PathKind;

constexpr std::string_view versionLine = "ZavHdrInfo run journal\t1";
constexpr std::string_view journalExtension = ".journal";
// In place of a clip's size and time that were not looked at.
constexpr std::string_view unmeasured = "-";

char separator()
{
    return platform::hostPathFlavour() == platform::PathFlavour::Windows ? '\\' : '/';
}

// CRC-32 (as zip computes it), eight bytes a step through eight tables.
std::uint32_t crc32Of(std::string_view bytes)
{
    using Tables = std::array<std::array<std::uint32_t, 256>, 8>;
    static const Tables tables = [] {
        Tables t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (std::size_t k = 1; k < 8; ++k)
            for (std::size_t i = 0; i < 256; ++i)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        return t;
    }();
    const auto byte = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at]));
    };
    std::uint32_t crc = 0xFFFFFFFFu;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        const std::uint32_t low = crc ^ (byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
              tables[4][low >> 24] ^ tables[3][byte(at + 4)] ^ tables[2][byte(at + 5)] ^ tables[1][byte(at + 6)] ^
              tables[0][byte(at + 7)];
    }
    for (; at < bytes.size(); ++at)
        crc = tables[0][(crc ^ byte(at)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

constexpr char hexDigits[] = "0123456789abcdef";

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

// A field holds any bytes: the separators, '%' and control characters go as %XX. A
// field may come in parts (a folder and a name).
void appendFieldPart(std::string& line, std::string_view part)
{
    for (std::size_t start = 0; start < part.size();) {
        const auto special = std::find_if(part.begin() + static_cast<std::ptrdiff_t>(start), part.end(), needsEscape);
        const auto at = static_cast<std::size_t>(special - part.begin());
        line.append(part, start, at - start);
        if (at == part.size())
            break;
        line += '%';
        appendHex(line, part.substr(at, 1));
        start = at + 1;
    }
}

void appendField(std::string& line, std::string_view field)
{
    if (!line.empty())
        line += '\t';
    appendFieldPart(line, field);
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

// The line with its checksum and its end.
void appendLine(std::string& out, const std::string& line)
{
    char crc[9];
    const std::uint32_t sum = crc32Of(line);
    for (int i = 0; i < 8; ++i)
        crc[i] = hexDigits[(sum >> (28 - 4 * i)) & 0x0F];
    out += line;
    out += '\t';
    out.append(crc, 8);
    out += '\n';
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
    if (error != std::errc{} || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

// The clip's paths are its folder's whole path and their names.
// A clip's line names it in the folder of the last folder line: its listed name, and
// whether the run renames it to its ZAV name (its header goes beside that name).
std::string clipLine(const JournalClip& clip)
{
    const std::string_view listed = clip.ListedPath;
    std::string line = "clip\t";
    appendFieldPart(line, listed.substr(PathRules::host().fileNameStart(listed)));
    line += clip.renames() ? "\tr" : "\tk";
    appendNumber(line, clip.ClipIdentity.Device);
    appendNumber(line, clip.ClipIdentity.Node);
    if (clip.Measured) {
        appendNumber(line, clip.ClipSize);
        appendNumber(line, clip.ClipModified);
    } else {
        appendField(line, unmeasured);
        appendField(line, unmeasured);
    }
    if (!clip.HeaderExisted) {
        appendField(line, "new");
        return line;
    }
    appendField(line, "old");
    appendNumber(line, clip.OldHeaderIdentity.Device);
    appendNumber(line, clip.OldHeaderIdentity.Node);
    appendNumber(line, clip.OldHeaderSize);
    std::string hex;
    appendHex(hex, clip.OldHeader);
    appendField(line, hex);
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

std::optional<JournalClip> clipOf(const std::vector<std::string_view>& f, const std::string& folder)
{
    if ((f.size() != 8 && f.size() != 12) || (f[2] != "r" && f[2] != "k"))
        return std::nullopt;
    JournalClip clip;
    const auto listed = unescaped(f[1]);
    const auto device = numberOf<std::uint64_t>(f[3]);
    const auto node = numberOf<std::uint64_t>(f[4]);
    clip.Measured = f[5] != unmeasured || f[6] != unmeasured;
    const auto size = clip.Measured ? numberOf<std::uint64_t>(f[5]) : 0;
    const auto modified = clip.Measured ? numberOf<std::int64_t>(f[6]) : 0;
    if (!listed || !device || !node || !size || !modified)
        return std::nullopt;
    const PathRules rules = PathRules::host();
    clip.ListedPath = folder + *listed;
    clip.ZavPath = f[2] == "r" ? rules.zavNameOf(clip.ListedPath) : clip.ListedPath;
    clip.HeaderPath = rules.headerPathOf(clip.ZavPath);
    clip.ClipIdentity = {*device, *node};
    clip.ClipSize = *size;
    clip.ClipModified = *modified;
    if (f[7] == "new" && f.size() == 8)
        return clip;
    if (f[7] != "old" || f.size() != 12)
        return std::nullopt;
    const auto oldDevice = numberOf<std::uint64_t>(f[8]);
    const auto oldNode = numberOf<std::uint64_t>(f[9]);
    const auto oldSize = numberOf<std::uint64_t>(f[10]);
    const auto oldHeader = bytesOfHex(f[11]);
    if (!oldDevice || !oldNode || !oldSize || !oldHeader || oldHeader->size() > THeaderRecord::Size)
        return std::nullopt;
    clip.HeaderExisted = true;
    clip.OldHeaderIdentity = {*oldDevice, *oldNode};
    clip.OldHeaderSize = *oldSize;
    clip.OldHeader = *oldHeader;
    return clip;
}

std::string journalPathOf(FileServices& files, const std::string& id)
{
    return journalFolder(files) + separator() + id + std::string(journalExtension);
}

// A run's id is when it began, in UTC so that ids sort as the runs began.
std::string idAt(std::time_t when)
{
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", std::gmtime(&when));
    return std::string(text, length);
}

} // namespace

HeaderBytes JournalClip::newHeader() const
{
    return packHeader(
        buildHeader(sizeCutTo32Bits(static_cast<std::int64_t>(ClipSize)), titleBytesOf(PathRules::host(), ZavPath)));
}

std::error_code readHeaderStart(FileServices& files, const std::string& path, const FileStatus& status,
                                std::string& bytes)
{
    std::error_code error;
    platform::OpenFile file(files, path, platform::OpenMode::SharedRead, error);
    if (error)
        return error;
    const FileStatus opened = file.status();
    if (opened.Error)
        return opened.Error;
    // Another file put there meanwhile: its bytes are not the ones looked at.
    if (!(opened.Identity == status.Identity))
        return std::make_error_code(std::errc::resource_unavailable_try_again);
    bytes.assign(THeaderRecord::Size, '\0');
    bytes.resize(file.read(bytes.data(), bytes.size(), error));
    return error;
}

std::string journalFolder(FileServices& files)
{
    return files.userStateDirectory() + separator() + "ZavHdrInfo";
}

RunJournal::RunJournal(FileServices& files) : files_(files) {}

std::error_code RunJournal::start(const std::string& source)
{
    const std::string folder = journalFolder(files_);
    if (const std::error_code error = files_.createDirectories(folder))
        return error;
    const std::time_t now = std::time(nullptr);
    std::error_code error;
    // Two runs begun in one second get ids of their own.
    for (int attempt = 1; attempt < 100; ++attempt) {
        // Two digits, so that ids still sort as the runs began.
        id_ = idAt(now) + (attempt > 1 ? (attempt < 10 ? "-0" : "-") + std::to_string(attempt) : "");
        file_ = platform::OpenFile(files_, journalPathOf(files_, id_), platform::OpenMode::CreateNew, error);
        if (error != std::errc::file_exists)
            break;
    }
    if (error)
        return error;
    std::string lines;
    appendLine(lines, std::string(versionLine));
    std::string run;
    appendField(run, "run");
    appendField(run, id_);
    appendNumber(run, static_cast<std::int64_t>(now));
    appendField(run, source);
    appendLine(lines, run);
    // The new file's name is durable only with its folder; its first lines become durable
    // with the first clips'.
    if ((error = write(lines)) || (error = files_.syncFolder(folder))) {
        file_.close();
        files_.remove(journalPathOf(files_, id_));
    }
    return error;
}

std::error_code RunJournal::record(const std::vector<std::string>& clipPaths, const Refused& refused)
{
    return record(
        [&clipPaths](const std::function<void(const std::string&, const platform::FileIdentity&)>& each) {
            for (const std::string& path : clipPaths)
                each(path, {});
        },
        {}, refused);
}

std::error_code RunJournal::record(const EachClip& clipPaths, const HeaderMayExist& headerMayExist,
                                   const Refused& refused)
{
    // Written a piece at a time, so that a folder of many clips costs little memory, and
    // made durable once at the end.
    constexpr std::size_t piece = 1 << 20;
    std::string lines;
    std::error_code error;
    bool any = false;
    clipPaths([&](const std::string& path, const platform::FileIdentity& listed) {
        if (error)
            return;
        std::error_code unseen;
        bool header = false;
        std::optional<JournalClip> clip = planOf(path, listed, headerMayExist, unseen, header);
        if (unseen && refused)
            refused(path, unseen, header);
        if (!clip)
            return;
        const std::string& folder = wholeFolderOf(path);
        if (folder != folderLine_) {
            std::string line = "folder";
            appendField(line, folder);
            appendLine(lines, line);
            folderLine_ = folder;
        }
        appendLine(lines, clipLine(*clip));
        any = true;
        if (lines.size() >= piece && !error) {
            error = write(lines);
            lines.clear();
        }
    });
    if (!error && !lines.empty())
        error = write(lines);
    if (!any || error)
        return error;
    recordedAClip_ = true;
    return file_.flush();
}

// The journal names files by whole paths, so that undo finds them from any folder.
const std::string& RunJournal::wholeFolderOf(const std::string& path)
{
    const std::string_view folder = std::string_view(path).substr(0, PathRules::host().fileNameStart(path));
    if (folder == folder_ && !wholeFolder_.empty())
        return wholeFolder_;
    folder_ = folder;
    wholeFolder_ = PathRules::host().withSeparator(platform::wholePathOf(folder_));
    return wholeFolder_;
}

void RunJournal::finish()
{
    if (!file_.isOpen())
        return;
    file_.close();
    if (!recordedAClip_)
        files_.remove(journalPathOf(files_, id_));
    dropOldRuns(journalFolder(files_));
}

// What the run will find: the clip under its listed name, or under its ZAV name when an
// earlier run renamed it; the header beside the ZAV name, new or to be written over.
std::optional<JournalClip> RunJournal::planOf(const std::string& clipPath, const platform::FileIdentity& listed,
                                              const HeaderMayExist& headerMayExist, std::error_code& error,
                                              bool& header)
{
    const PathRules rules = PathRules::host();
    JournalClip clip;
    clip.ListedPath = clipPath;
    const bool needsRename = rules.needsZavName(clipPath);
    clip.ZavPath = needsRename ? rules.zavNameOf(clipPath) : clipPath;
    clip.HeaderPath = rules.headerPathOf(clip.ZavPath);
    const bool headerIsNew = headerMayExist && !headerMayExist(clip.HeaderPath);
    // A clip the listing names, whose header will be new: its identity is enough for undo,
    // which measures the clip through the header the run writes.
    if (listed.Node != 0 && headerIsNew) {
        clip.ClipIdentity = listed;
        clip.Measured = false;
        return clip;
    }
    FileStatus status = files_.statusOf(clipPath, Links::DontFollow);
    if (status.Kind == PathKind::Missing && !status.Error && needsRename) {
        clip.ListedPath = clip.ZavPath;
        status = files_.statusOf(clip.ZavPath, Links::DontFollow);
    }
    // The clip's name may be a link: the link is renamed, the file it leads to is measured.
    const FileStatus measured = status.Kind == PathKind::Link ? files_.statusOf(clipPath, Links::Follow) : status;
    // What cannot be looked at cannot be written down, so the run must leave it.
    if ((error = status.Error ? status.Error : measured.Error))
        return std::nullopt;
    if (measured.Kind != PathKind::File || static_cast<std::int64_t>(measured.Size) >= FirstUnrecordableClipSize)
        return std::nullopt;
    clip.ClipIdentity = status.Identity;
    clip.ClipSize = measured.Size;
    clip.ClipModified = status.ModifiedTime;

    if (headerIsNew)
        return clip;
    header = true;
    const FileStatus old = files_.statusOf(clip.HeaderPath, Links::DontFollow);
    if ((error = old.Error))
        return std::nullopt;
    if (old.Kind == PathKind::Missing)
        return clip;
    // Anything but one plain file of one name keeps its header unwritten and the clip its name.
    if (old.Kind != PathKind::File || old.LinkCount != 1)
        return std::nullopt;
    std::string oldBytes;
    if ((error = readHeaderStart(files_, clip.HeaderPath, old, oldBytes)))
        return std::nullopt;
    clip.HeaderExisted = true;
    clip.OldHeaderIdentity = old.Identity;
    clip.OldHeaderSize = old.Size;
    clip.OldHeader = std::move(oldBytes);
    return clip;
}

std::error_code RunJournal::write(const std::string& lines)
{
    std::error_code error;
    const std::size_t written = file_.write(lines.data(), lines.size(), error);
    if (!error && written != lines.size())
        error = std::make_error_code(std::errc::no_space_on_device);
    return error;
}

void RunJournal::dropOldRuns(const std::string& folder)
{
    std::error_code error;
    const std::vector<std::string> ids = keptRunIds(files_, error);
    for (std::size_t i = 0; !error && i + KeptRuns < ids.size(); ++i)
        files_.remove(folder + separator() + ids[i] + std::string(journalExtension));
}

std::vector<std::string> keptRunIds(FileServices& files, std::error_code& error)
{
    std::vector<std::string> ids;
    error = files.forEachName(journalFolder(files), [&ids](std::string_view name, PathKind kind) {
        if (kind == PathKind::File && name.size() > journalExtension.size() && name.ends_with(journalExtension))
            ids.emplace_back(name.substr(0, name.size() - journalExtension.size()));
    });
    if (error == std::errc::no_such_file_or_directory)
        error.clear();
    std::sort(ids.begin(), ids.end());
    return ids;
}

JournalReading readJournal(FileServices& files, const std::string& id)
{
    JournalReading reading;
    std::error_code error;
    const std::optional<std::string> text = platform::readWholeFile(files, journalPathOf(files, id), error);
    if (!text) {
        reading.Problem = error == std::errc::no_such_file_or_directory
                              ? "no journal of run " + id
                              : "cannot read the journal of run " + id + ": " + error.message();
        return reading;
    }
    JournalRun run;
    bool sawRun = false;
    std::string folder; // of the clips that follow
    std::size_t lineNumber = 0;
    // A last line with no end was cut short before it was durable: the run never acted on it.
    for (std::size_t start = 0, end; (end = text->find('\n', start)) != std::string::npos; start = end + 1) {
        ++lineNumber;
        const std::string_view whole = std::string_view(*text).substr(start, end - start);
        const std::size_t sumAt = whole.rfind('\t');
        std::optional<std::uint32_t> written;
        if (sumAt != std::string_view::npos && whole.size() - sumAt == 9) {
            std::uint32_t value = 0;
            const auto [last, failed] =
                std::from_chars(whole.data() + sumAt + 1, whole.data() + whole.size(), value, 16);
            if (failed == std::errc{} && last == whole.data() + whole.size())
                written = value;
        }
        const std::string_view line = whole.substr(0, sumAt);
        bool sound = written && *written == crc32Of(line);
        if (sound) {
            const std::vector<std::string_view> f = fieldsOf(line);
            if (lineNumber == 1) {
                sound = line == versionLine;
            } else if (f[0] == "run" && f.size() == 4 && !sawRun) {
                const auto started = numberOf<std::int64_t>(f[2]);
                const auto runId = unescaped(f[1]);
                const auto source = unescaped(f[3]);
                sound = started && runId && source;
                if (sound) {
                    run.Id = *runId;
                    run.Started = *started;
                    run.Source = *source;
                    sawRun = true;
                }
            } else if (f[0] == "folder" && f.size() == 2 && sawRun) {
                const auto named = unescaped(f[1]);
                sound = named.has_value();
                if (sound)
                    folder = *named;
            } else if (f[0] == "clip" && sawRun && !folder.empty()) {
                std::optional<JournalClip> clip = clipOf(f, folder);
                sound = clip.has_value();
                if (sound)
                    run.Clips.push_back(std::move(*clip));
            } else if (f[0] == "undone" && f.size() == 2 && sawRun) {
                run.Undone = numberOf<std::int64_t>(f[1]);
                sound = run.Undone.has_value();
            } else {
                sound = false;
            }
        }
        if (!sound) {
            reading.Problem = "the journal of run " + id + " is damaged (line " + std::to_string(lineNumber) + ")";
            return reading;
        }
    }
    if (!sawRun) {
        reading.Problem = "the journal of run " + id + " is damaged (it names no run)";
        return reading;
    }
    reading.Run = std::move(run);
    return reading;
}

std::error_code markUndone(FileServices& files, const std::string& id, bool whole)
{
    // A run taken back in part keeps no mark, so that undo can be run again for the rest.
    if (!whole)
        return {};
    const std::string path = journalPathOf(files, id);
    std::error_code error;
    std::optional<std::string> text = platform::readWholeFile(files, path, error);
    if (!text)
        return error;
    // A last line cut short was never acted on; the mark goes after the whole lines.
    text->resize(text->rfind('\n') + 1);
    std::string line;
    appendField(line, "undone");
    appendNumber(line, static_cast<std::int64_t>(std::time(nullptr)));
    appendLine(*text, line);
    return platform::replaceFileAtomically(files, path, *text);
}

} // namespace zav
