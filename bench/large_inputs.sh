#!/usr/bin/env bash
# Large inputs end to end, with peak memory.
#  - about 200 MB of random 3-literal clauses whose last line is "0", an empty
#    clause: the root is a conflict, so the run reads the whole file, prints
#    the root block with every clause and stops;
#  - one clause line of about 50 MB (literals over 1000 variables, both signs
#    of each): the root block prints it, and the first decision ends the run.
# Each file is generated deterministically (once) in the scratch directory.
# Each is run with stdout to /dev/null for time and peak RSS, then once more
# to check how the output ends. Prints a table; exits 1 when a run fails or
# ends otherwise than it must, or when the peak RSS of the 200 MB run exceeds
# three times the size of its file. The long line's RSS is only shown: its
# search links every literal occurrence, which the root conflict never does.
# Usage: bench/large_inputs.sh [tolvane-binary] [scratch-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/tolvane}
scratch=${2:-/tmp/tolvane-large}
[ -x "$binary" ] || { echo "large_inputs: no program at $binary (build it first)" >&2; exit 1; }
mkdir -p "$scratch"

# Writes FILE from the awk PROGRAM once; later runs reuse it.
generate() {
  local file=$1 program=$2
  [ -s "$file" ] && return 0
  awk "BEGIN { $program }" > "$file.part"
  mv "$file.part" "$file"
}

# Park-Miller draws keep every product below 2^53, so any awk gives the same
# numbers and the files are the same everywhere.
many_clauses="$scratch/random-3-literal-200MB.cnf"
generate "$many_clauses" '
    x = 20240601; bytes = 0
    print "c random 3-literal clauses over 1000000 variables, then an empty clause"
    while (bytes < 200000000) {
      line = ""
      for (k = 0; k < 3; k++) {
        x = (x * 16807) % 2147483647; v = x % 1000000 + 1
        x = (x * 16807) % 2147483647; if (x % 2 == 1) v = -v
        line = line v " "
      }
      line = line "0"
      print line
      bytes += length(line) + 1
    }
    print "0"'

long_line="$scratch/one-clause-line-50MB.cnf"
generate "$long_line" '
    x = 19700101; bytes = 0
    print "c one clause line of about 50 MB"
    while (bytes < 50000000) {
      x = (x * 16807) % 2147483647; v = x % 1000 + 1
      x = (x * 16807) % 2147483647; if (x % 2 == 1) v = -v
      printf "%d ", v
      bytes += length(v) + 1
    }
    print "0"'

failed=0
printf '%-28s %10s %8s %12s %9s %14s  %s\n' input "file MB" seconds "peak RSS MB" RSS/file "stdout bytes" result
mb() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1000000 }'; }
measure() {  # name file expected-end [most RSS, in file sizes]
  local name=$1 file=$2 want=$3 limit=${4:-}
  local size seconds rss status=0 bytes end verdict=ok
  size=$(stat -c %s "$file")
  /usr/bin/time -f '%e %M' -o "$scratch/time" "$binary" "$file" > /dev/null || status=$?
  read -r seconds rss < "$scratch/time"
  rss=$(( rss * 1024 ))
  "$binary" "$file" > "$scratch/out" || true
  bytes=$(stat -c %s "$scratch/out")
  end=$(tail -c 64 "$scratch/out")
  rm -f "$scratch/out"
  [[ "$end" == *"$want" ]] || verdict="ends otherwise than with $want"
  [ -z "$limit" ] || [ "$rss" -le $(( limit * size )) ] || verdict="peak RSS above $limit times the file size"
  [ "$status" -eq 0 ] || verdict="exit status $status"
  [ "$verdict" = ok ] || failed=1
  printf '%-28s %10s %8s %12s %9s %14s  %s\n' "$name" "$(mb "$size")" "$seconds" "$(mb "$rss")" \
    "$(awk -v r="$rss" -v s="$size" 'BEGIN { printf "%.2f", r / s }')" "$bytes" "$verdict"
}
# Command substitution drops the final empty lines, so only the last words are compared.
measure "200 MB, root conflict" "$many_clauses" $'\tfalse\n]\nConflict found' 3
measure "one 50 MB clause line" "$long_line" $'\n]\nModel found'
exit "$failed"
