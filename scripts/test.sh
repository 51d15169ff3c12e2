#!/usr/bin/env bash
# Installs what is missing, checks every target compiled as one unit (with
# clang where it is installed), builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test and fuzz-seed replay; then
# replays the fuzz seeds under clang's sanitizers; then builds what the thread
# tests need with ThreadSanitizer and runs them again; then plays the golden
# replays in a plain debug build and a release build, which builds the
# benchmarks too.
# JOBS limits the parallel compiles and tests (default: one per core).
# LOAD=n runs the tests beside n busy loops at normal priority, each pinned to
# one of the cores the tests may run on (in turn), to show that they hold on
# a loaded machine: such a loop takes its fair share of its core from every
# test there, as another program would.
set -euo pipefail
cd "$(dirname "$0")/.."
busy=()
scratch=
finish() {
  if [ ${#busy[@]} -gt 0 ]; then kill "${busy[@]}" 2>/dev/null || true; fi
  if [ -n "$scratch" ]; then rm -rf "$scratch"; fi
}
trap finish EXIT
# The tests write their scratch folders under TMPDIR. In memory (/dev/shm,
# where it has room) the two syncs of each file the runtime replaces cost no
# disk write: the tests that save take half the time, and less still beside
# a busy disk.
if [ -d /dev/shm ] && [ -w /dev/shm ] &&
   [ "$(df -Pk /dev/shm | awk 'NR == 2 {print $4}')" -ge $((2 * 1024 * 1024)) ]; then
  scratch=$(mktemp -d /dev/shm/test.sh.XXXXXX)
  export TMPDIR=$scratch
fi
# The cores this script may run on, one a line ("0-3,6" becomes 0 1 2 3 6).
allowed_cpus() {
  local list part
  list=$(awk '/^Cpus_allowed_list:/ {print $2}' /proc/self/status)
  for part in ${list//,/ }; do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}
start_busy() {
  local i cpus
  [ "${LOAD:-0}" -gt 0 ] || return 0
  mapfile -t cpus < <(allowed_cpus)
  for i in $(seq 0 $((LOAD - 1))); do
    taskset -c "${cpus[i % ${#cpus[@]}]}" bash -c 'while :; do :; done' &
    busy+=($!)
  done
}
# Each step says how long it took, so a slow build and slow tests show apart,
# and the processor time its programs took, which another program on the
# same cores does not stretch as it does the first figure.
ticks=$(getconf CLK_TCK)
# The processor time of the programs shell $1 has waited for, in ticks (the
# kernel's cutime and cstime).
waited_ticks() {
  local stat fields
  read -r stat <"/proc/$1/stat"
  read -ra fields <<<"${stat##*) }"
  echo $((fields[13] + fields[14]))
}
step() {
  local start=$SECONDS shell=$BASHPID before
  before=$(waited_ticks "$shell")
  "$@"
  echo "test.sh: $((SECONDS - start)) s for: $* ($((($(waited_ticks "$shell") - before) / ticks)) s of processor time)"
}
bash scripts/setup.sh
bash scripts/check_floors.sh
# Clang's sanitizers check what GCC's leave out, such as the alignment a
# pointer is promised to have (__builtin_assume_aligned): where clang is
# installed, the fuzz seeds replay a second time in a tree built with it (below).
# In that tree every target is one unit, and the units it does not build run
# through the compiler's checks alone, first: two files of a target that
# define one name stop the test command, whatever batch they share in the
# other trees, and so does code that the distribution's clang refuses. It
# builds unoptimised: the sanitizers' checks are the same, and its build
# takes two fifths less time.
units=build/units
units_cc=()
if command -v clang++ >/dev/null 2>&1; then
  units=build/clang
  units_cc=(CC=clang CXX=clang++)
fi
step env "${units_cc[@]}" cmake -S . -B "$units" -G Ninja -DSANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug \
  -DUNITY_BATCH_RUNTIME=0 -DUNITY_BATCH_TESTS=0
if [ "$units" = build/clang ]; then
  step bash scripts/check_units.sh "$units" fuzz_replays
else
  step bash scripts/check_units.sh "$units"
fi
step cmake -S . -B build/test -G Ninja -DSANITIZE=address,undefined -DCMAKE_BUILD_TYPE=RelWithDebInfo
step cmake --build build/test -j"${JOBS:-$(nproc)}"
start_busy
step ctest --test-dir build/test --output-on-failure -j"${JOBS:-$(nproc)}"
if [ "$units" = build/clang ]; then
  step cmake --build build/clang -j"${JOBS:-$(nproc)}" --target fuzz_replays
  step ctest --test-dir build/clang --output-on-failure -L '^fuzz$' -j"${JOBS:-$(nproc)}"
fi

# Some kernels place memory where ThreadSanitizer does not expect it; without
# address-space randomisation it runs there too. Try a tiny program first.
mkdir -p build/tsan
tsan=()
if ! { echo 'int main() { return 0; }' | "${CXX:-c++}" -x c++ -fsanitize=thread - -o build/tsan/probe &&
       build/tsan/probe; } >/dev/null 2>&1; then
  tsan=(setarch "$(uname -m)" -R)
fi
# Nobody edits in this tree and the next two, so they compile in batches
# four times as large: a fifth to a third less time on two cores.
step "${tsan[@]}" cmake -S . -B build/tsan -G Ninja -DSANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DUNITY_BATCH_RUNTIME=32 -DUNITY_BATCH_TESTS=24
step "${tsan[@]}" cmake --build build/tsan -j"${JOBS:-$(nproc)}" --target test_threads game write_start_project mkproject
step "${tsan[@]}" ctest --test-dir build/tsan --output-on-failure -L threads -j"${JOBS:-$(nproc)}"

# Stage play must come out the same whatever the optimiser makes of it and
# without the sanitizers: the golden replays (label replay) play again in a
# plain debug build and a release build, which build only the replay tests
# and print each golden's frames per second. The release build builds every
# benchmark too (none runs), so that one that no longer builds is seen, as
# they are meant to run: optimised, their programs link without debugging
# information.
for type in Debug Release; do
  dir=build/replay-${type,,}
  targets=(test_replay)
  bench=OFF
  if [ "$type" = Release ]; then targets+=(benchmarks) bench=ON; fi
  step cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DUNITY_BATCH_RUNTIME=32 -DUNITY_BATCH_TESTS=24 \
    -DBUILD_BENCH="$bench"
  step cmake --build "$dir" -j"${JOBS:-$(nproc)}" --target "${targets[@]}"
  step ctest --test-dir "$dir" --output-on-failure -L '^replay$' -j"${JOBS:-$(nproc)}" --verbose
done
