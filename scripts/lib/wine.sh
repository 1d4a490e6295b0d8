# Wine on this build folder's private prefix, natively or under emulation. Needs common.sh.

system_loader=/usr/lib/wine/wine
wineserver=/usr/lib/wine/wineserver64
emulator=$KV_CACHE_DIR/emulator-1

export WINEPREFIX=$KV_BUILD_DIR/wine-prefix
export WINEARCH=win32
export WINEDEBUG=${KV_WINEDEBUG:--all}
# No .NET installer, no debugger that would wait for ever after a crash, no entries in the user's menus,
# and no way to the user's web browser.
export WINEDLLOVERRIDES='mscoree=d;winedbg.exe=d;winemenubuilder.exe=d;winebrowser.exe=d'
# Wine reads file names in the encoding of the locale.
export LC_ALL=C.UTF-8

kernel_runs_i386() { "$system_loader" --version >/dev/null 2>&1; }

# Sets the array `wine` to the command that starts a Windows program.
choose_loader() {
    # Windows programs see a variable in either case, and WinINet would follow it to the user's proxy.
    wine=(env --unset={http,https,no}_proxy --unset={HTTP,HTTPS,NO}_PROXY --unset=WINE{LOADER,DLLPATH})
    # No Windows program of ours needs more than the hosts file, so the resolver is to ask no name server.
    wine+=(RES_OPTIONS=attempts:0)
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
    # A program of this prefix in which the emulator itself has locked up no longer hears the server.
    local process
    for process in /proc/[0-9]*; do
        if [[ $process/exe -ef $emulator/qemu-i386 ]] && grep -qszxF "WINEPREFIX=$WINEPREFIX" "$process/environ"; then
            kill -KILL "${process#/proc/}" 2>/dev/null || true
        fi
    done
}

end_session() {
    stop_wineserver
    if [[ -n ${xvfb_pid:-} ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}

# boot [PROGRAM ARGUMENT]: starts the prefix's server and runs a first program. Wine's own background programs
# start with it, and so hold none of our caller's pipes open.
boot() {
    stop_wineserver # one that a killed run left behind
    "$wineserver" -p && WINEDEBUG=-all timeout --kill-after=5 150 "${wine[@]}" "${1:-cmd}" "${2:-/c exit}"
} >/dev/null 2>&1 </dev/null {session_lock}>&-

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
    # Once in a long while, the emulator locks up in one of Wine's background programs.
    local attempt
    for attempt in 1 2 3; do
        boot "$@" && return 0
        say "Wine did not start (attempt $attempt)"
    done
    die "giving up on Wine"
}

# Keeps Wine's desktop program running until the session ends. Otherwise the first program that makes a window
# starts it, and it holds that program's error pipe open until no other program is left: a suite that has long
# passed would seem to hang.
hold_desktop() {
    local silence=$WINEPREFIX.silence
    [[ -p $silence ]] || mkfifo "$silence"
    # rundll32 makes a window and ends; cmd then waits for input that never comes.
    read -r -t 120 _ < <(WINEDEBUG=-all "${wine[@]}" cmd /k 'start /wait rundll32 & echo ready' \
        <>"$silence" 2>/dev/null {session_lock}>&-) || die "Wine's desktop did not start"
}
