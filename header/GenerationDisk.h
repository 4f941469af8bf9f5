#pragma once
// What header generation does to the disk, behind one small interface: the real disk,
// or a dry run that touches nothing and remembers what the run would have changed, so
// that later entries of the same run meet the earlier renames and new headers just as
// a real run would.
#include <memory>
#include <string>
#include <system_error>

#include "header/HeaderRecord.h"
#include "header/MakeHeaders.h"
#include "platform/FileServices.h"

namespace zav {

struct HeaderWriting {
    HeaderOutcome Outcome = HeaderOutcome::Written; // Written, CannotOpenHeader or CannotWriteHeader
    std::error_code Error;
};

class GenerationDisk {
  public:
    virtual ~GenerationDisk() = default;

    virtual platform::PathKind kindOf(const std::string& path) const = 0;
    // Never replaces anything at `to`.
    virtual std::error_code rename(const std::string& from, const std::string& to) = 0;
    // Writes `bytes` at the start of the header: an existing file is not shortened, so
    // its tail stays; where no file is, a new one is created.
    virtual HeaderWriting writeHeader(const std::string& path, const HeaderBytes& bytes) = 0;
};

std::unique_ptr<GenerationDisk> generationDiskFor(GenerationMode mode);

} // namespace zav
