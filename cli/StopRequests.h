#pragma once
// How a command of zavhdr that changes files is stopped and kept waiting: Ctrl+C, a
// request to terminate or a closed terminal stop the run between two clips, and the exit
// status says which (128 and the signal's number, as shells do); a run that must wait
// for a folder another run is working in says so at once, once a folder.
#include <set>
#include <string>

#include "cli/Console.h"
#include "cli/Progress.h"

namespace zav::cli {

class StopRequests {
  public:
    StopRequests();
    bool requested() const;
    // 128 and the signal that stopped the run, or 0 when none did.
    int exitStatus() const;
};

class WaitingNotice {
  public:
    WaitingNotice(const Console& console, Progress& progress) : console_(console), progress_(progress) {}
    void say(const std::string& folder);

  private:
    const Console& console_;
    Progress& progress_;
    std::set<std::string> said_;
};

} // namespace zav::cli
