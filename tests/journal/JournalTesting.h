#pragma once
// Writes down what a run would do with clips, as generation plans them, the way a
// journaled make does: plans through the host's files, written down through the journal's.
#include <string>
#include <system_error>
#include <vector>

#include "generation/HeaderGeneration.h"
#include "runs/RunJournal.h"

namespace zav::testing {

// Each clip with the identity its folder's listing gave (Node 0 for none); the journal's
// own error, if it could not write them down.
inline std::error_code recordClips(RunJournal& journal, const std::vector<std::string>& clipPaths,
                                   const platform::FileIdentity& listed = {})
{
    HeaderGeneration generation(GenerationMode::DryRun);
    std::vector<ClipPlan> plans(clipPaths.size());
    std::error_code error;
    for (std::size_t clip = 0; clip < clipPaths.size() && !error; ++clip) {
        plans[clip].Result.ClipPath = clipPaths[clip];
        generation.plan(plans[clip], [&](ClipPlan& plan) {
            // The listing's identity beside a clip measured on its plan, as where the
            // listed entry is a link.
            plan.Listed = listed;
            if ((error = journal.add(plan)))
                plan.refuse(HeaderOutcome::CannotOpenHeader, error);
        });
    }
    return error ? error : journal.commit();
}

} // namespace zav::testing
