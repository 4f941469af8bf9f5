#pragma once
// A run's id orders it among the others as the runs were made, whatever the clock says: a
// number one past the last run's, then the time it began ("000042-20240131-120000").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zav {

// Whether `id` names a run: either form, the one written now or the one before
// ("20240131-120000", "20240131-120000-02"), which comes before every new one.
bool isRunId(std::string_view id);
// Whether the run `a` was made before the run `b`.
bool runMadeBefore(std::string_view a, std::string_view b);

// The number of a new run's id: "000042-20240131-120000".
std::optional<std::uint64_t> sequenceOf(std::string_view id);
// The id of the run of number `sequence`, begun at `now` (seconds since 1970).
std::string newRunId(std::uint64_t sequence, std::int64_t now);
// The highest number of `ids`; 0 when none has one.
std::uint64_t lastSequence(const std::vector<std::string>& ids);

} // namespace zav
