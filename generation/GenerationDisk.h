#pragma once
// What header generation does to the disk, behind one small interface: the real disk,
// or a dry run that touches nothing and remembers what the run would have changed, so
// that later entries of the same run meet the earlier renames and new headers just as
// a real run would.
//
// A header is made in three steps so that a clip is never left renamed without one:
// its file is opened (or created) before the clip is renamed, written after, and
// abandoned (a file created for it removed again, while it is still the file made for
// it) when anything on the way fails.
//
// The real disk takes each folder for the run alone before working in it, so that two
// runs over one folder take turns, and puts what the run did on the medium when the run
// settles, before anything is reported done.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "header/HeaderRecord.h"
#include "platform/FileServices.h"

namespace zav {

enum class GenerationMode { Write, DryRun };

// Calls `each` with every name of one folder, as a listing already made gives them.
using FolderListing = std::function<void(const std::function<void(std::string_view name)>& each)>;

class GenerationDisk {
  public:
    virtual ~GenerationDisk() = default;

    // The names of `folder` as the caller has just listed it: the first look at that
    // folder takes them instead of listing it again; a later look lists it, since by
    // then the run may have renamed files there. The listing stays the caller's, who
    // forgets it before it goes.
    void takeListing(std::string folder, FolderListing listing)
    {
        givenFolder_ = std::move(folder);
        givenListing_ = std::move(listing);
    }
    void forgetListing()
    {
        givenFolder_.clear();
        givenListing_ = {};
    }

    // Taken before anything in the folder is looked at for a clip; the folder stays the
    // run's until the run enters another folder this way, leaves it or settles. One that
    // cannot be had is worked in unguarded. False when the run gave up waiting for another
    // to give it back.
    virtual bool enterFolder(std::string_view folder) = 0;
    // Takes the folder besides those the run holds, only if it is free at once: false when
    // it is not, and the run then acts on what it planned before entering it as above.
    virtual bool enterFolderAlso(std::string_view folder) { return enterFolder(folder); }
    // Gives back every folder the run holds but the one it is in: what was planned in them
    // is acted on.
    virtual void leaveOtherFolders() {}
    // How the run waits for a folder another run is working in.
    void waitAs(platform::FolderWait wait) { wait_ = std::move(wait); }
    // Whether another run waits for the folder this run is working in: the run then
    // settles, which gives the folder back.
    virtual bool othersWait() = 0;
    // Puts on the medium all that was written and renamed since the last sync, and gives
    // the folder back. The folders whose file system could not confirm it, with why.
    virtual std::map<std::string, std::error_code> sync() = 0;

    virtual platform::ExclusiveSize probe(const std::string& path) = 0;
    // What stands at the path itself, a link not followed.
    virtual platform::FileStatus statusOf(const std::string& path) = 0;
    virtual std::error_code forEachName(const std::string& folder,
                                        const std::function<void(std::string_view name)>& each) = 0;

    // Makes the header's file ready: the plain file `existing` describes (of one name
    // only) is opened without being shortened, or, when nothing is there, a new one
    // is created at `path`.
    virtual std::error_code openHeader(const std::string& path, const platform::FileStatus& existing) = 0;
    // Never replaces anything at `to`.
    virtual std::error_code rename(const std::string& from, const std::string& to) = 0;
    // Writes the opened header from its start (an old header's tail stays) and closes it.
    virtual std::error_code writeHeader(const HeaderBytes& bytes) = 0;
    // Closes the opened header unwritten; a file created for it is removed.
    virtual void abandonHeader() = 0;
    // Removes the empty file a stopped run of ours left at a clip's ZAV name.
    virtual void removeReservation(const std::string& path) = 0;

    // A disk that foresees changes: `standing` stands at `path` from now on (on the disk
    // a real run's plans expect, `path` must stay put until the changes are forgotten);
    // whether what stands at a path is such a change rather than what the disk holds; and
    // forgetting them all.
    virtual void foresee(const std::string&, const platform::ExclusiveSize&) {}
    virtual bool foresees(const std::string&) const { return false; }
    virtual void forget() {}

  protected:
    platform::FolderWait wait_;

    // The names in `folder`: the listing given for it, once, or else the folder's own.
    std::error_code listNames(platform::FileServices& files, const std::string& folder,
                              const std::function<void(std::string_view name)>& each);

  private:
    std::string givenFolder_;
    FolderListing givenListing_;
};

std::unique_ptr<GenerationDisk> generationDiskFor(GenerationMode mode, platform::FileServices& files);
// The disk as a real run's plans expect it: the files as they are, with the renames and
// new headers of the plans before, as they are foreseen. Acting finds what fails.
std::unique_ptr<GenerationDisk> expectedChangesOver(platform::FileServices& files);
// A header the run makes, as it looks before it is on the disk.
platform::ExclusiveSize foreseenHeader();

} // namespace zav
