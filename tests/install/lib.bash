# Shared by the install checks: the arguments, a temporary folder, failures, and the
# files an install of this build must hold.

build=$1
shift
gui=OFF
cli=OFF
for setting; do
    case $setting in
    gui=*) gui=${setting#gui=} ;;
    cli=*) cli=${setting#cli=} ;;
    esac
done

is_on() { [[ ${1^^} =~ ^(ON|1|TRUE|YES|Y)$ ]]; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zav-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

failures=0
fail()
{
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Ends the check with a plain count, so a run shows at once how much went wrong.
finish()
{
    if ((failures > 0)); then
        echo "$failures checks failed" >&2
        exit 1
    fi
    echo "all checks passed"
}

project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
app_id=$(sed -n 's/^ZAV_APP_ID:STRING=//p' "$build/CMakeCache.txt")
[[ -n $project_version && -n $app_id ]] || {
    echo "cannot read the version and the app id from $build/CMakeCache.txt" >&2
    exit 1
}

# Every file an install holds, relative to its prefix, sorted.
expected_files()
{
    echo share/doc/zavhdrinfo/copyright
    echo share/doc/zavhdrinfo/changelog.Debian.gz
    if is_on "$gui"; then
        echo bin/ZavHdrInfo
        echo share/man/man1/ZavHdrInfo.1.gz
        echo "share/applications/$app_id.desktop"
        echo "share/metainfo/$app_id.metainfo.xml"
        local size
        for size in 16 22 24 32 48 64; do
            echo "share/icons/hicolor/${size}x$size/apps/$app_id.png"
        done
    fi
    if is_on "$cli"; then
        echo bin/zavhdr
        echo share/bash-completion/completions/zavhdr
        echo share/man/man1/zavhdr.1.gz
    fi
}

# Compares the files under a prefix with expected_files, naming the missing and the unexpected.
check_files_are_expected()
{
    local prefix=$1 what=$2
    local difference
    difference=$(diff <(expected_files | LC_ALL=C sort) \
        <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)) ||
        fail "$what does not hold exactly the expected files (< missing, > unexpected):"$'\n'"$difference"
}
