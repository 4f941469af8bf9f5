#pragma once
// The window's words that tell how a run went, in the program's Korean voice: the message
// that ends writing headers, the words for each way a clip can fail, and the question and
// message of taking a run back. The core says what happened; these say it to the user.
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "generation/HeaderResult.h"
#include "runs/TakeBack.h"
#include "runs/UndoRun.h"

namespace zav {

// How many failed clips the completion message names; it counts the others.
constexpr std::size_t NamedFailures = 5;

// The lines that end a message of a run: the first NamedFailures of `entries` that
// `failed` picks, each on a line of its own as `lineOf` words it, then "… 외 N개" for
// the rest. Empty when none failed.
template <typename Entry, typename Failed, typename LineOf>
std::string namedFailures(const std::vector<Entry>& entries, Failed failed, LineOf lineOf)
{
    std::string lines;
    std::size_t named = 0;
    for (const Entry& entry : entries) {
        if (failed(entry) && named++ < NamedFailures) {
            lines += '\n';
            lines += lineOf(entry);
        }
    }
    if (named > NamedFailures)
        lines.append("\n… 외 ").append(std::to_string(named - NamedFailures)).append("개");
    return lines;
}

// "잘 만들었네요" when every entry succeeded (an empty list included); otherwise how
// many headers were written and the first failed clips with their reasons (a long path
// shortened in its middle), then "… 외 N개" for the rest: a message that fits a screen.
std::string completionMessage(const std::vector<HeaderResult>& results);
// The same for a run stopped early: `notAttempted` entries after these were not tried.
std::string completionMessage(const std::vector<HeaderResult>& results, std::size_t notAttempted);

// Every failed clip with its full path and reason, one a line: the whole list behind
// the completion message; empty when none failed.
std::string failureList(const std::vector<HeaderResult>& results);

// A path for a line of a message: where it is longer than a line should be, its middle
// gives way, so that its start and its file name stay.
std::string shortenedPath(const std::string& path);

// Why one clip failed, as its line of the completion message says it after the path.
std::string failureDescription(const HeaderResult& result);

// Why a clip's size could not be read: another program holds it, or the system's error.
std::string sizeUnreadableReason(const std::error_code& error);

// A short reason in the program's Korean voice, for a failed outcome; empty for Written.
std::string failureReason(HeaderOutcome outcome);

// When a run began, in the user's clock, as the list of runs and the question say it.
std::string localTimeOf(std::int64_t seconds);

// "잘 되돌렸어요" when nothing was skipped; otherwise how many clips were taken back and
// the first skipped clips with their reasons, as the message after writing headers says it.
std::string undoMessage(const UndoCounts& counts, const std::vector<ClipUndo>& skipped);
// What the window asks before taking back `run`: when it was made and where (and that it
// was made on the command line, when it was), how many clips will change, and, when its
// journal is damaged part way, that only the clips before the damage are taken back.
std::string undoQuestion(const JournalSummary& run, std::size_t changing);
// Why the window takes nothing of the run chosen back, for every verdict but TakeBack.
// `lastRun`: the run was asked for as the last one made (Ctrl+Z), not chosen among the kept runs.
std::string undoRefusal(UndoVerdict verdict, bool lastRun);
// Every skipped clip with its full path and reason, one a line: the whole list behind
// that message; empty when none was skipped.
std::string undoSkipList(const std::vector<ClipUndo>& skipped);
// Why a skipped clip was left, in that message's words.
std::string undoSkipDescription(const ClipUndo& clip);

} // namespace zav
