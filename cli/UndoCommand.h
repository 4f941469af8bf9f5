#pragma once
// zavhdr undo: takes back the last run of make (or the run named), and lists the kept runs.
#include <string>

#include "cli/Console.h"

namespace zav::cli {

struct UndoOptions {
    std::string Run; // empty: the last run
    std::string In;  // where the run's folder is now, when it was moved (a card mounted elsewhere)
    bool DryRun = false;
    bool Json = false;
    bool List = false;
};

int runUndo(const UndoOptions& options, const Console& console);

} // namespace zav::cli
