#!/usr/bin/env bash
# Sets a Debian 12 machine up for the project, builds it, and then either runs
# the program on the sample content ("run") or runs every test ("test").
#   bash tools/dev.sh run    install, build the program (the game, the widget
#                            library, the local server and the scripted player),
#                            start the local server and the game on its sign-in
#                            screen (without a display: the scripted player plays
#                            the sample session under Xvfb and saves a
#                            screenshot of each screen)
#   bash tools/dev.sh editor install, build the program and the local content
#                            service, copy content/ into build/ARVUser/Content
#                            and open the editor on its chunked sample world
#                            (without a display: the scripted designer edits,
#                            saves, exports and reopens it under Xvfb and saves a
#                            screenshot of each step)
#   bash tools/dev.sh test   install, build, run all tests (and again under sanitizers:
#                            the threaded ones under ThreadSanitizer, all under
#                            AddressSanitizer and UndefinedBehaviorSanitizer), and
#                            print each step's time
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

# The cores this run may use: nproc follows taskset and the CPU set.
jobs=$(nproc)
# The compiler cache of every tree is kept in the plain tree's folder: the
# fuzz and ThreadSanitizer trees, made anew each run, compile from it the
# next time.
if command -v ccache >/dev/null; then
  export CCACHE_DIR=${CCACHE_DIR:-$PWD/build/ccache}
fi
mem_total_mb() { awk '/^MemTotal:/ { print int($2 / 1024) }' /proc/meminfo; }
configure() { # configure <dir> [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# The sanitizer trees carry line tables only, which is all their reports
# need (function, file and line of each frame): full debug information is a
# third of their compile time. The plain tree keeps it, for the debugger.
line_tables=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")

# Each step's time and the load average at its end, printed when the test
# command stops, whether it passed or not. Kept in a file, so that steps
# run beside the foreground's (below) are counted too.
step_file=""
step() { # step <name> <command...>
  local name=$1 start=$SECONDS
  shift
  "$@"
  [ -z "$step_file" ] ||
    printf '%-28s %6d s   load %s\n' "$name" $((SECONDS - start)) "$(cut -d' ' -f1-3 /proc/loadavg)" >>"$step_file"
}
report_steps() {
  [ -n "$step_file" ] && [ -s "$step_file" ] || return 0
  echo "Steps (on $jobs cores; \"beside\" ran at the lowest priority beside the plain suite):"
  sed 's/^/  /' "$step_file"
  printf '  %-28s %6d s\n' "in all" "$SECONDS"
}

# What the run command builds: the game, the widget library, the local
# server and the scripted player.
run_targets=(ARVGame ARVWidgets arv-localserver arv-autoplay)

# The test programs whose tests run threads: the transport, the event queues,
# the network thread, the web login's request thread, crash capture and the
# crash package (with the error history and the profiler), the appearance
# compositing on its workers, the cooked store deflating on its worker.
tsan_tests=(tests/platform/server/test_platform_server tests/events/test_events tests/net/test_net
            tests/net/login/test_net_login tests/platform/os/test_platform_os tests/common/test_common
            tests/player/appearance/test_player_appearance tests/cooked/test_cooked)

# Each fuzz harness for its full time from a copy of its committed corpus,
# side by side: as many at once as there are cores, and as the machine's
# memory holds at each one's RSS limit. Each one's output (and any crashing
# input) is kept in build/fuzz-output/; a harness that fails fails the step
# once all have run.
fuzz_seconds=${ARV_FUZZ_SECONDS:-30}
fuzz_rss_mb=2048
fuzz_harnesses() { # fuzz_harnesses <tree>
  local out=$PWD/build/fuzz-output slots harness name status
  local running=() failed=()
  slots=$(( $(mem_total_mb) / fuzz_rss_mb ))
  (( slots <= jobs )) || slots=$jobs
  (( slots >= 1 )) || slots=1
  rm -rf "$out"
  mkdir -p "$out"
  echo "Fuzzing each harness for $fuzz_seconds s, $slots at once"
  # Each harness leaves its exit status in <name>.status once it ends.
  fuzz_reap() { # waits for a running harness to end and reports it
    local i
    while :; do
      for i in "${!running[@]}"; do
        name=${running[$i]}
        [ -f "$out/$name.status" ] || continue
        unset "running[$i]"
        status=$(cat "$out/$name.status")
        rm -rf "$out/$name.corpus"
        if [ "$status" = 0 ]; then
          echo "Fuzzed $name:"
          tail -3 "$out/$name.log"
        else
          tail -100 "$out/$name.log"
          echo "Fuzzing $name failed (exit $status): $out/$name.log"
          failed+=("$name")
        fi
        return 0
      done
      sleep 1
    done
  }
  for harness in "$1"/fuzzers/*; do
    [ -x "$harness" ] && [ -f "$harness" ] || continue
    while (( ${#running[@]} >= slots )); do fuzz_reap; done
    name=$(basename "$harness")
    mkdir "$out/$name.corpus"
    cp -r "fuzz/corpus/$name/." "$out/$name.corpus/" 2>/dev/null || true
    (
      status=0
      "$harness" -max_total_time="$fuzz_seconds" -rss_limit_mb="$fuzz_rss_mb" -print_final_stats=0 \
        -artifact_prefix="$out/$name-" "$out/$name.corpus" >"$out/$name.log" 2>&1 || status=$?
      echo "$status" >"$out/$name.status"
    ) &
    running+=("$name")
  done
  while (( ${#running[@]} > 0 )); do fuzz_reap; done
  wait
  if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing failed: ${failed[*]}"
    return 1
  fi
}

# The threaded tests under ThreadSanitizer, one program after another.
# The crash handler's late hook uses the heap on purpose (once the crash
# helper holds its snapshot), so signal-unsafe calls are not reported;
# tools/tsan.supp says what else is left out and why.
# Address randomisation off: ThreadSanitizer's fixed memory layout does
# not fit every kernel's random mappings.
tsan_run() { # tsan_run <tree>
  local program output
  for program in "${tsan_tests[@]}"; do
    echo "ThreadSanitizer: ${program##*/}"
    output=$(mktemp)
    if TSAN_OPTIONS="halt_on_error=1 report_signal_unsafe=0 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp" \
      setarch "$(uname -m)" --addr-no-randomize "$1/$program" --gtest_brief=1 >"$output" 2>&1; then
      grep -E '^\[  (PASSED|SKIPPED) ' "$output" || true
      rm -f "$output"
    else
      cat "$output"
      rm -f "$output"
      echo "ThreadSanitizer: ${program##*/} failed"
      return 1
    fi
  done
}

case "$mode" in
  run)
    configure build
    cmake --build build -j "$jobs" --target "${run_targets[@]}"
    # The local server on loopback; its announcement gives the web login's
    # URL and the authority the client is to trust for it.
    announce=$(mktemp)
    # Without a display the scripted player tests a line of sight, a game
    # master's command: only that run's account gets the right.
    game_master=()
    { [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; } || game_master=(--game-master tester)
    build/arv-localserver --max-seconds 3600 "${game_master[@]}" >"$announce" &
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
        xvfb-run -a -s "-screen 0 1280x720x24" build/arv-autoplay "${game[@]}" SECONDS=600 \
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
  editor)
    configure build
    cmake --build build -j "$jobs" --target ARVGame arv-contentservice arv-autoedit
    # The editor saves maps, pictures and the export under BASEDIR: a copy
    # of the content, so content/ stays as committed. Each run starts from
    # the maps' default views (the editor keeps each map's camera).
    user=$PWD/build/ARVUser
    rm -rf "$user/Content" "$user/ContentService" "$user/Screenshots" "$user/Autoedit.txt" "$user/Config/ARVEditorMaps.ini"
    mkdir -p "$user/Config"
    cp -r content "$user/Content"
    announce=$(mktemp)
    build/arv-contentservice --data content/ContentService --run-folder "$user/ContentService" --max-seconds 3600 \
      >"$announce" &
    service=$!
    trap 'kill "$service" 2>/dev/null || true; rm -f "$announce"' EXIT
    for _ in $(seq 100); do grep -q "ready" "$announce" && break; sleep 0.1; done
    port=$(sed -n 's/^arv-contentservice: service on 127.0.0.1://p' "$announce")
    [ -n "$port" ] || { echo "The content service did not start:"; cat "$announce"; exit 1; }
    # This run's engine settings (the service's port, new each run) in a file
    # of their own, so the user's ARVEngine.ini stays.
    printf '[ContentService]\nPort=%s\nConnectTimeoutSeconds=5\nSendTimeoutSeconds=10\nReceiveTimeoutSeconds=30\nTransferTimeoutSeconds=120\n' "$port" \
      >"$user/Config/EditorRunEngine.ini"
    editor=(EDITOR Maps/ChunkedSample/ChunkedSample BASEDIR="$user/Content" USERDIR="$user" ENGINEINI=EditorRunEngine.ini)
    if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
      echo "The editor works on $user/Content; the content service keeps its records in $user/ContentService."
      build/ARVGame "${editor[@]}"
    else
      # No display: the scripted designer's session, then the editor again on
      # the saved world to find it all there.
      status=0
      for phase in edit check; do
        LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
          build/arv-autoedit "${editor[@]}" UNATTENDED nosound AUTOEDIT_PHASE=$phase || { status=$?; break; }
      done
      exit "$status"
    fi
    ;;
  test)
    mkdir -p build
    step_file=$PWD/build/steps.txt
    : >"$step_file"
    side_pid=""
    # A side chain still running when the command stops goes with it.
    trap 'status=$?; [ -z "$side_pid" ] || kill -- -"$side_pid" 2>/dev/null || true; report_steps; exit $status' EXIT
    # The official glTF validator, which a CTest test runs over the sample meshes.
    step "validator: install" npm install --silent --no-audit --no-fund --prefix .cache/gltf-validator gltf-validator@2.0.0-dev.3.10
    # On CI the plain tree is thrown away with the clone: line tables serve
    # its reports as they do the sanitizer trees'. A developer's tree keeps
    # full debug information, so run and test share one build.
    plain_flags=()
    [ "${CI:-}" != true ] || plain_flags=("${line_tables[@]}")
    step "plain: configure" configure build "${plain_flags[@]}"
    step "plain: build" cmake --build build -j "$jobs"
    # The plain suite's last minutes are one or two long scripted sessions
    # with the other cores idle: the fuzz and ThreadSanitizer steps run
    # beside it at the lowest priority (each harness still for its full
    # time), their output kept apart and printed once the suite is done.
    side_log=$PWD/build/beside-suite.log
    # A process group of its own (job control on while it starts), so that
    # a stop takes its harnesses and compilers with it.
    set -m
    (
      set +m
      renice -n 19 -p "$BASHPID" >/dev/null
      if ls fuzz/*.cmake >/dev/null 2>&1; then
        CC=clang CXX=clang++ step "fuzz: configure (beside)" configure build-fuzz -DARV_FUZZ=ON -DARV_BUILD_TESTS=OFF -DARV_BUILD_BENCH=OFF -DARV_WERROR=OFF \
          -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" "${line_tables[@]}"
        # Only the harnesses and what they link.
        step "fuzz: build (beside)" cmake --build build-fuzz -j "$jobs" --target arv_fuzzers
        step "fuzz: run (beside)" fuzz_harnesses build-fuzz
        # Each sanitizer tree goes once its step is done: together they would
        # not fit every machine's disk.
        rm -rf build-fuzz
      fi
      # Only the threaded tests' programs are built.
      step "tsan: configure (beside)" configure build-tsan -DARV_SANITIZE=thread -DARV_BUILD_BENCH=OFF "${line_tables[@]}"
      step "tsan: build (beside)" cmake --build build-tsan -j "$jobs" --target "${tsan_tests[@]##*/}"
      step "tsan: run (beside)" tsan_run build-tsan
      rm -rf build-tsan
    ) >"$side_log" 2>&1 &
    side_pid=$!
    set +m
    step "plain: suite" ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
    side_status=0
    wait "$side_pid" || side_status=$?
    side_pid=""
    echo "Fuzz and ThreadSanitizer steps (run beside the plain suite):"
    cat "$side_log"
    [ "$side_status" = 0 ] || { echo "A step beside the plain suite failed (exit $side_status)"; exit "$side_status"; }
    # The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
    step "asan: configure" configure build-asan -DARV_SANITIZE="address;undefined" -DARV_BUILD_BENCH=OFF "${line_tables[@]}"
    step "asan: build" cmake --build build-asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      step "asan: suite" ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600
    ;;
  *)
    echo "usage: bash tools/dev.sh run|editor|test" >&2
    exit 2
    ;;
esac
