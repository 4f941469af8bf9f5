#pragma once
// The command line's words for what a command found, one table for each kind of outcome:
// the name a JSON report gives it beside the reason a line says, for make, undo and
// verify. The lines around them are put together where each command reports.
#include <string>
#include <string_view>

#include "generation/HeaderResult.h"
#include "runs/TakeBack.h"
#include "runs/UndoRun.h"
#include "header/VerifyClip.h"

namespace zav::cli {

// Text for the terminal has its controls escaped; JSON carries names exactly.
enum class Display { Terminal, Exact };

// A path's file name as a line or a JSON report gives it.
std::string fileNameOf(const std::string& path, Display display);

struct OutcomeWords {
    const char* Name;   // "zav-name-taken"; "written" for a header written
    std::string Reason; // why the clip got no header, in words a user can act on; empty when it has one
};

// make: the words for a clip's outcome. `separator` groups a size's digits.
OutcomeWords wordsOf(const HeaderResult& result, std::string_view separator, Display display);

// undo: why a step was left ("another file has its old name"), in the system's words when
// it refused the step.
std::string reasonOf(const UndoStepResult& step);
// undo: "nothing-to-do", "taken-back" or "skipped".
const char* stepNameOf(UndoStep step);
// undo: why nothing of the run chosen is taken back, for every verdict but TakeBack, as
// said after "zavhdr: ". `named` is the run the user named; `undoneAt`, when the run
// chosen was undone.
std::string refusalOf(const RunToUndo& chosen, const std::string& named, const std::string& undoneAt);
// undo: how far a run whose journal has a problem is taken back, said after the problem.
const char* reachNoteOf(UndoReach reach);

struct ProblemWords {
    const char* Name; // "wrong-size"
    std::string Text; // "the header records 4 bytes, the clip has 5"
};

// verify: the words for one problem of a clip. `separator` groups a size's digits.
ProblemWords wordsOf(ClipProblem problem, const ClipVerification& check, std::string_view separator);

} // namespace zav::cli
