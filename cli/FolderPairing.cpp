/*
 * Pairs one walked folder's clips with their headers, by the keys of their names where those
 * decide and by the names themselves where they do not. The constructor sorts the clips' keys,
 * flags each clip whose key a header matches, and sends the forms still in doubt to pairByName,
 * which fills paired_, listed_ and claimed_. respelled can send one more form there later, so
 * unclaimed is complete only after the clips have been checked.
 */
#include "cli/FolderPairing.h"

#include <algorithm>

#include "base/NameHashes.h"
#include "base/PathRules.h"
#include "folders/InAnyCase.h"
#include "medialist/NameOrder.h"
#include "platform/FileServices.h"

namespace zav::cli {
namespace {

// The folded form's part of a key: names that differ only in case share it.
std::uint64_t formOf(std::uint64_t key)
{
    // The low bits tell spellings apart; without them "A.zav_hdr" and "a.zav_hdr" give the same
    // value.
    return key >> ExactHashBits;
}

} // namespace

FolderPairing::FolderPairing(const FolderFiles& files) : files_(files)
{
    clipKeys_.reserve(files.Clips.size());
    for (const FolderNames::Ref clip : files.Clips)
        clipKeys_.push_back(nameKeyOf(headerNameOf(clip)));
    std::sort(clipKeys_.begin(), clipKeys_.end());
    headersSpelledAsClip_.assign(clipKeys_.size(), 0);
    std::unordered_set<std::uint64_t> byName;
    for (const std::uint64_t header : files.HeaderKeys) {
        const auto [from, to] = clipsOfForm(formOf(header));
        // A second header of the form finds the flag set, or has another key, and sends the form
        // to be paired by name. The flag stays set even so, which is why respelled also looks in
        // listedForms_.
        if (to - from == 1 && clipKeys_[from] == header && headersSpelledAsClip_[from] == 0)
            headersSpelledAsClip_[from] = 1;
        else
            byName.insert(formOf(header));
    }
    if (!byName.empty())
        pairByName(byName);
}

std::pair<std::size_t, std::size_t> FolderPairing::clipsOfForm(std::uint64_t form) const
{
    // The form is the high part of a key, so its keys are neighbours once sorted: form 5 runs from
    // 5 << ExactHashBits up to, but not including, 6 << ExactHashBits.
    const auto from = std::lower_bound(clipKeys_.begin(), clipKeys_.end(), form << ExactHashBits);
    const auto to = std::lower_bound(from, clipKeys_.end(), (form + 1) << ExactHashBits);
    return {static_cast<std::size_t>(from - clipKeys_.begin()), static_cast<std::size_t>(to - clipKeys_.begin())};
}

// The result refers to headerName_, which the next call overwrites: use or copy it before asking
// about another clip.
const std::string& FolderPairing::headerNameOf(FolderNames::Ref clip)
{
    rules_.headerPathOf(files_.Names[clip], headerName_);
    return headerName_;
}

void FolderPairing::pairByName(const std::unordered_set<std::uint64_t>& forms)
{
    std::unordered_set<std::uint64_t> keys;
    for (const std::uint64_t header : files_.HeaderKeys)
        if (forms.count(formOf(header)) != 0)
            keys.insert(header);
    listedForms_.insert(forms.begin(), forms.end());
    std::error_code error;
    std::vector<std::string> headers = files_.headersKeyed(keys, error);
    // Headers that came back despite the error are still paired; the forms are marked so that
    // unlistedFor can explain a clip left without one.
    if (error) {
        unlistedForms_.insert(forms.begin(), forms.end());
        unlisted_ = error;
    }
    std::unordered_map<std::uint64_t, std::vector<std::string>> headersByForm;
    for (std::string& header : headers) {
        headersByForm[formOf(nameKeyOf(rules_.fileName(header)))].push_back(header);
        listed_.push_back(std::move(header));
    }
    // The clips of these forms, in their order; first each takes the header named after
    // it, so that no other clip takes that one for its own, then one that differs from
    // that name only in case.
    std::vector<std::pair<FolderNames::Ref, std::string>> clips;
    for (const FolderNames::Ref clip : files_.Clips)
        if (const std::string& name = headerNameOf(clip); forms.count(formOf(nameKeyOf(name))) != 0)
            clips.emplace_back(clip, files_.Prefix + name);
    // With clips A.zav and a.zav and the one header a.zav_hdr, the exact pass gives it to a.zav; a
    // single pass in any case could give it to A.zav first.
    for (const bool exactly : {true, false})
        for (const auto& [clip, wanted] : clips) {
            if (paired_.count(clip) != 0)
                continue;
            const std::vector<std::string>& ofForm = headersByForm[formOf(nameKeyOf(rules_.fileName(wanted)))];
            const std::string* taken = chooseInAnyCase(wanted, ofForm, [&](const std::string& header) {
                return claimed_.count(header) == 0 && (!exactly || header == wanted);
            });
            if (taken) {
                claimed_.insert(*taken);
                paired_[clip] = *taken;
            }
        }
}

std::string FolderPairing::headerOf(FolderNames::Ref clip)
{
    if (const auto paired = paired_.find(clip); paired != paired_.end())
        return paired->second;
    return files_.Prefix + headerNameOf(clip);
}

// Only a clip whose one header the keys said was spelled as its own can have one.
std::optional<std::string> FolderPairing::respelled(FolderNames::Ref clip)
{
    if (paired_.count(clip) != 0)
        return std::nullopt;
    const std::uint64_t form = formOf(nameKeyOf(headerNameOf(clip)));
    const auto [from, to] = clipsOfForm(form);
    // pairByName records the form in listedForms_, so asking again neither lists the folder again
    // nor adds the same headers to listed_ twice.
    if (to - from != 1 || headersSpelledAsClip_[from] == 0 || listedForms_.count(form) != 0)
        return std::nullopt;
    pairByName({form});
    if (const auto paired = paired_.find(clip); paired != paired_.end())
        return paired->second;
    return std::nullopt;
}

std::error_code FolderPairing::unlistedFor(FolderNames::Ref clip)
{
    if (unlistedForms_.empty() || paired_.count(clip) != 0)
        return {};
    return unlistedForms_.count(formOf(nameKeyOf(headerNameOf(clip)))) != 0 ? unlisted_ : std::error_code();
}

std::vector<std::string> FolderPairing::unclaimed() const
{
    std::vector<std::string> headers;
    // Headers matched by key alone are not in listed_, so they are not reported here.
    for (const std::string& header : listed_)
        if (claimed_.count(header) == 0)
            headers.push_back(header);
    sortByName(headers);
    return headers;
}

// A ZAV clip of the name, whatever its case, is found by its header name's folded form
// among the clips' (a clip's header name is its ZAV name's).
std::vector<std::string> FolderPairing::unmade() const
{
    std::vector<std::string> clips;
    std::string headerName;
    files_.Names.forEach([&](std::string_view name, platform::PathKind kind) {
        if (kind == platform::PathKind::Directory || !isMediaClipName(name) ||
            sameButForAsciiCase(rules_.extensionIn(name), PathRules::ZavExtension))
            return;
        rules_.headerPathOf(name, headerName);
        if (const auto [from, to] = clipsOfForm(formOf(nameKeyOf(headerName))); from != to)
            return;
        std::string path = pathIn(files_.Prefix, name);
        // A kind other than File is looked up by its path, and last, so that names already ruled
        // out cost no lookup.
        if (kind == platform::PathKind::File || files_.Services->kindOf(path) == platform::PathKind::File)
            clips.push_back(std::move(path));
    });
    sortByName(clips);
    return clips;
}

} // namespace zav::cli
