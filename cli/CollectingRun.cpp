#include "cli/CollectingRun.h"

namespace zav::cli {

ReportingRun::ReportingRun(const Console& console, bool json, std::string step, std::string gaveNothing)
    : console_(console), progress_(console), gaveNothing_(std::move(gaveNothing))
{
    progress_.begin(std::move(step));
    if (json)
        json_.emplace(console.Out);
}

void ReportingRun::error(const std::string& path, const std::string& reason)
{
    ++pathsFailed_;
    const auto hold = progress_.forErrors();
    reportError(console_, path, reason);
    if (json_)
        json_->add({{"path", path}, {"outcome", "error"}, {"error", reason}});
}

void ReportingRun::finishOutput(const std::string& summary)
{
    progress_.finish();
    const std::string line =
        pathsFailed_ == 0 ? summary : summary + "; " + counted(pathsFailed_, "path", "paths") + ' ' + gaveNothing_;
    if (json_)
        json_->finish();
    else
        console_.Out << line << '\n';
    // The run went on when its report could no longer be written (a pipe closed early):
    // what it did is said where it can still be read.
    if (!console_.Out.flush())
        console_.Err << "zavhdr: " << line << " (the report on standard output was cut)\n";
}

} // namespace zav::cli
