#!/usr/bin/env bash
# Sets a Debian 12 machine up for the project, builds it, and then either runs
# the program on the sample content ("run") or runs every test ("test").
#   bash tools/dev.sh run    install, build, start the local server and the game
#                            on its sign-in screen (without a display: the
#                            scripted player plays the sample session under
#                            Xvfb and saves a screenshot of each screen)
#   bash tools/dev.sh test   install, build, run all tests (and again under sanitizers:
#                            the threaded ones under ThreadSanitizer, all under
#                            AddressSanitizer and UndefinedBehaviorSanitizer)
set -euo pipefail
mode=${1:-run}
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
missing=()
while read -r package; do
  [ -n "$package" ] || continue
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done < tools/packages.txt
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

jobs=$(nproc)
configure() { # configure <dir> [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}
build() { # build <dir> [cmake options...]
  configure "$@"
  cmake --build "$1" -j "$jobs"
}

# The test programs whose tests run threads: the transport, the event queues,
# the network thread, the web login's request thread, crash capture and the
# crash package (with the error history and the profiler), the appearance
# compositing on its workers.
tsan_tests=(tests/platform/server/test_platform_server tests/events/test_events tests/net/test_net
            tests/net/login/test_net_login tests/platform/os/test_platform_os tests/common/test_common
            tests/player/appearance/test_player_appearance)

case "$mode" in
  run)
    build build
    # The local server on loopback; its announcement gives the web login's
    # URL and the authority the client is to trust for it.
    announce=$(mktemp)
    build/arv-localserver --max-seconds 3600 >"$announce" &
    server=$!
    trap 'kill "$server" 2>/dev/null || true; rm -f "$announce"' EXIT
    for _ in $(seq 100); do grep -q "ready" "$announce" && break; sleep 0.1; done
    login=$(sed -n 's/^arv-localserver: web login on //p' "$announce")
    ca=$(sed -n 's/^arv-localserver: web login CA file //p' "$announce")
    [ -n "$login" ] || { echo "The local server did not start:"; cat "$announce"; exit 1; }
    # This run's engine settings (the local server's sign-in service and its
    # authority, whose port is new each run; the cache of its game data kept
    # out of content/) in a file of their own, so the user's ARVEngine.ini stays.
    user=$PWD/build/ARVUser
    mkdir -p "$user/Config"
    printf '[Engine.Engine]\nCACertPath=%s\nLoginServer=%s\n[Core.System]\nCachePath=%s\n' "$ca" "$login" "$user/Cache" \
      >"$user/Config/LocalServerEngine.ini"
    game=(BASEDIR=content USERDIR="$user" ENGINEINI=LocalServerEngine.ini)
    if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
      # A person plays: the sample account of content/LocalServer/accounts.xml.
      echo "Sign in to the server $login (already in the Server box) with the account \"tester\" and the password \"arv-tester\"."
      build/ARVGame "${game[@]}"
    else
      # No display: the scripted player plays the same session in a virtual
      # one, through the interface, and leaves a screenshot of each screen.
      rm -rf "$user/Screenshots"
      # Without a sound card what it plays goes to a wave file.
      printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$user/Session.wav" >"$user/alsoft.conf"
      status=0
      ARV_AUTOPLAY_PASSWORD=arv-tester LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_CONF="$user/alsoft.conf" ALSOFT_DRIVERS=wave \
        xvfb-run -a -s "-screen 0 1280x720x24" build/arv-autoplay "${game[@]}" SECONDS=300 \
        AUTOPLAY_SERVER="$login" AUTOPLAY_ACCOUNT=tester AUTOPLAY_WORLD=Local AUTOPLAY_CHARACTER=Nova || status=$?
      echo "Screenshots:"
      ls -1 "$user"/Screenshots/*.png 2>/dev/null || echo "  none"
      # The session's sound is part of the run: a missing or empty file fails it
      # (the end-to-end test checks that the file is a wave file with sound in it).
      if [ -s "$user/Session.wav" ]; then
        echo "Sound: $user/Session.wav"
      else
        echo "No sound was written to $user/Session.wav"
        [ "$status" != 0 ] || status=1
      fi
      exit "$status"
    fi
    ;;
  test)
    # The official glTF validator, which a CTest test runs over the sample meshes.
    npm install --silent --no-audit --no-fund --prefix .cache/gltf-validator gltf-validator@2.0.0-dev.3.10
    build build
    ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
    # Each fuzz harness, for a bounded time, from its committed corpus.
    if ls fuzz/*.cmake >/dev/null 2>&1; then
      CC=clang CXX=clang++ build build-fuzz -DARV_FUZZ=ON -DARV_BUILD_TESTS=OFF -DARV_BUILD_BENCH=OFF -DARV_WERROR=OFF \
        -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"
      for harness in build-fuzz/fuzzers/*; do
        [ -x "$harness" ] && [ -f "$harness" ] || continue
        name=$(basename "$harness")
        corpus=$(mktemp -d)
        cp -r "fuzz/corpus/$name/." "$corpus/" 2>/dev/null || true
        echo "Fuzzing $name for ${ARV_FUZZ_SECONDS:-30} s"
        "$harness" -max_total_time="${ARV_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" 2>&1 | tail -3
        rm -rf "$corpus"
      done
      # Each sanitizer tree goes once its step is done: together they would
      # not fit every machine's disk.
      rm -rf build-fuzz
    fi
    # The threaded tests under ThreadSanitizer; only their programs are built.
    # The crash handler's late hook uses the heap on purpose (once the crash
    # helper holds its snapshot), so signal-unsafe calls are not reported;
    # tools/tsan.supp says what else is left out and why.
    # Address randomisation off: ThreadSanitizer's fixed memory layout does
    # not fit every kernel's random mappings.
    configure build-tsan -DARV_SANITIZE=thread -DARV_BUILD_BENCH=OFF
    cmake --build build-tsan -j "$jobs" --target "${tsan_tests[@]##*/}"
    for program in "${tsan_tests[@]}"; do
      echo "ThreadSanitizer: ${program##*/}"
      output=$(mktemp)
      if TSAN_OPTIONS="halt_on_error=1 report_signal_unsafe=0 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp" \
        setarch "$(uname -m)" --addr-no-randomize "build-tsan/$program" --gtest_brief=1 >"$output" 2>&1; then
        grep -E '^\[  (PASSED|SKIPPED) ' "$output" || true
        rm -f "$output"
      else
        cat "$output"
        rm -f "$output"
        echo "ThreadSanitizer: ${program##*/} failed"
        exit 1
      fi
    done
    rm -rf build-tsan
    # The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
    build build-asan -DARV_SANITIZE="address;undefined" -DARV_BUILD_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600
    ;;
  *)
    echo "usage: bash tools/dev.sh run|test" >&2
    exit 2
    ;;
esac
