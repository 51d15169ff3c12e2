#!/usr/bin/env bash
# scripts/stress_stages.sh [stage...]   (not part of the test command)
# scripts/stress_stages.sh session stage stage...
#
# Plays the stress stages (tools/stress/stress_stages.h: the sample's stages
# with flows that push the flow runtime's limits) through free play and
# prints what each cost beside the stage it was made from.
#
# Builds the Release game and the tools in build/stress, writes a fresh
# sample project there, starts the game in it once so that data\ is made
# from default\, and writes the stress stages (mkstress). Then it plays the
# sample's first story stage and its showcase, the references, and every
# stress stage (or the ones named, by file name with or without .stg4_000),
# each in a fresh copy of that project, on SDL's dummy video and audio
# drivers (VIDEO names another video driver, x11 under xvfb-run for one),
# under /usr/bin/time -v, with a script: the title, free play, the stage
# file typed into the stage-file dialog, POLLS input polls of play with no
# key held (default 120), then Escape.
#
# The table has a row a stage, the references first:
#   start    seconds from the launch to the stage's first played frame
#            (its "stage play" trace line), the title and the dialog included
#   20 polls seconds for the first 20 polls of play
#   total    seconds from the launch to the end
#   cpu      seconds of processor time (user and system) of the whole run
#   peak MB  the largest resident set
#   +s +MB   total and peak beyond the reference the stage was made from
#   exit     the exit code; "killed" past LIMIT seconds (default 120),
#            "signal N" when a signal ended it
# and below it the lines the run added to Report_Game.txt (each cut short,
# the same line once with its count), and the script's complaint when it
# ended the run (exit 3). Each run's folder stays in build/stress/runs.
# JOBS limits the parallel compiles (default 3).
#
# END=TERM (or INT, HUP) ends each run with that signal instead, sent AFTER
# seconds (default 2) after the stage's first played frame, and the table
# gets a column:
#   end s    seconds from the signal to the game's exit
#
# SHOTS="3600 18000 36000" takes a shot of the screen at each of those
# polls of play (each kept as shotsN.png in the run's game folder) and plays
# to the last of them; a table column gives the frames a second from the
# stage's first played frame to the last shot. GAME names another game
# binary to play the same project and stages with (one built from an
# earlier checkout, say).
#
# INI="Direct3D=1 Bpp=32" writes those settings into the sample's
# System.ini before the runs: each replaces the line of its key, or joins
# the file before its Exit line (WindowMode=0 with a depth other than the
# desktop's, VSync=0 for unpaced frames).
#
# TREE names another build folder (from the checkout, or a whole path),
# already configured, whose game and tools are built as it is configured
# and played instead: TREE=build/test times the game under the sanitizers.
# Its sample and runs are kept in <TREE>/stress.
#
# With "session", the stages named are played one after another in one run
# of the game, as a player does: each through free play for POLLS polls,
# left for the title through the pause menu's quit, where the run waits
# TITLE polls (default 300), and the next one chosen there; the last ends
# with Escape. The stages they were made from are played so first, the
# reference session. A row a session:
#   total    seconds from the launch to the end
#   title MB the resident set at the title after each stage but the last
#   peak MB  the largest resident set
#   +MB      peak beyond the reference session
set -uo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build="$root/build/stress"
out="$build"
if [ -n "${TREE:-}" ]; then
  case "$TREE" in
    /*) build="${TREE%/}" ;;
    *) build="$root/${TREE%/}" ;;
  esac
  out="$build/stress"
fi
limit="${LIMIT:-120}"
end_signal="${END:-}"
end_after="${AFTER:-2}"
polls="${POLLS:-120}"
shots="${SHOTS:-}"
title_polls="${TITLE:-300}"
ini="${INI:-}"
session=
if [ "${1:-}" = session ]; then
  session=1
  shift
fi
jobs="${JOBS:-3}"
video="${VIDEO:-dummy}"
sample="$out/sample"
game_bin="${GAME:-$build/game}"
runs="$out/runs"

fail() {
  echo "stress: $*" >&2
  exit 1
}

[ -x /usr/bin/time ] || fail "/usr/bin/time is missing (Debian package time)"
[ "$polls" -ge 20 ] 2>/dev/null || fail "POLLS must be a number of at least 20, not '$polls'"
[ "$title_polls" -ge 1 ] 2>/dev/null || fail "TITLE must be a number of at least 1, not '$title_polls'"
[ -z "$session" ] || [ $# -ge 1 ] || fail "a session names its stages"
case "$end_signal" in
  "" | TERM | INT | HUP) ;;
  *) fail "END must be TERM, INT or HUP, not '$end_signal'" ;;
esac
[ -z "$end_signal" ] || [ -z "$session" ] || fail "END ends single runs, not a session"
for setting in $ini; do
  [[ "$setting" =~ ^[A-Za-z0-9_]+=[^=]*$ ]] || fail "INI takes settings as key=value, not '$setting'"
done
bash scripts/setup.sh || fail "the packages the build needs could not be installed"
if [ -n "${TREE:-}" ]; then
  [ -f "$build/build.ninja" ] || fail "TREE=$TREE is no configured build folder"
elif [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF >/dev/null ||
    fail "cannot configure $build"
fi
cmake --build "$build" -j"$jobs" --target game mkproject mkstress >/dev/null ||
  fail "the build failed (cmake --build $build --target game mkproject mkstress shows why)"

# game <folder> <script> <trace> [command...]: the game (under the command
# given, if any) in <folder> with the script, on the video driver chosen and
# the dummy audio driver; its exit code, or the command's.
game() {
  local folder="$1" script="$2" trace="$3"
  shift 3
  mkdir -p "$folder/.run" && chmod 700 "$folder/.run"
  (cd "$folder" && XDG_RUNTIME_DIR="$folder/.run" SDL_VIDEODRIVER="$video" SDL_AUDIODRIVER=dummy \
     TAVRIK_EDITOR_SOCKET= TAVRIK_SCRIPT="$script" TAVRIK_TRACE="$trace" \
     exec "$@" "$game_bin" </dev/null >"$folder/.run/stdout.txt" 2>"$folder/.run/stderr.txt")
}

# The project: the sample with the INI settings, data\ made by its first
# start, then the stages.
rm -rf "$sample" "$runs"
mkdir -p "$runs"
"$build/tools/mkproject" "$sample" >/dev/null || fail "mkproject could not write $sample"
if [ -n "$ini" ]; then
  awk -v settings="$ini" '
    BEGIN { n = split(settings, pair, " ")
            for (i = 1; i <= n; i++) { key[i] = pair[i]; sub(/=.*/, "", key[i]); at[key[i]] = i } }
    { line = $0; cr = sub(/\r$/, "", line) ? "\r" : ""; k = line; sub(/=.*/, "", k) }
    k in at && !(k in done) { print pair[at[k]] cr; done[k] = 1; next }
    line == "Exit" { for (i = 1; i <= n; i++) if (!(key[i] in done)) { print pair[i] cr; done[key[i]] = 1 } }
    { print }' "$sample/System.ini" > "$sample/System.ini.new" && mv "$sample/System.ini.new" "$sample/System.ini" ||
    fail "the INI settings could not be written into $sample/System.ini"
fi
printf 'answer 6\nexpect 600 scene 0\nhold 1 0x1B\nwait 60\n' > "$runs/first-start.txt"
game "$sample" "$runs/first-start.txt" "$runs/first-start.trace" timeout -s KILL "$limit" ||
  fail "the first start in $sample did not end well (exit $?; trace $runs/first-start.trace)"
[ -d "$sample/data/stg4" ] || fail "the first start made no data/stg4 in $sample"
# What every start writes to the report log (the machine, the display, the
# fonts, the sound): left out of the runs' lines below.
mv "$sample/Report_Game.txt" "$runs/first-start.report" || fail "the first start wrote no Report_Game.txt"
rm -rf "$sample/.run"
"$build/tools/mkstress" "$sample" > "$runs/stages.txt" || fail "mkstress could not write the stages"

# Stages to play: file, reference, what it is.
files=(s01-1.stg4_000 x01-1.stg4_000 c01-1.stg4_000)
bases=(s01-1.stg4_000 x01-1.stg4_000 c01-1.stg4_000)
whats=("the first story stage, as the sample has it" "the showcase, as the sample has it"
  "the first challenge stage, as the sample has it")
declare -A base_of=()
for file in "${files[@]}"; do base_of[$file]=$file; done
while IFS=$'\t' read -r file base what; do
  base_of[$file]=$base
  if [ $# -gt 0 ] || [ -n "$session" ]; then
    wanted=
    for name in "$@"; do [ "$name" = "$file" ] || [ "$name.stg4_000" = "$file" ] && wanted=1; done
    [ -n "$wanted" ] || continue
  fi
  files+=("$file")
  bases+=("$base")
  whats+=("$what")
done < "$runs/stages.txt"
for name in "$@"; do
  [ -n "${base_of[$name]:-}${base_of[$name.stg4_000]:-}" ] ||
    fail "no stage $name; the stages are: ${!base_of[*]}"
done

# The free-play script for a stage file.
play_script() {
  local s="expect 600 scene 0\nwait 30\n"
  for _ in 1 2 3; do s+="hold 1 0x28\nwait 1\n"; done
  s+="hold 1 Z\nwait 1\ntype $1\nexpect 300 scene 4\nexpect 600 stage play\n"
  s+="wait 20\nshot polls20\n"
  if [ -n "$shots" ]; then
    local at=20 shot
    for shot in $shots; do
      [ "$shot" -gt "$at" ] && s+="wait $((shot - at))\n"
      s+="shot shots$shot\n"
      at=$shot
    done
  elif [ "$polls" -gt 20 ]; then
    s+="wait $((polls - 20))\n"
  fi
  # Ended by a signal, the run plays on until it comes.
  if [ -n "$end_signal" ]; then
    s+="wait 1000000\n"
  else
    s+="hold 1 0x1B\nwait 120\n"
  fi
  printf '%b' "$s"
}

# The ids of the processes below <pid>.
descendants() {
  local child
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    echo "$child"
    descendants "$child"
  done
}

# The number after "<field>:" in a /usr/bin/time -v output.
time_field() { sed -n "s/^[[:space:]]*$1: *//p" "$2" | head -1; }

# Seconds between two $EPOCHREALTIME readings, or "-".
seconds() { [ -n "$1" ] && [ -n "$2" ] && awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }' || echo "-"; }

# The lines of a run's report log that a start does not write whatever it
# plays (numbers aside), each cut short, the same line once with its count.
report_text() { iconv -f CP932 -t UTF-8//TRANSLIT "$1" 2>/dev/null | tr -d '\r'; }
report_lines() {
  [ -f "$1" ] || return
  awk 'NR == FNR { gsub(/[0-9]+/, "#"); start[$0] = 1; next }
    { key = $0; gsub(/[0-9]+/, "#", key); if (key in start) next
      line = length($0) > 200 ? substr($0, 1, 197) "..." : $0
      if (!(line in count)) order[n++] = line
      count[line]++ }
    END { for (i = 0; i < n && i < 8; i++) print "    " order[i] (count[order[i]] > 1 ? "  (x" count[order[i]] ")" : "")
          if (n > 8) print "    ... and " n - 8 " other lines" }' <(report_text "$runs/first-start.report") <(report_text "$1")
}

# The game's process below <pid> (under /usr/bin/time), or nothing.
game_pid() {
  local pid
  for pid in $(descendants "$1"); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$game_bin")" ] && echo "$pid" && return
  done
}

# The script of a session: each stage through free play, then (but the
# last, which ends with Escape) the pause menu's quit, up from its continue
# entry, back to the title, which still has free play under its cursor;
# "shown titleN" is written there after stage N.
session_script() {
  local s="expect 600 scene 0\nwait 30\n" n=0
  for _ in 1 2 3; do s+="hold 1 0x28\nwait 1\n"; done
  for file in "$@"; do
    n=$((n + 1))
    [ "$n" -gt 1 ] && s+="expect 600 scene 0\nwait 30\nshot title$((n - 1))\nwait $title_polls\n"
    s+="hold 1 Z\nwait 1\ntype $file\nexpect 300 scene 4\nexpect 600 stage play\nwait $polls\n"
    [ "$n" -lt $# ] && s+="hold 1 0x20\nwait 2\nhold 1 0x26\nwait 1\nhold 1 Z\n"
  done
  s+="hold 1 0x1B\nwait 120\n"
  printf '%b' "$s"
}

# run_session <folder> <stage>...: the stages played in one run of the game
# in <folder>; sets run_total, run_peak, run_titles (MB at each title
# between them), run_status and run_detail.
run_session() {
  local dir="$1"
  shift
  mkdir -p "$dir"
  cp -a "$sample" "$dir/game"
  session_script "$@" > "$dir/script.txt"
  local trace="$dir/trace.txt" began ended timer code killed="" seen=0 pid rss signal miss
  : > "$trace"
  run_titles=""
  began=$EPOCHREALTIME
  game "$dir/game" "$dir/script.txt" "$trace" /usr/bin/time -v -o "$dir/time.txt" &
  timer=$!
  while kill -0 "$timer" 2>/dev/null; do
    # The resident set at a title, read as its frame shows: the run stays
    # there TITLE polls more.
    if [ "$seen" -lt $(($# - 1)) ] && grep -q "^shown title$((seen + 1))\$" "$trace"; then
      pid=$(game_pid "$timer")
      rss=$([ -n "$pid" ] && awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null)
      run_titles+="${run_titles:+ }${rss:--}"
      seen=$((seen + 1))
    fi
    if [ -z "$killed" ] && awk -v a="$began" -v b="$EPOCHREALTIME" -v l="$((limit * $#))" 'BEGIN { exit !(b - a > l) }'; then
      pid=$(game_pid "$timer")
      [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
      killed=1
    fi
    sleep 0.02
  done
  wait "$timer"
  code=$?
  ended=$EPOCHREALTIME
  rss=$(time_field "Maximum resident set size (kbytes)" "$dir/time.txt")
  run_peak=$([ -n "$rss" ] && awk -v k="$rss" 'BEGIN { printf "%.0f", k / 1024 }' || echo "-")
  run_total=$(seconds "$began" "$ended")
  signal=$(sed -n 's/^Command terminated by signal \([0-9]*\).*/\1/p' "$dir/time.txt")
  if [ -n "$killed" ]; then
    run_status="killed"
  elif [ -n "$signal" ]; then
    run_status="signal $signal"
  else
    run_status="$code"
  fi
  run_detail="$(report_lines "$dir/game/Report_Game.txt")"
  miss=$(grep -m1 "^script miss" "$trace")
  [ -n "$miss" ] && run_detail+=$'\n'"    trace: $miss"
  [ -n "$run_titles" ] || run_titles="-"
}

if [ -n "$session" ]; then
  named=() made=()
  for name in "$@"; do
    file=$name
    [ -n "${base_of[$file]:-}" ] || file="$name.stg4_000"
    named+=("$file")
    made+=("${base_of[$file]}")
  done
  printf '%-50s %7s %9s %7s %6s  %s\n' session total "title MB" "peak MB" "+MB" exit
  ref_peak=""
  for which in made named; do
    declare -n list=$which
    label=$(printf '%s > ' "${list[@]%.stg4_000}")
    label=${label% > }
    echo "stress: session $label" >&2
    run_session "$runs/session-$which" "${list[@]}"
    more_mb=$(awk -v a="$ref_peak" -v b="$run_peak" 'BEGIN { if (a == "" || a == "-" || b == "-") print ""; else printf "%+d", b - a }')
    [ "$which" = made ] && ref_peak=$run_peak
    printf '%-50s %7s %9s %7s %6s  %s\n' "$label" "$run_total" "$run_titles" "$run_peak" "$more_mb" "$run_status"
    [ -n "$run_detail" ] && echo "$run_detail"
    unset -n list
  done
  echo
  echo "The first session plays the stages the second's were made from; +MB is beyond it."
  exit 0
fi

declare -A total_of=() peak_of=()
rows=()
details=()
for i in "${!files[@]}"; do
  file="${files[$i]}"
  dir="$runs/${file%.stg4_000}"
  echo "stress: $file (${whats[$i]})" >&2
  mkdir -p "$dir"
  cp -a "$sample" "$dir/game"
  play_script "$file" > "$dir/script.txt"
  trace="$dir/trace.txt"
  : > "$trace"
  began=$EPOCHREALTIME
  game "$dir/game" "$dir/script.txt" "$trace" /usr/bin/time -v -o "$dir/time.txt" &
  timer=$!
  play="" polled="" killed="" signalled="" shot_last=""
  while kill -0 "$timer" 2>/dev/null; do
    [ -z "$play" ] && grep -q "^stage play" "$trace" && play=$EPOCHREALTIME
    if [ -n "$end_signal" ] && [ -n "$play" ] && [ -z "$signalled" ] &&
      awk -v a="$play" -v b="$EPOCHREALTIME" -v l="$end_after" 'BEGIN { exit !(b - a >= l) }'; then
      pid=$(game_pid "$timer")
      [ -n "$pid" ] && kill -"$end_signal" "$pid" 2>/dev/null && signalled=$EPOCHREALTIME
    fi
    [ -z "$polled" ] && grep -q "^shown polls20" "$trace" && polled=$EPOCHREALTIME
    [ -n "$shots" ] && [ -z "$shot_last" ] && grep -q "^shown shots${shots##* }\$" "$trace" && shot_last=$EPOCHREALTIME
    if [ -z "$killed" ] && awk -v a="$began" -v b="$EPOCHREALTIME" -v l="$limit" 'BEGIN { exit !(b - a > l) }'; then
      pid=$(game_pid "$timer")
      [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
      killed=1
    fi
    sleep 0.02
  done
  wait "$timer"
  code=$?
  ended=$EPOCHREALTIME
  [ -z "$play" ] && grep -q "^stage play" "$trace" && play=$ended
  [ -z "$polled" ] && grep -q "^shown polls20" "$trace" && polled=$ended

  rss=$(time_field "Maximum resident set size (kbytes)" "$dir/time.txt")
  peak=$([ -n "$rss" ] && awk -v k="$rss" 'BEGIN { printf "%.0f", k / 1024 }' || echo "-")
  total=$(seconds "$began" "$ended")
  cpu=$(awk -v u="$(time_field "User time (seconds)" "$dir/time.txt")" \
    -v s="$(time_field "System time (seconds)" "$dir/time.txt")" 'BEGIN { if (u == "") print "-"; else printf "%.2f", u + s }')
  signal=$(sed -n 's/^Command terminated by signal \([0-9]*\).*/\1/p' "$dir/time.txt")
  if [ -n "$killed" ]; then
    status="killed"
  elif [ -n "$signal" ]; then
    status="signal $signal"
  else
    status="$code"
  fi
  total_of[$file]=$total
  peak_of[$file]=$peak
  base="${bases[$i]}"
  more_s=$(awk -v a="${total_of[$base]:-}" -v b="$total" 'BEGIN { if (a == "" || a == "-" || b == "-") print "-"; else printf "%+.2f", b - a }')
  more_mb=$(awk -v a="${peak_of[$base]:-}" -v b="$peak" 'BEGIN { if (a == "" || a == "-" || b == "-") print "-"; else printf "%+d", b - a }')
  [ "$base" = "$file" ] && more_s="" more_mb=""
  end_s=""
  [ -n "$end_signal" ] && end_s=$(seconds "$signalled" "$ended")
  fps=""
  [ -n "$shots" ] && fps=$(awk -v a="$play" -v b="$shot_last" -v n="${shots##* }" \
    'BEGIN { if (a == "" || b == "" || b <= a) print "-"; else printf "%.0f", n / (b - a) }')
  rows+=("$(printf '%-34s %7s %8s %7s %6s %7s %7s %6s  %s%s%s' "$file" "$(seconds "$began" "$play")" \
    "$(seconds "$play" "$polled")" "$total" "$cpu" "$peak" "$more_s" "$more_mb" "$status" \
    "${end_signal:+  end $end_s s}" "${shots:+  $fps frames/s}")")
  detail="$(report_lines "$dir/game/Report_Game.txt")"
  miss=$(grep -m1 "^script miss" "$trace")
  [ -n "$miss" ] && detail+=$'\n'"    trace: $miss"
  details+=("$detail")
done

echo
printf '%-34s %7s %8s %7s %6s %7s %7s %6s  %s\n' stage start "20 polls" total cpu "peak MB" "+s" "+MB" exit
for i in "${!rows[@]}"; do
  echo "${rows[$i]}"
  [ -n "${details[$i]}" ] && echo "${details[$i]}"
done
echo
echo "What each stage is; +s and +MB are beyond the stage it was made from:"
for i in "${!files[@]}"; do echo "  ${files[$i]}: ${whats[$i]}"; done
