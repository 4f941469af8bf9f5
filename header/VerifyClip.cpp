/*
 * Measures a clip, reads the first 96 bytes of its header and compares them with a header built
 * afresh from the clip's path and size. One ClipVerification passes through the steps, each
 * filling in what it learned and adding to Problems, so a failed measurement does not stop the
 * header from being read. The comparison runs only when the header was read whole. Nothing is
 * thrown or returned early for a bad clip: the caller learns the outcome from Problems.
 */
#include "header/VerifyClip.h"

#include <algorithm>

#include "header/ClipTitle.h"
#include "base/FileSizeOf.h"
#include "header/HeaderRecord.h"
#include "base/PathRules.h"
#include "platform/FileServices.h"

namespace zav {
namespace {

HeaderReading readingOf(const HeaderBytes& bytes)
{
    std::array<std::uint8_t, THeaderRecord::ReadSize> firstBytes{};
    std::copy_n(bytes.begin(), firstBytes.size(), firstBytes.begin());
    return readHeader(firstBytes);
}

void measureClip(platform::FileServices& files, ClipVerification& check)
{
    // The order of the tests matters: Kind and Size are looked at only once the probe has no
    // error, and ClipSize stays 0 unless the path is a file. A clip that is too large still gets
    // its true size stored.
    const platform::ExclusiveSize probe = files.exclusiveSizeOf(check.ClipPath);
    if (probe.Error)
        check.Problems.push_back(ClipProblem::ClipUnmeasurable);
    else if (probe.Status.Kind != platform::PathKind::File)
        check.Problems.push_back(ClipProblem::ClipMissing);
    else if ((check.ClipSize = static_cast<std::int64_t>(probe.Status.Size)) >= FirstUnrecordableClipSize)
        check.Problems.push_back(ClipProblem::ClipTooLarge);
}

// Reads up to 96 bytes; false (with the problem noted) when the header is not there whole.
bool readWholeHeader(platform::FileServices& files, ClipVerification& check, HeaderBytes& bytes)
{
    platform::OpenFile file(files, check.HeaderPath, platform::OpenMode::SharedRead, check.Error);
    if (!file.isOpen()) {
        // A header that does not exist is an answer rather than a system failure, so Error is
        // cleared for it and stays set only beside HeaderUnreadable.
        const bool missing = check.Error == std::errc::no_such_file_or_directory;
        check.Problems.push_back(missing ? ClipProblem::HeaderMissing : ClipProblem::HeaderUnreadable);
        if (missing)
            check.Error.clear();
        return false;
    }
    check.HeaderLength = file.read(bytes.data(), bytes.size(), check.Error);
    if (check.Error) {
        check.Problems.push_back(ClipProblem::HeaderUnreadable);
        return false;
    }
    if (check.HeaderLength < bytes.size()) {
        check.Problems.push_back(ClipProblem::HeaderTooShort);
        return false;
    }
    return true;
}

void compareWithExpected(ClipVerification& check, const HeaderBytes& actual, bool sizeKnown)
{
    // What a header for this clip holds now: its size and title as make records them.
    const HeaderBytes expected = clipHeaderOf(PathRules::host(), check.ClipSize, check.ClipPath);
    const HeaderReading recorded = readingOf(actual);
    const HeaderReading wanted = readingOf(expected);
    check.RecordedSize = recorded.RecordedSize;
    check.ExpectedRecordedSize = wanted.RecordedSize;
    check.Title = recorded.Title;
    check.ExpectedTitle = wanted.Title;
    // A clip of 1000 bytes wants 1096 recorded. Without a usable size the expected header was not
    // built from a true one, so only the title and the fixed bytes are judged.
    if (sizeKnown && recorded.RecordedSize != wanted.RecordedSize)
        check.Problems.push_back(ClipProblem::WrongSize);
    if (recorded.Title != wanted.Title)
        check.Problems.push_back(ClipProblem::WrongTitle);
    // Zero means that no fixed byte differs, so the offset doubles as the flag.
    if ((check.FixedBytesMismatchAt = firstFixedByteMismatch(actual)) != 0)
        check.Problems.push_back(ClipProblem::WrongFixedBytes);
}

} // namespace

bool ClipVerification::has(ClipProblem problem) const
{
    return std::find(Problems.begin(), Problems.end(), problem) != Problems.end();
}

ClipVerification verifyClip(const std::string& clipPath, platform::FileServices& files)
{
    return verifyClip(clipPath, PathRules::host().headerPathOf(clipPath), files);
}

ClipVerification verifyClip(const std::string& clipPath, const std::string& headerPath, platform::FileServices& files)
{
    ClipVerification check;
    check.ClipPath = clipPath;
    check.HeaderPath = headerPath;
    measureClip(files, check);
    // Also false for a clip that is too large, whose size no header can hold.
    const bool sizeKnown = check.Problems.empty();
    HeaderBytes actual{};
    if (readWholeHeader(files, check, actual))
        compareWithExpected(check, actual, sizeKnown);
    return check;
}

} // namespace zav
