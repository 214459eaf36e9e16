# Shared by the scripts: finds the project, names its Wine prefix and builds a preset.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

export WINEPREFIX="$root/build/wine"
# The locale of the tests of two-byte characters, made in the build folder.
LOCALES="$root/build/locales"
TEST_LOCALE=ja_JP.UTF-8
export WINEDEBUG="${WINEDEBUG:--all}"
# No installers for .NET and HTML, and no crash dialog that would wait for ever.
export WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe=d'

# Goes in front of whatever may start Wine's server, which opens the files of all Windows programs. With
# root's privileges it would let them write to read-only files, as Windows never does.
unprivileged=(setpriv --bounding-set=-dac_override --inh-caps=-dac_override)
[ "$EUID" -eq 0 ] && "${unprivileged[@]}" true 2>/dev/null || unprivileged=(env)

# build_preset <preset> [<target>...]
build_preset() {
  local preset=$1
  shift
  [ -f "$root/build/$preset/build.ninja" ] || cmake -S "$root" --preset "$preset" >/dev/null
  cmake --build "$root/build/$preset" ${1:+--target "$@"}
}

# Starts Wine's background processes apart from any test, whose output pipe they would hold open.
start_wine() {
  "${unprivileged[@]}" wineserver -p60 </dev/null >/dev/null 2>&1 || true
  "${unprivileged[@]}" wine wineboot </dev/null >/dev/null 2>&1
}
