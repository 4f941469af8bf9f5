#pragma once
// Writes down what a run would do with clips, as generation plans them, the way a
// journaled make does: plans through the host's files, written down through the journal's.
#include <string>
#include <system_error>
#include <vector>

#include "header/MakeHeaders.h"
#include "header/RunJournal.h"

namespace zav::testing {

// Each clip with the identity its folder's listing gave (Node 0 for none); the journal's
// own error, if it could not write them down.
inline std::error_code recordClips(RunJournal& journal, const std::vector<std::string>& clipPaths,
                                   const platform::FileIdentity& listed = {})
{
    HeaderGeneration generation(GenerationMode::DryRun);
    for (const std::string& path : clipPaths) {
        ClipPlan plan = generation.plan(path);
        if (const std::error_code error = journal.add(plan, listed))
            return error;
        generation.expect(plan);
    }
    return journal.commit();
}

} // namespace zav::testing
