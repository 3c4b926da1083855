# Shared by scripts/run and scripts/screenshot: building the program and
# starting the demo site when the program is built for it.

# The build directory: $BUILD_DIR, or build/.
quillmere_build=${BUILD_DIR:-build}

# Configures the build directory once (program only) and builds the program
# and the demo site.
build_program() {
  if [ ! -f "$quillmere_build/CMakeCache.txt" ]; then
    cmake -S . -B "$quillmere_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQUILLMERE_TESTS=OFF -DQUILLMERE_BENCH=OFF -DQUILLMERE_FUZZ=OFF
  fi
  cmake --build "$quillmere_build" --target Quillmere quillmere-demo-site
}

# Whether something listens at host $1, port $2.
answers() { (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null; }

# When the program was built for the demo site's default address and nothing
# answers there, starts the demo site there and stops it when the calling
# script exits.
demo_pid=
start_demo_site_if_needed() {
  local site
  site=$(sed -n 's/^QUILLMERE_SITE_BASE:STRING=//p' "$quillmere_build/CMakeCache.txt")
  [ "$site" = "http://127.0.0.1:8360" ] || return 0
  answers 127.0.0.1 8360 && return 0
  "$quillmere_build/tools/demo-site/quillmere-demo-site" --port 8360 &
  demo_pid=$!
  trap 'kill "$demo_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    answers 127.0.0.1 8360 && return 0
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$0: the demo site did not start" >&2
  return 1
}

# Runs the program in the foreground until its window is closed.
run_program() {
  local program
  program=$(cd "$quillmere_build/src" && pwd)/Quillmere
  "$program" "$@"
}

# Starts the program in the background; its process id is in program_pid.
program_pid=
start_program() {
  local program
  program=$(cd "$quillmere_build/src" && pwd)/Quillmere
  "$program" "$@" &
  program_pid=$!
}
