# What the scripts that build a library for Windows from Debian's source
# share: the steps logged, Debian's source packages fetched through a private
# apt configuration (the machine's apt sources stay as they are) and
# unpacked with Debian's patches applied. Sourced, not run; the script sets
# $home (its cache folder), $log and $library (its name in messages) first.

fail() {
    echo "Building $library for Windows failed: $1. The end of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
}

# Runs a step of the build with its output in the log.
step() {
    local what=$1
    shift
    echo "== $what" >>"$log"
    echo "$library for Windows: $what (log: $log)" >&2
    "$@" >>"$log" 2>&1 || fail "$what"
}

# The machine's own Debian sources as source lists: the same archives and
# suites (security updates included), so that the host's exact versions are
# found. Writes the one-line sources into $1/one-line.list.
source_lists() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && sed 's/^Types: deb$/Types: deb-src/' "$file"
        echo
    done
    if [ -f /etc/apt/sources.list ]; then
        echo "# one-line sources" >"$1/one-line.list"
        sed -n 's/^deb \([^[]\)/deb-src \1/p' /etc/apt/sources.list >>"$1/one-line.list"
    fi
}

# Unpacks Debian source package NAME's upstream tarball (fetched into $2)
# into $home/src/DIR and applies Debian's patches (its security fixes among
# them) in their order.
unpack_patched() {
    local name=$1 fetched=$2 dir=$3
    mkdir -p "$home/src/$dir"
    step "unpack $name" tar xf "$(ls "$fetched"/"${name}"_*.orig.tar.?z)" -C "$home/src/$dir" \
        --strip-components=1
    step "unpack $name's Debian changes" tar xf "$(ls "$fetched"/"${name}"_*.debian.tar.?z)" \
        -C "$home/src/$dir"
    local series="$home/src/$dir/debian/patches/series" patch
    [ -f "$series" ] || return 0
    while read -r patch _; do
        case $patch in "" | \#*) continue ;; esac
        step "patch $name: $patch" patch -d "$home/src/$dir" -p1 -N -i "debian/patches/$patch"
    done <"$series"
}

# Fetches the source packages named by the arguments (NAME or NAME=VERSION)
# and unpacks each, patched, into $home/src/NAME.
fetch_sources() {
    local apt="$home/apt"
    rm -rf "$apt" "$home/src"
    mkdir -p "$apt/sources/" "$apt/lists/partial" "$apt/cache/archives/partial"
    source_lists "$apt/sources" >"$apt/sources/src.sources"
    local options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/sources"
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
    step "apt-get update (deb-src)" apt-get "${options[@]}" update
    step "apt-get source $*" bash -c 'cd "$1" && shift && apt-get "$@"' _ "$apt" "${options[@]}" \
        source --download-only "$@"
    local package
    for package in "$@"; do
        unpack_patched "${package%%=*}" "$apt" "${package%%=*}"
    done
    rm -rf "$apt"
}

# Takes the lock of $home, waiting for a run that holds it, and ends the
# script, printing the prefix, when the build there is complete.
lock_or_done() {
    exec 9>"$home/.lock"
    if ! flock -n 9; then
        echo "Another run is building $library for Windows in $home; waiting for it." >&2
        flock 9
    fi
    if [ -f "$prefix/.complete" ]; then
        echo "$prefix"
        exit 0
    fi
}
