#include "header/InspectHeader.h"

#include <algorithm>
#include <system_error>

#include "folders/CaseBlindFolders.h"
#include "folders/InAnyCase.h"
#include "base/FileSizeOf.h"
#include "base/PathRules.h"
#include "base/SizeText.h"
#include "platform/CodePage.h"
#include "platform/FileServices.h"
#include "platform/Locale.h"

namespace zav {
namespace {

// Measures the clip beside the header, its name compared without regard to case as on
// the cards clips end up on: x.zav_hdr belongs to X.ZAV. The folder is listed only when
// the clip is not there under the exact name; a folder that could not be listed leaves
// the clip unmeasurable, not missing.
void measureCompanionClip(platform::FileServices& files, const PathRules& rules, InspectedHeader& inspected)
{
    inspected.CompanionClip = rules.companionClipOf(inspected.HeaderPath);
    std::error_code unlisted;
    CaseBlindFolders folders(
        rules,
        [&files, &unlisted](const std::string& folder, const auto& each) {
            if (const std::error_code error =
                    files.forEachName(folder, [&each](std::string_view name, platform::PathKind) { each(name); }))
                unlisted = error;
        },
        runSeed());
    platform::ExclusiveSize probe = lookInAnyCase(
        folders, inspected.CompanionClip, [&files](const std::string& clip) { return files.exclusiveSizeOf(clip); },
        [](const platform::ExclusiveSize& size) {
            return size.Status.Kind == platform::PathKind::Missing && !size.Error;
        });
    if (unlisted)
        probe.Error = unlisted;
    inspected.ClipSize = clipSizeFrom(probe);
}

} // namespace

InspectionResult inspectHeaderFile(const std::string& headerPath, platform::FileServices& files)
{
    const PathRules rules = PathRules::host();
    InspectedHeader inspected;
    inspected.HeaderPath = headerPath;
    measureCompanionClip(files, rules, inspected);

    InspectionResult result;
    platform::OpenFile file(files, headerPath, platform::OpenMode::SharedRead, result.Error);
    if (!file.isOpen()) {
        result.Failure = InspectionFailure::CannotOpen;
        return result;
    }
    HeaderBytes bytes{};
    const std::size_t got = file.read(bytes.data(), bytes.size(), result.Error);
    if (result.Error) {
        result.Failure = InspectionFailure::CannotRead;
        return result;
    }
    if (got < THeaderRecord::ReadSize) {
        result.Failure = InspectionFailure::TooShort;
        result.Length = got;
        return result;
    }
    std::array<std::uint8_t, THeaderRecord::ReadSize> firstBytes{};
    std::copy_n(bytes.begin(), firstBytes.size(), firstBytes.begin());
    inspected.Header = readHeader(firstBytes);
    inspected.Length = got;
    if (got == bytes.size())
        inspected.FixedBytesWrongFrom = firstFixedByteMismatch(bytes);
    result.Inspected = std::move(inspected);
    return result;
}

InformationLines informationLinesOf(const InspectedHeader& inspected, std::string_view thousandsSeparator)
{
    // A recorded size below 96 wraps around, as the header's arithmetic does.
    const std::uint32_t recorded = inspected.Header.RecordedSize - static_cast<std::uint32_t>(THeaderRecord::Size);
    // A size of 0 picks the text for no clip; the -1 of an unmeasurable clip goes through
    // formatSize like a real size.
    const std::string clipPart =
        inspected.ClipSize == 0 ? ".zav파일 없음" : ".zav파일 : " + formatSize(inspected.ClipSize, thousandsSeparator);
    return {
        "파일명 : " + PathRules::host().fileName(inspected.HeaderPath),
        "사이즈 : " + formatSize(recorded, thousandsSeparator) + " " + "  (" + clipPart + ") Bytes",
        "타이틀 : " + platform::hostTextFromNarrow(inspected.Header.Title),
    };
}

std::optional<InformationLines> InspectHeader(const std::string& headerPath, std::string_view thousandsSeparator,
                                              platform::FileServices& files)
{
    const InspectionResult result = inspectHeaderFile(headerPath, files);
    if (!result.Inspected)
        return std::nullopt;
    return informationLinesOf(*result.Inspected, thousandsSeparator);
}

std::optional<InformationLines> InspectHeader(const std::string& headerPath)
{
    return InspectHeader(headerPath, platform::thousandsSeparator());
}

} // namespace zav
