# Shared by the scripts: where things are, and how to give up.
#
#   KV_BUILD_DIR  the build folder, which also holds its Wine prefix (default: build/)
#   KV_CACHE_DIR  downloads and built dependencies, shared by all work trees

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export KV_BUILD_DIR KV_CACHE_DIR
KV_BUILD_DIR=$(realpath -m "${KV_BUILD_DIR:-$root/build}")
KV_CACHE_DIR=$(realpath -m "${KV_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kv-np-plugin}")

say() { printf '%s\n' "$*" >&2; }

die() {
    say "$(basename "$0"): $*"
    exit 1
}

# quietly COMMAND...: runs a command, and shows the end of its output only if it fails.
quietly() {
    local log status
    log=$(mktemp)
    # Not "COMMAND || ...": in there, the shell would ignore the failing steps of a function.
    set +e
    (set -e; "$@") >"$log" 2>&1 </dev/null
    status=$?
    set -e
    ((status == 0)) || tail -n 60 "$log" >&2
    rm -f "$log"
    ((status == 0)) || die "failed: $*"
}

# Installs those of the named Debian packages that are missing.
install_packages() {
    local package missing=() as_root=()
    for package; do
        [[ $(dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null) == installed* ]] ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    say "Installing ${missing[*]}"
    if ((EUID != 0)); then
        command -v sudo >/dev/null && sudo -v || die "needs root or sudo to install: ${missing[*]}"
        as_root=(sudo)
    fi
    [[ ${missing[*]} != *:i386* ]] || "${as_root[@]}" dpkg --add-architecture i386
    # An unrelated source that cannot be reached must not stop us; the install step has the last word.
    "${as_root[@]}" apt-get update >/dev/null 2>&1 || true
    quietly "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}"
    # Debian makes a system service of a Squid that it installs. The tests start their own.
    if [[ " ${missing[*]} " == *" squid "* && -d /run/systemd/system ]]; then
        "${as_root[@]}" systemctl disable --now squid || true
    fi
}
