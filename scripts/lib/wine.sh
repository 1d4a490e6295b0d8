# Wine on this build folder's private prefix, natively or under emulation. Needs common.sh.

system_loader=/usr/lib/wine/wine
wineserver=/usr/lib/wine/wineserver64
emulator=$KV_CACHE_DIR/emulator-1

export WINEPREFIX=$KV_BUILD_DIR/wine-prefix
export WINEARCH=win32
export WINEDEBUG=${KV_WINEDEBUG:--all}
# No .NET installer, no debugger that would wait for ever after a crash, no entries in the user's menus.
export WINEDLLOVERRIDES='mscoree=d;winedbg.exe=d;winemenubuilder.exe=d'
# Wine reads file names in the encoding of the locale.
export LC_ALL=C.UTF-8

kernel_runs_i386() { "$system_loader" --version >/dev/null 2>&1; }

# Sets the array `wine` to the command that starts a Windows program.
choose_loader() {
    wine=(env -u http_proxy -u https_proxy -u no_proxy -u WINELOADER -u WINEDLLPATH)
    if kernel_runs_i386; then
        wine+=(WINESERVER="$wineserver" "$system_loader")
    else
        wine+=(WINESERVER="$wineserver" WINELOADERNOEXEC=1 "$emulator/qemu-i386" "$emulator$system_loader")
    fi
}

start_display() {
    local number_file=$KV_BUILD_DIR/display
    : >"$number_file"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$number_file" >/dev/null 2>&1 </dev/null {session_lock}>&- &
    xvfb_pid=$!
    until [[ -s $number_file ]]; do
        kill -0 "$xvfb_pid" 2>/dev/null || die "Xvfb did not start"
        sleep 0.05
    done
    export DISPLAY=":$(<"$number_file")"
}

stop_wineserver() {
    "$wineserver" -k 2>/dev/null || true
    timeout 20 "$wineserver" -w 2>/dev/null || true
}

end_session() {
    stop_wineserver
    if [[ -n ${xvfb_pid:-} ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}

# Starts a display (unless there is one) and the prefix's server; both end when this shell does.
# A prefix has one session at a time. Scripts started from inside a session join it.
begin_session() {
    choose_loader
    [[ ${KV_WINE_SESSION:-} != "$WINEPREFIX" ]] || return 0

    mkdir -p "$WINEPREFIX"
    exec {session_lock}>"$WINEPREFIX.lock"
    flock -w 900 "$session_lock" || die "another run is still using $WINEPREFIX"
    trap end_session EXIT
    trap 'exit 130' INT TERM HUP
    export KV_WINE_SESSION=$WINEPREFIX

    [[ -n ${DISPLAY:-} ]] || start_display
    stop_wineserver # one that a killed run left behind
    # Wine's own background programs start here, so that they hold none of our caller's pipes open.
    {
        "$wineserver" -p
        WINEDEBUG=-all timeout 300 "${wine[@]}" "${1:-cmd}" "${2:-/c exit}"
    } >/dev/null 2>&1 </dev/null {session_lock}>&- || die "Wine did not start"
}
