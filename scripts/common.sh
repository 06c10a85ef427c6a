# Shared by ./run and ./test: install what is missing, then build.
# Sourced, not run.

# The Debian packages the project needs (see the README).
# Installed without the packages they only recommend, so a list names what
# it relies on (xauth: xvfb-run needs it; lld links faster than ld).
CORVANE_PACKAGES=(g++ cmake ninja-build ccache qt6-base-dev libfontconfig-dev libgtest-dev xvfb
    xauth locales fonts-liberation2 libarchive-dev zlib1g-dev liblzma-dev lld libtomlplusplus-dev
    libcurl4-openssl-dev libsodium-dev libssl-dev nlohmann-json3-dev)
# What the archive tests make their archives with besides Python's zipfile:
# zip, bsdtar and 7z; ./bench compares the import with bsdtar and the export
# with zip.
CORVANE_ARCHIVE_TOOL_PACKAGES=(zip unzip libarchive-tools p7zip-full python3)
# What the update tests serve and sign with: Debian's nginx (HTTP/1.1 and
# HTTP/2 over TLS), openssl for their CA and certificates, minisign as a
# shard's operator signs.
CORVANE_UPDATE_TOOL_PACKAGES=(nginx openssl minisign)
# What ./bench compares with besides cp: rsync, for a second Start over an
# unchanged tree; curl, for the update's downloads.
CORVANE_BENCH_PACKAGES=(rsync curl "${CORVANE_ARCHIVE_TOOL_PACKAGES[@]}"
    "${CORVANE_UPDATE_TOOL_PACKAGES[@]}")
# What the install test runs on the installed files: the desktop entry's and
# the AppStream metadata's validators.
CORVANE_INSTALL_CHECK_PACKAGES=(desktop-file-utils appstream)
# What ./package needs besides: the dependencies of the program computed by
# dpkg-shlibdeps, and lintian to check the package.
CORVANE_PACKAGE_PACKAGES=(dpkg-dev lintian "${CORVANE_INSTALL_CHECK_PACKAGES[@]}")
# What the Windows build and its tests under Wine need: the cross compilers,
# GoogleTest's sources, Wine, its "MS Sans Serif" (fonts-wine), xdotool to
# drive a real window, and for the Windows packages and their test NSIS,
# zip and unzip, python3 (reading the Start-menu entry); zlib for MinGW and
# patch, for libarchive for Windows (scripts/windows-libarchive); autoconf,
# automake, libtool and perl, for libsodium's and OpenSSL's builds for
# Windows (scripts/windows-sync-libraries).
CORVANE_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix googletest wine64 fonts-wine xdotool nsis zip
    unzip python3 libz-mingw-w64-dev patch autoconf automake libtool perl)
# What the tests of the real windows with a window manager need besides
# Xvfb: openbox, xdotool to click and minimize, and xprop and xwininfo
# (x11-utils) to read the windows' owners, stacking and states.
CORVANE_WINDOW_MANAGER_PACKAGES=(openbox xdotool x11-utils)
# What ./lint needs: the formatter, clang-tidy, and for the keys of its
# cache, git and python3.
CORVANE_LINT_PACKAGES=(clang-format clang-tidy git python3)
# What the fuzz targets need: clang with libFuzzer and the sanitizer runtimes.
CORVANE_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

corvane_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# ccache keys on paths relative to the checkout and leaves the build
# directory out of its hash, so that every clone shares hits.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$corvane_root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"

ensure_packages() {
    local missing=()
    local package installed
    # One query for all of them: dpkg-query takes a tenth of a second to start.
    # It fails when one of them is not installed, which is what is asked.
    installed=" $({ dpkg-query -W -f='${Status} ${binary:Package}\n' "$@" 2>/dev/null || true; } |
        sed -n 's/^install ok installed \([^:]*\).*/\1/p' | tr '\n' ' ')"
    for package in "$@"; do
        if [[ $installed != *" ${package%%:*} "* ]]; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Every tree that ./test builds treats a compiler warning as an error; ./run
# and ./screenshots share the native tree, and so its settings.
CORVANE_GATE=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)

# Configures build directory $1 with the arguments that follow, up to "--"
# (again only when they changed, then from a fresh cache, as a changed
# toolchain file needs), and builds incrementally the targets after "--", or
# everything when none are named.
build_tree() {
    local dir=$1
    shift
    local configure=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        configure+=("$1")
        shift
    done
    if [ $# -gt 0 ]; then
        shift
    fi
    local arguments="${configure[*]}"
    if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.configured-with" 2>/dev/null)" != "$arguments" ]; then
        rm -f "$dir/CMakeCache.txt"
        cmake -S "$corvane_root" -B "$dir" -G Ninja "${configure[@]}"
        echo "$arguments" >"$dir/.configured-with"
    fi
    if [ $# -gt 0 ]; then
        cmake --build "$dir" --target "$@"
    else
        cmake --build "$dir"
    fi
}

# Sets CORVANE_WINDOWS_BUILD to the configure arguments of a Windows build
# with Qt, libarchive and the update's libraries for Windows, which
# scripts/windows-qt, scripts/windows-libarchive and
# scripts/windows-sync-libraries build first when this machine has none
# (about an hour and some minutes, once).
windows_build_arguments() {
    local qt libarchive sync_libraries
    qt=$("$corvane_root/scripts/windows-qt" | tail -n 1)
    libarchive=$("$corvane_root/scripts/windows-libarchive" | tail -n 1)
    sync_libraries=$("$corvane_root/scripts/windows-sync-libraries" | tail -n 1)
    CORVANE_WINDOWS_BUILD=(-DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$corvane_root/cmake/mingw-w64-x86_64.cmake"
        -DCORVANE_LIBARCHIVE_PREFIX="$libarchive"
        -DCORVANE_SYNC_LIBRARIES_PREFIX="$sync_libraries"
        -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_BENCHMARKS=OFF)
}
