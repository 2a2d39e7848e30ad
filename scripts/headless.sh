# Sourced by the scripts that show the tool's windows without a display:
# Qt's offscreen platform, and a runtime folder where no desktop session
# made one (Qt warns without it).
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=/tmp/kv38t-runtime-$(id -u)
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi
