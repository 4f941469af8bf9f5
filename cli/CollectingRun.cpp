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
    if (json_)
        json_->finish();
    else if (pathsFailed_ == 0)
        console_.Out << summary << '\n';
    else
        console_.Out << summary << "; " << counted(pathsFailed_, "path", "paths") << ' ' << gaveNothing_ << '\n';
}

} // namespace zav::cli
