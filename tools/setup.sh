# Shared by ./play and ./test: install missing Debian packages, configure once, build.
# Sourced, not run.

ff_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# For sanitizer runs: leaks inside libraries that are not ours are suppressed (tools/lsan.supp),
# so LeakSanitizer's verdict is about the project's own code.
ff_lsan_options="suppressions=$ff_root/tools/lsan.supp:print_suppressions=0"

ff_install_packages() {
    local wanted=() missing=()
    local pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        wanted+=("$pkg")
    done < "$ff_root/tools/debian-packages.txt"
    # One query for the whole list; a package it does not know is not installed. It exits 1 when
    # any package is unknown, which on a fresh machine is the usual case, not a failure.
    local installed
    installed=$({ dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null || true; } |
        awk '$NF == "installed" && $(NF-1) == "ok" { sub(/:.*/, "", $1); print $1 }')
    for pkg in "${wanted[@]}"; do
        grep -qxF "$pkg" <<< "$installed" || missing+=("$pkg")
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The page's test tools from npm, at the versions package-lock.json pins (npm ci), installed
# again only when the lock file changes. Browsers are the system's: nothing is downloaded.
ff_install_node_modules() {
    local stamp="$ff_root/node_modules/.ff-lock-digest" digest
    digest=$(sha256sum "$ff_root/package-lock.json" | cut -d' ' -f1)
    [[ "$(cat "$stamp" 2>/dev/null)" == "$digest" ]] && return 0
    if ! command -v npm > /dev/null; then
        local sudo=()
        [[ $(id -u) -ne 0 ]] && sudo=(sudo)
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends npm
    fi
    echo "Installing the page's test tools (npm ci)"
    (cd "$ff_root" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    echo "$digest" > "$stamp"
}

# ff_build DIR [cmake options...]: configure DIR once (again only when the options change), then
# build incrementally.
ff_build() {
    ff_build_using "" "$@"
}

# The WebAssembly build (engine, game, runner and the unit suites, run under node): configured
# through emcmake, with the pictures and sounds the native build in build/ generated.
ff_build_web() {
    local dir="$1"
    shift
    ff_build_using emcmake "$dir" -DCMAKE_BUILD_TYPE=MinSizeRel -DFF_BENCH=OFF \
        -DFF_NATIVE_RESOURCES_DIR="$ff_root/build/resources" -DFF_WEB_DIR="$ff_root/build/web" "$@"
}

# The page alone (build/web/), in a WebAssembly build folder DIR of its own (compiled without
# exception catching, which the suites' build needs).
ff_build_web_page() {
    ff_build_web "$@" -DFF_WEB_PAGE=ON
}

# This machine's address on its network (the first IPv4 address that is not loopback).
ff_lan_address() {
    local address
    address=$(hostname -I 2>/dev/null | tr ' ' '\n' | grep -E '^[0-9]+\.' | grep -v '^127\.' | head -n 1)
    [[ -n "$address" ]] && echo "$address"
}

# Every C++ file as .clang-format has it; the unformatted ones are named, with the command that
# formats them.
ff_check_format() {
    local unformatted
    unformatted=$(find "$ff_root"/{engine,game,tests,tools,bench,fuzz} \( -name '*.cpp' -o -name '*.h' \) \
        -print0 | xargs -0 clang-format --dry-run -Werror 2>&1 |
        sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
    [[ -z "$unformatted" ]] && return 0
    echo "not formatted as .clang-format says (clang-format -i FILE...):" >&2
    echo "$unformatted" | sed "s|^$ff_root/|  |" >&2
    return 1
}

# A build folder configured by hand with another generator than Ninja cannot be reused: say so
# instead of letting CMake fail on it.
ff_check_generator() {
    local cache="$1/CMakeCache.txt" generator
    [[ -f "$cache" ]] || return 0
    generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")
    [[ -z "$generator" || "$generator" == Ninja ]] && return 0
    echo "$1/ was configured with the generator \"$generator\"; ./play and ./test build with" \
        "Ninja there. Remove the folder (rm -rf $1) or configure your own build in another" \
        "folder." >&2
    return 1
}

# ff_build_using WRAPPER DIR [cmake options...]: as ff_build, the configure step run through
# WRAPPER (empty: none).
ff_build_using() {
    local wrapper="$1"
    local dir="$2"
    shift 2
    # Warnings are errors in every build the scripts make, on any machine as on CI; one setting
    # for ./play and ./test, so that going from one to the other builds nothing again.
    local opts=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFF_WERROR=ON "$@")
    local stamp="$dir/.ff-configure-options"
    ff_check_generator "$dir" || return 1
    mkdir -p "$dir"
    if [[ ! -f "$dir/build.ninja" || "$(cat "$stamp" 2>/dev/null)" != "${opts[*]}" ]]; then
        $wrapper cmake -S "$ff_root" -B "$dir" "${opts[@]}" > "$dir/configure.log" 2>&1 || {
            cat "$dir/configure.log"
            return 1
        }
        echo "${opts[*]}" > "$stamp"
    fi
    if [[ -n "${ff_target:-}" ]]; then
        cmake --build "$dir" --target "$ff_target"
    else
        cmake --build "$dir"
    fi
}
