# Shell functions the Windows scripts share (sourced, from the top of the
# checkout): the Linux side the Windows tests talk to, GoogleTest and the
# Qt-for-Windows build of the project, and the Wine prefix with its server.
# Each takes the output folder, which holds:
#   linux/       the Linux side: kv38t-sim and line-peer, without Qt
#   googletest/  GoogleTest from Debian's sources, cross-built
#   json-headers/ nlohmann-json's headers alone, without the rest of the
#                host's /usr/include
#   qt/          the desktop tool and kv38t against Qt for Windows
#   qt-tests/    the same with the windows' tests
#   wineprefix/  the Wine prefix the tests run in

windows_jobs=${JOBS:-2}
windows_quiet="--log-level=WARNING"

windows_linux_side() {
    echo "$(basename "$0"): the Linux side"
    cmake $windows_quiet -S . -B "$1/linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV38T_WITH_QT=OFF -DKV38T_WERROR=ON
    cmake --build "$1/linux" -j "$windows_jobs" --target kv38t-sim line-peer
}

windows_googletest() {
    echo "$(basename "$0"): GoogleTest for Windows"
    cmake $windows_quiet -S /usr/src/googletest -B "$1/googletest/build" \
        -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$1/googletest/install"
    cmake --build "$1/googletest/build" -j "$windows_jobs"
    cmake --install "$1/googletest/build" >/dev/null
}

windows_json_headers() {
    mkdir -p "$1/json-headers"
    ln -sfn /usr/include/nlohmann "$1/json-headers/nlohmann"
}

# The desktop tool and kv38t against Qt for Windows (scripts/windows-qt
# builds it the first time), with Qt's toolchain file loading the
# project's own, into the folder given second (qt); more cmake options may
# follow, e.g. for the tests. Optimised as the other builds are (-O2): at
# -O3, GCC 12 warns wrongly about std::string's copies (-Wrestrict).
windows_qt_build() {
    local out=$1 build=$1/$2
    shift 2
    local qt
    qt=$(scripts/windows-qt)
    windows_json_headers "$out"
    echo "$(basename "$0"): the desktop tool for Windows, against $qt"
    cmake $windows_quiet -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$(pwd)/cmake/mingw-w64-x86_64-dll.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKV38T_WERROR=ON -DKV38T_JSON_INCLUDE_DIR="$out/json-headers" -DKV38T_TESTS=OFF "$@"
    cmake --build "$build" -j "$windows_jobs"
}

# Makes the Wine prefix (the folder given second, wineprefix) if it is not
# there, and starts one Wine server for all that follows, with Wine's own
# background processes started before: a program whose Wine session started
# those would not end before they do, seconds later. The server, and Xvfb
# if one was started, are ended when the calling script ends.
windows_wine_start() {
    export WINEPREFIX="$1/${2:-wineprefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "$(basename "$0"): making the Wine prefix"
        if ! wine wineboot -i >"$1/wineboot.log" 2>&1; then
            cat "$1/wineboot.log" >&2
            exit 1
        fi
        # The registry is written out when the server ends.
        wineserver -w
    fi
    wineserver -k 2>/dev/null || true
    wineserver -p >"$1/wineserver.log" 2>&1
    trap 'wineserver -k; [ -z "${windows_xvfb:-}" ] || kill "$windows_xvfb"' EXIT
    wine wineboot >"$1/wineboot.log" 2>&1
}

# What a Windows machine has and a fresh Wine prefix lacks, in the running
# prefix: Tahoma, which Debian keeps outside the prefix, and the COM ports
# given in Windows' list of serial ports (Wine lists only /dev/ttyS*
# there; the list lives while the server does).
windows_wine_like_windows() {
    cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    for port in "$@"; do
        wine reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v "KV38TTest$port" /t REG_SZ /d "$port" /f >/dev/null
    done
}

# Starts Xvfb on a free display, which it names once it serves, and
# exports DISPLAY; it is ended with the Wine server (windows_wine_start).
windows_xvfb_start() {
    Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 >"$1/Xvfb.log" 2>&1 &
    windows_xvfb=$!
    local display="" tries=0
    while [ -z "$display" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            cat "$1/Xvfb.log" >&2
            echo "$(basename "$0"): Xvfb did not start" >&2
            exit 1
        fi
        sleep 0.1
        display=$(grep -m 1 -x '[0-9][0-9]*' "$1/Xvfb.log" || true)
    done
    export DISPLAY=:$display
}

# Why each skipped test of a ctest JUnit file was skipped: what it printed
# after "Skipped".
windows_skipped_tests() {
    python3 - "$1" "$(basename "$0")" <<'PY'
import sys
import xml.etree.ElementTree as ET

for case in ET.parse(sys.argv[1]).iter("testcase"):
    if case.find("skipped") is None:
        continue
    reason, inside = [], False
    for line in (case.findtext("system-out") or "").splitlines():
        if line.startswith("[  SKIPPED ]"):
            break
        if inside:
            reason.append(line.strip())
        inside = inside or line.endswith(": Skipped")
    print(f"{sys.argv[2]}: skipped {case.get('name')}: {' '.join(reason) or 'no reason given'}")
PY
}
