#!/usr/bin/env bash
# CI: the installed game and the Debian package, on a fresh machine as root.
#
#  1. The source tarball (tumbledrift-VERSION.tar.gz, CPack's source
#     generator) unpacked in an empty folder: it holds the README and its two
#     commands and no build folders. Its Release build is the package build;
#     the unit tests (every test program but the end-to-end ones) are built
#     with it and pass. With BUILD_DIR set, the working tree is built there
#     instead, without its tests (a quicker rerun of the checks below).
#  2. `cmake --install` into a temporary prefix (its path holds a space); the
#     layout is checked and the installed game is started under Xvfb from
#     another folder: its window opens, it reads its pictures and sounds from
#     the prefix's share folder, and leaving the options screen (real key
#     presses) writes the saved record into the folder it was started in.
#  0. The desktop entry's launcher picks, makes and enters the right folder.
#  3. The desktop entry and the AppStream metadata pass desktop-file-validate
#     and appstreamcli validate (and the example unit systemd-analyze verify,
#     where systemd is on the machine).
#  4. `cpack -G DEB`: lintian finds nothing (no error, no warning that is not
#     overridden with its reason), the copyright file is there, and the version
#     is the same in the project, both programs' --version, the AppStream
#     release, the package and the manual pages. Installed with apt-get;
#     /usr/games/tumbledrift is started the
#     same way, and the desktop entry's own command is started twice with a
#     made-up home: the record lands in ~/.local/share/tumbledrift and a setting
#     changed in the first run is still there in the second.
#  5. `apt-get remove` leaves none of the package's files behind.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${BUILD_DIR:-}"
APP_ID=org.tumbledrift.Tumbledrift

# The unit tests of the tarball's build need the test group too.
bash scripts/deps.sh package test

work="$(mktemp -d "${TMPDIR:-/tmp}/td_package.XXXXXX")"
xvfb_pid=""
game_pid=""
watch_pid=""
summary=()

stop_pid() {
    if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}
finish() {
    stop_pid "$game_pid"
    stop_pid "$watch_pid"
    stop_pid "$xvfb_pid"
    rm -rf "$work"
    echo "=== package: summary"
    printf '  %s\n' "${summary[@]}"
}
trap finish EXIT

ok() { summary+=("ok    $1"); echo "--- ok: $1"; }
fail() {
    summary+=("FAIL  $1")
    echo "--- FAILED: $1" >&2
    exit 1
}
check() { # check <description> <command...>
    local what="$1"
    shift
    if "$@"; then ok "$what"; else fail "$what"; fi
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds="$1"
    shift
    local i
    for ((i = 0; i < seconds * 10; i++)); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}

# One key held over several of the game's updates, then released: the game
# reads keys once per update, so an instant tap could fall between two.
press() {
    xdotool keydown "$1"
    sleep 0.25
    xdotool keyup "$1"
    sleep 0.25
}

# True when file $1 exists, is not empty and is another file than inode $2.
new_record() { [ -s "$1" ] && [ "$(stat -c %i "$1")" != "$2" ]; }

# Field $2 of the "|"-separated saved record in file $1.
record_field() { cut -d'|' -f"$(($2 + 1))" <"$1"; }

# ---------------------------------------------------------------------------
# The desktop entry's launcher on its own, with a stand-in game that prints
# the folder it was started in: which folder it picks and makes, and that
# odd characters in the user's folders are only ever data.
echo "=== package: the desktop launcher's folder rule"
fake="$work/launcher prefix"
mkdir -p "$fake/libexec/tumbledrift" "$fake/games"
cp packaging/tumbledrift-desktop "$fake/libexec/tumbledrift/"
printf '#!/bin/sh\npwd -P\n' >"$fake/games/tumbledrift"
chmod +x "$fake/games/tumbledrift"
launcher="$fake/libexec/tumbledrift/tumbledrift-desktop"
odd_home="$work/home \$(touch $work/expanded) * \"q\""
mkdir -p "$odd_home"
launched_in() { # launched_in <expected folder> <env arguments...>
    local expected="$1" got
    shift
    got="$(cd "$work" && env -u XDG_DATA_HOME -u HOME "$@" "$launcher")" || return 1
    [ -d "$expected" ] && [ "$got" = "$(cd "$expected" && pwd -P)" ]
}
launched_in "$odd_home/.local/share/tumbledrift" HOME="$odd_home" ||
    fail "launcher: ~/.local/share/tumbledrift by default, made when missing"
launched_in "$work/xdg data/tumbledrift" HOME="$odd_home" XDG_DATA_HOME="$work/xdg data" ||
    fail "launcher: \$XDG_DATA_HOME/tumbledrift when it is set"
launched_in "$odd_home/.local/share/tumbledrift" HOME="$odd_home" XDG_DATA_HOME="relative/data" ||
    fail "launcher: a relative XDG_DATA_HOME is ignored"
if env -u XDG_DATA_HOME -u HOME "$launcher" >/dev/null 2>&1; then fail "launcher: refuses to run without HOME"; fi
[ ! -e "$work/expanded" ] || fail "launcher: the folder names are never run as commands"
ok "launcher: starts the game in \$XDG_DATA_HOME/tumbledrift or ~/.local/share/tumbledrift, made when missing"

# ---------------------------------------------------------------------------
build_log() { # build_log <what> <command...>: the command's output goes to a log, shown when it fails
    local what="$1"
    shift
    "$@" >"$work/build.log" 2>&1 || {
        tail -40 "$work/build.log"
        fail "$what"
    }
}
if [ -n "$BUILD" ]; then
    echo "=== package: Release build of the working tree in $BUILD"
    build_log "configure" cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTD_BUILD_TESTS=OFF \
        -DTD_BUILD_BENCHMARKS=OFF
    build_log "Release build" cmake --build "$BUILD" -j"$(nproc)"
    ok "Release build"
else
    echo "=== package: the source tarball"
    build_log "configure for the source tarball" cmake -S . -B "$work/source-config" -DTD_BUILD_TESTS=OFF \
        -DTD_BUILD_BENCHMARKS=OFF
    version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/source-config/CMakeCache.txt")"
    tarball="$work/source-config/tumbledrift-$version.tar.gz"
    build_log "cpack --config CPackSourceConfig.cmake" \
        sh -c 'cd "$1" && cpack --config CPackSourceConfig.cmake' sh "$work/source-config"
    [ -f "$tarball" ] || fail "the source tarball is tumbledrift-$version.tar.gz"
    mkdir "$work/unpacked"
    tar -xzf "$tarball" -C "$work/unpacked"
    [ "$(ls -A "$work/unpacked")" = "tumbledrift-$version" ] || fail "the tarball unpacks into tumbledrift-$version/"
    src="$work/unpacked/tumbledrift-$version"
    for f in README.md LICENSE CHANGELOG.md CMakeLists.txt scripts/play.sh scripts/test.sh scripts/deps.sh data/520/gfx.png; do
        [ -f "$src/$f" ] || fail "the source tarball holds $f"
    done
    grep -q "bash scripts/play.sh" "$src/README.md" && grep -q "bash scripts/test.sh" "$src/README.md" ||
        fail "the tarball's README names its two set-up commands"
    if find "$src" -maxdepth 1 -name 'build*' | grep -q . || [ -e "$src/.git" ]; then
        fail "the source tarball holds no build folders and no version control"
    fi
    ok "source tarball $(basename "$tarball"): $(tar -tzf "$tarball" | wc -l) entries, $(du -k "$tarball" | cut -f1) KB"

    # The package build is the tarball's Release build; installing and packaging
    # need only what is built here, not every test program (no install-all).
    BUILD="$src/build"
    echo "=== package: Release build of the unpacked tarball in $BUILD, with its unit tests"
    started=$SECONDS
    build_log "configure the unpacked tarball" cmake -S "$src" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release \
        -DTD_BUILD_BENCHMARKS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
    build_log "Release build of the unpacked tarball" cmake --build "$BUILD" -j"$(nproc)" --target \
        tumbledrift tumbledrift-scores td_data td_packaging_files td_unit_tests
    ok "Release build of the unpacked tarball with its unit tests ($((SECONDS - started)) s)"
    started=$SECONDS
    # End-to-end programs are not built here; CTest stands in a NOT_BUILT test for each.
    (cd "$BUILD" && ctest -j"$(nproc)" -LE e2e -E '_NOT_BUILT$' --output-on-failure) >"$work/unit.log" 2>&1 || {
        grep -E "Failed|\*\*\*|tests passed" "$work/unit.log" | tail -40
        fail "the unpacked tarball's unit tests pass"
    }
    ok "the unpacked tarball's unit tests: $(grep -o '[0-9]* tests passed.*' "$work/unit.log" | head -n1 || true) ($((SECONDS - started)) s)"
fi

# One display for every start of the game.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for 10 test -s "$work/display" || fail "Xvfb starts"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

# run_game <label> <data folder> <record folder> <start folder> <keys> -- <command...>
# Starts the command in the start folder and watches which files of the data
# folder it opens. Once the last sound of the loading sequence has been read
# (the front page follows a few updates later), opens the options screen
# (third item of the front page), presses <keys> there ("-" for none) and
# leaves it with Escape, which saves the record. Checks that the window
# opened, the data came from the data folder, and a new record was written
# in the record folder; leaves the record there for the caller.
run_game() {
    local label="$1" data="$2" record_folder="$3" start="$4" keys="$5"
    shift 6
    local opened="$work/opened-$label" log="$work/game-$label.log"
    # The game replaces the record by renaming a new file over it: a new inode is a new record.
    local before
    before="$(stat -c %i "$record_folder/.tambrostate" 2>/dev/null || echo none)"

    inotifywait -m -r -e open --format '%w%f' "$data" >"$opened" 2>"$opened.err" &
    watch_pid=$!
    wait_for 10 grep -q "Watches established" "$opened.err" || fail "$label: watching $data"

    (cd "$start" && ALSOFT_DRIVERS=null exec "$@") >"$log" 2>&1 &
    game_pid=$!
    local window
    window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Tumbledrift$' | head -n1)" || true
    [ -n "$window" ] || fail "$label: the window opens"
    ok "$label: the window opens"
    timeout 5 xdotool windowfocus --sync "$window" || true

    wait_for 30 grep -q "/520/sfx/004.wav$" "$opened" || {
        cat "$log"
        fail "$label: the game reads its data from $data"
    }
    grep -q "/520/gfx.png$" "$opened" || fail "$label: the game reads its pictures from $data"
    ok "$label: the game reads its pictures and sounds from $data"
    sleep 2

    press Down
    press Down
    press z
    sleep 0.5
    if [ "$keys" != "-" ]; then
        for key in $keys; do press "$key"; done
    fi
    press Escape
    wait_for 10 new_record "$record_folder/.tambrostate" "$before" || {
        cat "$log"
        fail "$label: leaving the options screen writes $record_folder/.tambrostate"
    }
    [ "$(record_field "$record_folder/.tambrostate" 0)" = "ZAMP_v2.0" ] || fail "$label: the record's header"
    kill -0 "$game_pid" 2>/dev/null || fail "$label: the game is still running after saving"
    ok "$label: leaving the options screen writes $record_folder/.tambrostate"

    stop_pid "$game_pid"
    game_pid=""
    stop_pid "$watch_pid"
    watch_pid=""
}

# ---------------------------------------------------------------------------
echo "=== package: cmake --install into a temporary prefix"
prefix="$work/install root/usr"
cmake --install "$BUILD" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    fail "cmake --install"
}
ok "cmake --install into '$prefix'"

expected=(
    games/tumbledrift
    share/tumbledrift/data/520/gfx.png
    share/tumbledrift/data/common/bandwidth.png
    share/tumbledrift/data/pilu_font.png
    libexec/tumbledrift/tumbledrift-desktop
    "share/applications/$APP_ID.desktop"
    "share/metainfo/$APP_ID.metainfo.xml"
    share/man/man6/tumbledrift.6.gz
    share/doc/tumbledrift/copyright
    share/doc/tumbledrift/changelog.Debian.gz
    share/doc/tumbledrift/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$APP_ID.png")
done
if grep -q "tumbledrift-scores" "$work/install.log"; then
    expected+=(bin/tumbledrift-scores share/man/man1/tumbledrift-scores.1.gz
        share/doc/tumbledrift/examples/tumbledrift-scores.service)
fi
for f in "${expected[@]}"; do
    [ -e "$prefix/$f" ] || fail "installed: $f"
done
ok "installed: ${#expected[@]} files in place"
[ ! -e "$prefix/games/data" ] || fail "no data folder beside the installed game"
file "$prefix/games/tumbledrift" | grep -q "ELF 64-bit" || fail "games/tumbledrift is an executable"
file "$prefix/share/icons/hicolor/48x48/apps/$APP_ID.png" | grep -q "PNG image data, 48 x 48" ||
    fail "the 48 px icon is a 48 x 48 PNG"
ok "the game is an executable, the icons PNGs of their size"

check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/$APP_ID.desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$prefix/share/metainfo/$APP_ID.metainfo.xml"
unit="$prefix/share/doc/tumbledrift/examples/tumbledrift-scores.service"
if [ -e "$unit" ] && command -v systemd-analyze >/dev/null; then
    check "systemd-analyze verify (the example unit)" systemd-analyze verify --man=no "$unit"
fi

mkdir -p "$work/start-prefix"
run_game prefix "$prefix/share/tumbledrift/data" "$work/start-prefix" "$work/start-prefix" - -- \
    "$prefix/games/tumbledrift"

# ---------------------------------------------------------------------------
echo "=== package: the Debian package"
rm -f "$BUILD"/tumbledrift_*.deb
(cd "$BUILD" && cpack -G DEB) >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    fail "cpack -G DEB"
}
debs=("$BUILD"/tumbledrift_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made a .deb"
deb="$(realpath "${debs[0]}")"
ok "cpack -G DEB: $(basename "$deb")"
dpkg-deb -f "$deb" Section | grep -qx games || fail "the package's section is games"
dpkg-deb -f "$deb" Depends | grep -q "libglfw3" || fail "the package depends on the libraries the game links"
ok "section games, dependencies from the binaries: $(dpkg-deb -f "$deb" Depends)"

# lintian: nothing but the overrides the package carries with their reasons.
lintian --pedantic --show-overrides "$deb" >"$work/lintian.log" 2>&1 || true
sed 's/^/  lintian: /' "$work/lintian.log"
! grep -Eq '^[EWX]: ' "$work/lintian.log" || fail "lintian: no errors and no warnings"
! grep -Eq '^(I|P): ' "$work/lintian.log" || fail "lintian: not even a pedantic note"
ok "lintian --pedantic: clean ($(grep -c '^O: ' "$work/lintian.log") overridden, each with its reason)"

dpkg-deb -x "$deb" "$work/deb-root"
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "$work/deb-root/usr/share/doc/tumbledrift/copyright" || fail "the package holds a machine-readable copyright file"
grep -q "^License: Zlib" "$work/deb-root/usr/share/doc/tumbledrift/copyright" || fail "the copyright file names the zlib licence"
ok "copyright: machine-readable, zlib licence"

# One version everywhere: the project's, as the build recorded it.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")"
[ -n "$version" ] || fail "the project's version is in the build's cache"
same_version() { # same_version <where> <what it says>
    [ "$2" = "$version" ] || fail "version: $1 says '$2', the project '$version'"
}
same_version "tumbledrift --version" "$("$BUILD/tumbledrift" --version | sed -n 's/^tumbledrift //p')"
if [ -x "$BUILD/server/tumbledrift-scores" ]; then
    same_version "tumbledrift-scores --version" \
        "$("$BUILD/server/tumbledrift-scores" --version | sed -n 's/^tumbledrift-scores //p')"
    same_version "tumbledrift-scores(1)" \
        "$(zcat "$work/deb-root/usr/share/man/man1/tumbledrift-scores.1.gz" | sed -n 's/^\.TH .*"Tumbledrift \([^"]*\)".*/\1/p')"
fi
same_version "the AppStream release" \
    "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$work/deb-root/usr/share/metainfo/$APP_ID.metainfo.xml")"
same_version "the package (upstream part)" "$(dpkg-deb -f "$deb" Version | sed 's/-[^-]*$//')"
same_version "the Debian change log" \
    "$(zcat "$work/deb-root/usr/share/doc/tumbledrift/changelog.Debian.gz" | sed -n '1s/^tumbledrift (\(.*\)-[^-]*).*/\1/p')"
same_version "tumbledrift(6)" \
    "$(zcat "$work/deb-root/usr/share/man/man6/tumbledrift.6.gz" | sed -n 's/^\.TH .*"Tumbledrift \([^"]*\)".*/\1/p')"
ok "version $version: the programs, the AppStream release, the package, its change log and the manual pages agree"

# A package left over from an interrupted run would hide what this run installs.
if dpkg-query -W -f='${Status}' tumbledrift 2>/dev/null | grep -q "install ok installed"; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y tumbledrift >/dev/null
fi
DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >"$work/apt-install.log" 2>&1 || {
    cat "$work/apt-install.log"
    fail "apt-get install ./$(basename "$deb")"
}
ok "apt-get install ./$(basename "$deb")"
dpkg-query -L tumbledrift >"$work/package-files"

mkdir -p "$work/start-deb"
run_game deb /usr/share/tumbledrift/data "$work/start-deb" "$work/start-deb" - -- /usr/games/tumbledrift

# The desktop entry's command, as a menu runs it: one quoted word for /usr.
exec_line="$(grep '^Exec=' "/usr/share/applications/$APP_ID.desktop" | head -n1)"
exec_path="${exec_line#Exec=}"
exec_path="${exec_path#\"}"
exec_path="${exec_path%\"}"
[ -x "$exec_path" ] || fail "the desktop entry's command $exec_path exists"
home="$work/home"
mkdir -p "$home"
# First run: the effects volume one step down (7 to 6) on the options screen.
run_game desktop-first /usr/share/tumbledrift/data "$home/.local/share/tumbledrift" "$work" "Down Down Left" -- \
    env -u XDG_DATA_HOME HOME="$home" "$exec_path"
[ "$(record_field "$home/.local/share/tumbledrift/.tambrostate" 2)" = "6" ] ||
    fail "desktop entry: the changed effects volume is saved"
cp "$home/.local/share/tumbledrift/.tambrostate" "$work/first-record"
# Second run: leaving the options screen saves the settings read at start-up.
run_game desktop-second /usr/share/tumbledrift/data "$home/.local/share/tumbledrift" "$work" - -- \
    env -u XDG_DATA_HOME HOME="$home" "$exec_path"
[ "$(record_field "$home/.local/share/tumbledrift/.tambrostate" 2)" = "6" ] ||
    fail "desktop entry: the record is kept between runs"
[ ! -e "$work/.tambrostate" ] || fail "desktop entry: nothing written in the folder it was started from"
ok "desktop entry: the record in ~/.local/share/tumbledrift is kept between runs"

DEBIAN_FRONTEND=noninteractive apt-get remove -y tumbledrift >"$work/apt-remove.log" 2>&1 || {
    cat "$work/apt-remove.log"
    fail "apt-get remove -y tumbledrift"
}
! dpkg-query -W -f='${Status}' tumbledrift 2>/dev/null | grep -q "install ok installed" ||
    fail "the package is removed"
left=()
while IFS= read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
done <"$work/package-files"
[ ${#left[@]} -eq 0 ] || {
    printf '  left behind: %s\n' "${left[@]}" >&2
    fail "apt-get remove leaves none of the package's files"
}
[ ! -d /usr/share/tumbledrift ] || fail "apt-get remove leaves no /usr/share/tumbledrift"
ok "apt-get remove -y tumbledrift leaves none of its $(wc -l <"$work/package-files") paths' files behind"

echo "=== package: all checks passed"
