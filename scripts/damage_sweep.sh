#!/usr/bin/env bash
# scripts/damage_sweep.sh [variants]   (default 12; not part of the test command)
#
# Damages every file of the sample project, and the player's settings files,
# one at a time in many ways, and starts the sanitizer build's game
# (build/test) on each, on SDL's dummy video driver and its disk audio
# driver writing to /dev/null (so that the sounds load), under a script
# that plays from the title through the world map into stage 1 and ends
# with Escape. Project files are damaged under default\, which the first
# start copies to data\; bmp\hbt\ is swept at 8 bits, where the game reads
# it, and Boot.dat with System.ini leaving the back end to the start-up
# dialog, which is then started with its default button.
#
# Variants, each file: 0 empty, 1 half, 2 the last byte gone, 3 a FIFO in
# its place, 4 a link to /dev/zero in its place, 5 unreadable (no permission;
# run as root, that start runs as the user nobody, for whom the file is
# unreadable as for a player), then in turn a word at 4, 8, 12, ... made
# 0x7FFFFFFF or 0x80000000 and (seeded by the file's name and SWEEP_SEED)
# such a word, a cut point or flipped bytes at a random place. VARIANTS
# lists the variants to run instead ("3 4 5"). JOBS starts run side by side
# (default 4); KEEP=1 keeps every run's folder, not only the failed ones.
#
# Each start ends as one of:
#   stopped-named  exit 1, a box and the report log name the file
#   stopped        exit 1, the file not named
#   named          exit 0, the report log or a box names the file
#   closed-by-err  exit 0, closed by a checked access ("err V[", "err L[")
#   unseen         exit 0, nothing said (the damage did not show, or the
#                  tour did not reach what reads the file)
#   CRASH, SANITIZER, HANG (2 minutes), EXIT-n, TOUCHED (a player's file
#   other than the damaged one changed)
# The summary has a line per file and the totals; the sweep fails on any
# start that ended in capitals.
set -uo pipefail
cd "$(dirname "$0")/.."
variants="${1:-12}"
jobs="${JOBS:-4}"
seed="${SWEEP_SEED:-1}"

export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
if [ ! -f build/test/build.ninja ]; then
  cmake -S . -B build/test -G Ninja -DSANITIZE=address,undefined -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
fi
cmake --build build/test -j"$jobs" --target game mkproject >/dev/null || { echo "sweep: the build failed"; exit 1; }

top="$(pwd)/build/damage_sweep"
rm -rf "$top"
mkdir -p "$top/runs"
build/test/tools/mkproject "$top/sample" >/dev/null || { echo "sweep: the sample could not be written"; exit 1; }

# The player's files: options, the window's place, Direct3D chosen without
# asking, the keys, and a saved story the tour never reads.
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
mkdir -p "$top/sample/user_data/story"
{ le32 734; le32 4; le32 0; le32 1; le32 7; le32 0; le32 1; le32 4; printf 'abc\0'; } > "$top/sample/user_data/Option.dat"
{ le32 734; le32 5; le32 10; le32 20; le32 640; le32 480; le32 0; le32 0; } > "$top/sample/user_data/Window.dat"
{ le32 734; le32 2; le32 1; le32 1; le32 0; } > "$top/sample/user_data/Boot.dat"
{ for k in 37 38 39 40 90 88 67 86 65 83 68 70; do le32 8; le32 "$k"; done; le32 12; le32 1; le32 0; } \
  > "$top/sample/user_data/KeyConfig.dat"
printf 'a saved story the tour never reads' > "$top/sample/user_data/story/Story01.dat"

cat > "$top/tour.txt" <<'EOF'
maybe type
wait 90
hold 1 Z
wait 90
hold 60 0x27
wait 10
hold 1 0x26
wait 1
hold 1 Z
wait 200
hold 300 0x27
hold 1 0x1B
wait 60
EOF

# damage <file> <variant> <seed>: damages the file in place; prints what it did.
# Its own generator (bash reseeds RANDOM in every subshell), so that a seed
# gives the same damage on every sweep.
damage() {
  local file="$1" v="$2" size at n i b k word='\xff\xff\xff\x7f' what="0x7FFFFFFF" state="$3" R
  size=$(stat -c %s "$file")
  # rnd <n>: R becomes a number 0 .. n-1.
  rnd() { state=$(( (state * 1103515245 + 12345) % 2147483648 )); R=$(( (state >> 8) % ($1 > 0 ? $1 : 1) )); }
  case "$v" in
    0) truncate -s 0 "$file"; echo "emptied"; return ;;
    1) truncate -s $((size / 2)) "$file"; echo "cut to $((size / 2))"; return ;;
    2) truncate -s $((size - 1)) "$file"; echo "last byte gone"; return ;;
    3) rm -f "$file"; mkfifo "$file"; echo "a FIFO"; return ;;
    4) rm -f "$file"; ln -s /dev/zero "$file"; echo "a link to /dev/zero"; return ;;
    5) chmod 000 "$file"; echo "unreadable"; return ;;
    *) k=$((v - 6))
       if [ $((k % 2)) -eq 0 ]; then
         at=$((4 * (1 + k / 2)))
         if [ $((k / 2 % 2)) -eq 1 ]; then word='\x00\x00\x00\x80'; what="0x80000000"; fi
       else
         case $((k / 2 % 3)) in
           0) rnd $((size / 4)); at=$((R * 4)) ;;
           1) rnd "$size"; n=$R; truncate -s "$n" "$file"; echo "cut to $n"; return ;;
           2) rnd "$size"; at=$R; rnd 8; n=$((1 + R))
              for ((i = at; i < at + n && i < size; i++)); do
                b=$(od -An -tu1 -j"$i" -N1 "$file" | tr -d ' ')
                printf "\\$(printf %03o $((255 - b)))" | dd of="$file" bs=1 seek="$i" conv=notrunc status=none
              done
              echo "$n bytes flipped at $at"; return ;;
         esac
       fi ;;
  esac
  if [ $((at + 4)) -gt "$size" ]; then truncate -s $((size / 2)) "$file"; echo "cut to $((size / 2))"; return; fi
  printf "$word" | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
  echo "word at $at made $what"
}

# run_one <file> <variant>: one damaged start; appends its line to results.
run_one() {
  local file="$1" v="$2" id dir game name copied what code outcome s as=()
  id="$(echo "$file" | tr '/' '_')-$v"
  dir="$top/runs/$id"
  game="$dir/game"
  mkdir -p "$dir/run"
  cp -r "$top/sample" "$game"
  case "$file" in
    bmp/hbt/*) sed -i 's/^Direct3D=.*/Direct3D=0/; s/^WindowMode=.*/WindowMode=0/; s/^Bpp=.*/Bpp=8/' "$game/System.ini" ;;
    user_data/Boot.dat) sed -i 's/^Direct3D=.*/Direct3D=2/' "$game/System.ini" ;;
  esac
  s=$(( seed * 1000003 + $(echo "$file" | cksum | cut -d' ' -f1) % 100000 * 31 + v ))
  what=$(damage "$game/$file" "$v" $((s % 2147483648)))
  (cd "$game" && find user_data -type f ! -name Window.dat ! -name Boot.dat -exec md5sum {} + | sort) > "$dir/before"
  # The permission stops root from reading nothing: the start runs as nobody.
  if [ "$v" -eq 5 ] && [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$dir"
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  (cd "$game" && XDG_RUNTIME_DIR="$dir/run" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
     TAVRIK_EDITOR_SOCKET= \
     TAVRIK_SCRIPT="$top/tour.txt" TAVRIK_TRACE="$dir/trace.txt" ASAN_OPTIONS=exitcode=99 \
     timeout -s KILL 120 "${as[@]}" "$bin" 2>"$dir/stderr.txt")
  code=$?
  # A project file is read from data\, which the first start copies from
  # default\: a file that stops the copy is named as default\.
  name="$(echo "$file" | sed 's|^default/|data/|' | tr '/' '\\')"
  copied="$(echo "$file" | tr '/' '\\')"
  said() { grep -aqF -e "$name" -e "$copied" "$@"; }
  if grep -aqE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$dir/stderr.txt"; then outcome=SANITIZER
  elif [ "$code" -eq 137 ]; then outcome=HANG
  elif [ "$code" -ge 128 ] || [ "$code" -eq 99 ]; then outcome=CRASH
  elif [ "$code" -eq 1 ]; then
    if grep -a "^box " "$dir/trace.txt" | said && said "$game/Report_Game.txt"; then
      outcome=stopped-named
    else
      outcome=stopped
    fi
  elif [ "$code" -ne 0 ]; then outcome="EXIT-$code"
  elif grep -aqE "err [VL]\[" "$game/Report_Game.txt"; then outcome=closed-by-err
  elif said "$game/Report_Game.txt" || grep -a "^box " "$dir/trace.txt" | said; then
    outcome=named
  else outcome=unseen
  fi
  # The player's files, but the damaged one and what the game writes as it
  # closes (the window's place, the start-up dialog's choice), stay.
  if (cd "$game" && md5sum --quiet -c "$dir/before" 2>/dev/null | grep -v "^$file:" | grep -q .); then
    outcome="$outcome+TOUCHED"
  fi
  printf '%s\t%s\t%s\t%s\n' "$file" "$v" "$outcome" "$what" >> "$top/results.txt"
  case "$outcome" in
    *[A-Z]*) ;;  # kept for a look
    *) [ -n "${KEEP:-}" ] || rm -rf "$dir" ;;
  esac
}
export -f damage run_one
bin="$(pwd)/build/test/game"
export top seed bin

(cd "$top/sample" && find . -type f ! -name '*.tmp*' | sed 's|^\./||' | sort) > "$top/files.txt"
: > "$top/results.txt"
start=$(date +%s)
list="${VARIANTS:-$(seq 0 $((variants - 1)))}"
while read -r f; do
  for v in $list; do echo "$f $v"; done
done < "$top/files.txt" | xargs -P "$jobs" -n 2 bash -c 'run_one "$1" "$2"' _
took=$(( $(date +%s) - start ))

echo "damage sweep: $(wc -l < "$top/files.txt") files, variants $(echo $list) each, $(wc -l < "$top/results.txt") starts in $took s (seed $seed)"
echo "per file (outcome x starts):"
cut -f1,3 "$top/results.txt" | sort | uniq -c |
  awk '{ line[$2] = line[$2] sprintf(" %s x%d", $3, $1) } END { for (f in line) printf "  %-34s%s\n", f, line[f] }' | sort
echo "totals:"
cut -f3 "$top/results.txt" | sort | uniq -c | sort -rn | sed 's/^/  /'
if cut -f3 "$top/results.txt" | grep -q '[A-Z]'; then
  echo "damage sweep FAILED; the runs are kept in $top/runs:"
  awk -F'\t' '$3 ~ /[A-Z]/ { printf "  %s variant %s (%s): %s\n", $1, $2, $4, $3 }' "$top/results.txt"
  exit 1
fi
echo "damage sweep passed"
