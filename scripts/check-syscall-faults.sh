#!/usr/bin/env bash
# Fails the real system calls of the Linux program one by one, under strace's
# fault injection: every open, stat, readlink, truncate, read, write and close
# that a run makes after start-up, at each of its occurrences, with each errno
# below.
# The fake platform proves the loader's handling of a failed step; this proves
# the POSIX layer's: that each errno reaches the failure report as the right
# message, and that no failure leaves a file worse than a prefix of its bytes.
#
# usage: scripts/check-syscall-faults.sh [PROGRAM]   (default build/halvornbinloader)
set -euo pipefail

# The message that each errno must end in, through its Windows code. ESTALE
# stands for every errno without a code of its own: general failure.
# retval=0 is no errno but a write that takes nothing and names no failure.
# EINTR, for reads and writes only, must leave no trace at all.
expectedMessage() {
  case "$1" in
    ENOENT) echo "File not found" ;;                          # 2
    ENOTDIR | ENAMETOOLONG) echo "Invalid filename" ;;        # 3 path not found, 206 name too long
    EMFILE | ENFILE) echo "Too many open files" ;;            # 4
    EACCES | EPERM | EISDIR | EBUSY | ETXTBSY) echo "Access denied" ;;  # 5
    EEXIST | ENOTEMPTY) echo "Access denied" ;;               # 183 already exists, 145 not empty
    EBADF) echo "Invalid file handle" ;;                      # 6
    ENOMEM) echo "Unknown Run-Time error : 008" ;;            # 8 not enough memory
    EXDEV) echo "Unknown Run-Time error : 017" ;;             # 17 not the same device
    EROFS) echo "Unknown Run-Time error : 150" ;;             # 19 write-protected
    ENXIO | ENODEV) echo "Unknown Run-Time error : 152" ;;    # 21 device not ready
    ESPIPE) echo "Unknown Run-Time error : 156" ;;            # 25 seek error
    ESTALE) echo "Unknown Run-Time error : 162" ;;            # 31 general failure
    EAGAIN) echo "Unknown Run-Time error : 033" ;;            # 33 lock violation
    EINVAL) echo "Unknown Run-Time error : 087" ;;            # 87 invalid parameter
    EPIPE) echo "Unknown Run-Time error : 109" ;;             # 109 broken pipe
    ENOSPC | EDQUOT | EFBIG | retval=0) echo "Disk Full" ;;   # 112 disk full
    EIO) echo "Unknown Run-Time error : 1117" ;;              # 1117 device error
    ELOOP) echo "Unknown Run-Time error : 1921" ;;            # 1921 name not resolved
    *) echo "no message known for $1" >&2; return 1 ;;
  esac
}
ERRNOS="EIO ENOSPC EDQUOT EFBIG EACCES EPERM EBADF EROFS ENOENT EMFILE EINVAL ENOMEM ELOOP ENAMETOOLONG
        EAGAIN ENFILE ENOTDIR EISDIR EBUSY ETXTBSY EEXIST ENOTEMPTY EXDEV ENXIO ENODEV ESPIPE EPIPE ESTALE"
# The calls failed, by every name the C library may reach them under.
CALLS='open|openat|creat|stat|lstat|newfstatat|fstat|statx|stat64|lstat64|fstat64|fstatat64|readlink|readlinkat|ftruncate|ftruncate64|read|write|close'

# Each output file starts with this, so that a file left alone is told from
# one written.
earlierContent() { printf 'earlier content of %s\n' "$1"; }

# A fresh directory for one run: the object file, and the output names as
# the run finds them (see OUTPUTS).
prepareRun() { # run directory
  local object=${RUNS[$1]}
  mkdir -p "$2"
  cp "$object" "$2/"
  local base
  base=$(basename "$object" .obj)
  case ${OUTPUTS[$1]} in
    earlier)
      earlierContent "$base.bin" >"$2/$base.bin"
      earlierContent "$base.proc" >"$2/$base.proc"
      ;;
    linked) ln -s table "$2/$base.proc" ;;
  esac
}

# True when the output name OUTPUT of RUN in DIRECTORY is as it was before
# the run: its earlier content, still not there, or still a link to no file.
leftAsItWas() { # run directory output
  case ${OUTPUTS[$1]} in
    earlier) cmp -s "$2/$3" <(earlierContent "$3") ;;
    # No image, and the table's name still a link to no file.
    linked) [ ! -e "$2/$3" ] && { [[ $3 != *.proc ]] || [ -L "$2/$3" ]; } ;;
  esac
}

# Runs the program in DIRECTORY as RUN asks, under strace with its options;
# standard output and error go to DIRECTORY.out and DIRECTORY.err.
runTraced() { # run directory strace-options...
  local run=$1 directory=$2
  shift 2
  local object=${RUNS[$run]}
  local status=0
  if [ "${TYPED[$run]}" = yes ]; then
    (cd "$directory" && printf '%s\n' "$(basename "$object")" | strace "$@" "$PROGRAM") \
      >"$directory.out" 2>"$directory.err" || status=$?
  else
    (cd "$directory" && strace "$@" "$PROGRAM" "$(basename "$object")" </dev/null) \
      >"$directory.out" 2>"$directory.err" || status=$?
  fi
  echo "$status"
}

# True when FILE's bytes begin EXPECTED's (an empty file included).
isPrefixOf() { # file expected
  local size
  size=$(stat -L -c %s "$1")
  [ "$size" -le "$(stat -L -c %s "$2")" ] && cmp -s -n "$size" "$1" "$2"
}

# One injected run: its verdict on standard output, "ok" or what went wrong.
checkCase() { # run call occurrence kind errno
  local run=$1 call=$2 when=$3 kind=$4 errno=$5
  local object=${RUNS[$run]} base
  base=$(basename "$object" .obj)
  local directory="$SCRATCH/cases/$run-$call-$when-$errno"
  local clean="$SCRATCH/clean/$run"
  local fault="error=$errno"
  [ "$errno" = retval=0 ] && fault=retval=0
  prepareRun "$run" "$directory"
  local status problems=()
  status=$(runTraced "$run" "$directory" -f -o /dev/null -e "trace=$call" -e "inject=$call:$fault:when=$when")

  local error
  error=$(cat "$directory.err"; echo .)
  error=${error%.}
  # An interrupted read or write is made again, and an output name that
  # cannot be looked at is left to its creation to judge: the run is a
  # clean one.
  local cleanRun=no
  if [ "$errno" = EINTR ] || [ "$kind" = probe ]; then cleanRun=yes; fi
  if [ "$cleanRun" = yes ]; then
    [ "$status" = 0 ] || problems+=("exit status $status, expected 0")
    [ -z "$error" ] || problems+=("standard error: $error")
    cmp -s "$directory.out" "$clean.out" || problems+=("standard output differs from a clean run's")
  elif [ "$kind" = exists ]; then
    # The existence test failing is a missing object file, whatever the cause.
    [ "$status" = 1 ] || problems+=("exit status $status, expected 1")
    [ -z "$error" ] || problems+=("standard error: $error")
    local shown
    shown=$(cat "$directory.out"; echo .)
    shown=${shown%.}
    [ "${shown%$'No such file\r\n'}" != "$shown" ] || problems+=("standard output does not end in No such file")
    printf '%s' "${shown%$'No such file\r\n'}" >"$directory.head"
    isPrefixOf "$directory.head" "$clean.out" || problems+=("standard output before No such file differs from a clean run")
  else
    local message
    if [ "$kind" = stdout ]; then message="Disk Full"; else message=$(expectedMessage "$errno"); fi
    [ "$status" = 217 ] || problems+=("exit status $status, expected 217")
    local report="^An unhandled exception occurred at \\\$[0-9A-F]{8}:"$'\r\n'"EInOutError: ([^"$'\r\n'"]*)"$'\r\n'"(  [A-Za-z]+"$'\r\n'")+"$'\r\n'"\$"
    if [[ $error =~ $report ]]; then
      [ "${BASH_REMATCH[1]}" = "$message" ] || problems+=("message \"${BASH_REMATCH[1]}\", expected \"$message\"")
    else
      problems+=("no failure report on standard error: $(printf '%q' "$error")")
    fi
    isPrefixOf "$directory.out" "$clean.out" || problems+=("standard output is not a prefix of a clean run's")
  fi

  cmp -s "$directory/$(basename "$object")" "$object" || problems+=("the object file changed")
  local output expected=("$(basename "$object")")
  for output in "$base.bin" "$base.proc"; do
    if [ "$cleanRun" = yes ]; then
      cmp -s "$directory/$output" "$clean/$output" || problems+=("$output differs from a clean run's")
    elif ! leftAsItWas "$run" "$directory" "$output" && ! { [ -f "$directory/$output" ] && isPrefixOf "$directory/$output" "$clean/$output"; }; then
      problems+=("$output holds neither what it held before nor a prefix of its bytes")
    fi
    if [ -e "$directory/$output" ] || [ -L "$directory/$output" ]; then expected+=("$output"); fi
  done
  [ "${OUTPUTS[$run]}" = linked ] && [ -e "$directory/table" ] && expected+=(table)
  local left
  left=$(find "$directory" -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')
  [ "$left" = "$(printf '%s\n' "${expected[@]}" | sort | tr '\n' ' ')" ] || problems+=("files left: $left")

  if [ ${#problems[@]} -eq 0 ]; then
    echo ok
    rm -rf "$directory" "$directory".*
  else
    local problem
    for problem in "${problems[@]}"; do echo "FAIL $run, $call #$when ($kind) with $errno: $problem"; done
  fi
}

# The calls that a clean run makes after start-up, each as strace's when=
# counts it (start-up calls included), with what its failure must give:
# "exists" for the existence test of the object file, "probe" for the look
# at the output names (and the directories and links on their way) after
# the object file is open and before either output file is created,
# "stdout" for a write to standard output, "mapped" for every other call.
listCalls() { # trace
  declare -A seen=()
  local started=no looking=no line call args
  while IFS= read -r line; do
    [[ $line =~ ^[0-9]+\ +([a-z0-9_]+)\((.*)$ ]] || continue
    call=${BASH_REMATCH[1]} args=${BASH_REMATCH[2]}
    seen[$call]=$((${seen[$call]:-0} + 1))
    # The banner is the program's first act: what comes before is start-up.
    [[ $call = write && $args = 1,* ]] && started=yes
    [[ $started = yes && $call =~ ^($CALLS)$ ]] || continue
    if [[ $call =~ ^(open|openat|creat)$ ]]; then
      # The object file opened starts the look; the first creation ends it.
      if [[ $args =~ O_CREAT || $call = creat ]]; then looking=done; elif [ $looking = no ]; then looking=yes; fi
    fi
    local kind=mapped
    if [[ $call = write && $args = 1,* ]]; then
      kind=stdout
    elif [[ $call =~ stat|readlink && $args =~ ^(AT_FDCWD,\ )?\"[^\"] ]]; then
      if [ $looking = yes ]; then kind=probe; else kind=exists; fi
    fi
    echo "$call ${seen[$call]} $kind"
  done <"$1"
}

# A procedure entry record: number and eight name characters.
procedureRecord() { # number name
  local sum=$1 k code
  for ((k = 0; k < 8; k++)); do
    printf -v code '%d' "'${2:k:1}"
    sum=$((sum + code))
  done
  printf 'P4%02X%s%02X\r\n' "$1" "$2" $((255 - sum % 256))
}

# The four runs: the object file of each, whether its name is typed, and
# the output names as the run finds them: both files with earlier content,
# or no image and the table's name a link to "table", not made yet (the
# look then follows the link to where the table will be).
declare -A RUNS TYPED OUTPUTS
defineRuns() {
  RUNS=([named]=$SCRATCH/objects/prog.obj [typed]=$SCRATCH/objects/prog.obj [large]=$SCRATCH/objects/big.obj
        [linked]=$SCRATCH/objects/prog.obj)
  TYPED=([named]=no [typed]=yes [large]=no [linked]=no)
  OUTPUTS=([named]=earlier [typed]=earlier [large]=earlier [linked]=linked)
}

if [ "${1:-}" = --case ]; then
  shift
  defineRuns
  checkCase "$@"
  exit 0
fi

cd "$(dirname "$0")/.."
PROGRAM=$(realpath "${1:-build/halvornbinloader}")
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM: build it first (cmake --workflow --preset test)"; exit 1; }
command -v strace >/dev/null || { echo "strace is needed (Debian package strace)"; exit 1; }
started=$SECONDS
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT

# An object file longer than one 64 KiB read block: 600 full code records
# with the end of the first block inside one of them, then a fix-up and a
# second procedure entry past it, and no end record, so that the read that
# finds the end of the file is failed too.
mkdir "$SCRATCH/objects"
cp examples/prog.obj "$SCRATCH/objects/prog.obj"
{
  procedureRecord 0 BIGBLOCK
  for ((record = 0; record < 600; record++)); do
    sum=64 fields=""
    for ((k = 0; k < 63; k++)); do
      byte=$(((record * 63 + k) % 251))
      sum=$((sum + byte))
      printf -v fields '%s%02X' "$fields" "$byte"
    done
    printf 'P140%s%02X\r\n' "$fields" $((255 - sum % 256))
  done
  printf 'P200011234B8\r\n'
  procedureRecord 1 SECONDPR
} >"$SCRATCH/objects/big.obj"

defineRuns
export SCRATCH PROGRAM

# A clean traced run of each: its calls, and the bytes every output holds.
mkdir "$SCRATCH/clean" "$SCRATCH/cases"
: >"$SCRATCH/cases.list"
for run in named typed large linked; do
  prepareRun "$run" "$SCRATCH/clean/$run"
  status=$(runTraced "$run" "$SCRATCH/clean/$run" -f -o "$SCRATCH/clean/$run.trace")
  [ "$status" = 0 ] || { echo "a clean run of $run exits with $status"; cat "$SCRATCH/clean/$run.err"; exit 1; }
  listCalls "$SCRATCH/clean/$run.trace" >"$SCRATCH/clean/$run.calls"
  # Every kind of call must be there to be failed.
  for group in 'open|openat|creat' 'stat|newfstatat|fstat|statx' ftruncate read write close; do
    grep -Eq "^(${group})[0-9]* " "$SCRATCH/clean/$run.calls" ||
      { echo "a clean run of $run makes no call of $group after start-up"; cat "$SCRATCH/clean/$run.trace"; exit 1; }
  done
  echo "$run: $(cut -d' ' -f1 "$SCRATCH/clean/$run.calls" | sort | uniq -c | awk '{printf "%s%s×%s", (NR > 1 ? ", " : ""), $2, $1}')"
  while read -r call when kind; do
    extra=""
    case $call in
      read*) extra=EINTR ;;
      write*) extra="EINTR retval=0" ;;
    esac
    for errno in $ERRNOS $extra; do
      echo "$run $call $when $kind $errno" >>"$SCRATCH/cases.list"
    done
  done <"$SCRATCH/clean/$run.calls"
done

# A case that could not finish gives no verdict, which is counted below.
xargs -P 6 -L 1 "$PWD/scripts/check-syscall-faults.sh" --case <"$SCRATCH/cases.list" >"$SCRATCH/verdicts" || true
total=$(wc -l <"$SCRATCH/cases.list")
if grep -v '^ok$' "$SCRATCH/verdicts"; then
  echo "system call faults: $(grep -c '^FAIL' "$SCRATCH/verdicts") problems in $total injected runs"
  exit 1
fi
[ "$(grep -c '^ok$' "$SCRATCH/verdicts")" = "$total" ] || { echo "only $(wc -l <"$SCRATCH/verdicts") of $total runs gave a verdict"; exit 1; }
echo "system call faults: $total injected runs passed in $((SECONDS - started)) s"
