# Helpers loaded into every case before it runs (see run_case.sh).

# show_archive FILE: the archive's length and the inspector's dump of its
# header and every sprite.
show_archive() {
  echo "== $1: $(wc -c <"$1") bytes"
  celbind-inspect list "$1"
}

# hex FILE OFFSET COUNT: COUNT bytes of FILE from OFFSET, in hexadecimal.
hex() {
  od -A d -t x1 -v -j "$2" -N "$3" "$1"
}

# exists FILE: says whether FILE is there (and its length).
exists() {
  if [ -e "$1" ]; then
    echo "$1: present, $(wc -c <"$1") bytes"
  else
    echo "$1: absent"
  fi
}

# nonzero FILE OFFSET COUNT: how many of those bytes are not zero.
nonzero() {
  od -A n -t x1 -v -j "$2" -N "$3" "$1" | tr -s ' ' '\n' | grep -v '^$' | grep -cv '^00$'
}

# For cases that change files while celbind runs: celbind reads its answers
# from a FIFO that the case feeds block by block.
#   start_celbind ARGS...   starts it in the background (output kept aside)
#   answer LINE...          sends answer lines
#   wait_length FILE N      waits until FILE is at least N bytes long (the
#                           archive grows as each sprite is appended)
#   finish_celbind          ends the input, waits, prints celbind's output and
#                           returns its exit status
start_celbind() {
  rm -f .answers .celbind.out
  mkfifo .answers
  celbind "$@" <.answers >.celbind.out &
  celbind_pid=$!
  exec 3>.answers
}
answer() {
  # celbind may already have ended (after an error line): a write to the
  # closed FIFO must not kill the case.
  (
    trap '' PIPE
    printf '%s\n' "$@" >&3
  ) 2>/dev/null
  return 0
}
wait_length() {
  local tries=0
  until [ -e "$1" ] && [ "$(wc -c <"$1")" -ge "$2" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 1000 ]; then
      echo "timed out waiting for $1 to reach $2 bytes"
      return 1
    fi
    sleep 0.01
  done
}
finish_celbind() {
  exec 3>&-
  wait "$celbind_pid"
  local rc=$?
  cat .celbind.out
  return $rc
}
# wait_output TEXT: waits until celbind (started by start_celbind) has
# printed TEXT, which shows that the output before a read reached the pipe.
wait_output() {
  local tries=0
  until grep -qF -- "$1" .celbind.out 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 500 ]; then
      echo "timed out waiting for output: $1"
      return 1
    fi
    sleep 0.01
  done
}

# stored_whole ARCHIVE SPRITE FILE: whether the sprite's stored bytes are
# FILE exactly, byte for byte.
stored_whole() {
  local line offset stored
  line=$(celbind-inspect list "$1" | awk -v n="$2" '$1 == n && $2 ~ /^[0-9]+$/ { print $2, $9 }')
  read -r offset stored <<<"$line"
  if [ "$stored" = "$(wc -c <"$3")" ] &&
    tail -c +$((offset + 33)) "$1" | head -c "$stored" | cmp -s - "$3"; then
    echo "sprite $2: $3 stored whole"
  else
    echo "sprite $2: not $3 whole ($stored bytes stored)"
  fi
}

# For cases that follow celbind-studio as it serves: its output goes to a
# file (under the emulator a pipe would be held back until it ends),
# followed line by line through a pipe, every wait for a line bounded by
# `read -t`, never a sleep.
#   start_studio COMMAND...  starts it in the background ($studio its process)
#   studio_line              the next line it prints, with times, port and
#                            token masked ($line keeps it as printed)
#   stop_studio              Ctrl+C (under the emulator the program is the
#                            wrapper's child)
#   end_studio               for a case that gives up: SIGTERM, which no
#                            background job ignores (a Ctrl+C sent before
#                            the studio takes it over is ignored)
#   wait_studio              waits for it to end and stops following it;
#                            returns its exit status
start_studio() {
  # The files are there before the follower opens them, whenever the
  # background job gets to its redirections.
  : >.out
  : >.err
  "$@" >>.out 2>>.err &
  studio=$!
  rm -f .lines
  mkfifo .lines
  tail -n +1 -f .out >.lines &
  studio_follower=$!
  exec 3<.lines
}
stop_studio() { pkill -INT -P "$studio" 2>/dev/null || kill -INT "$studio"; }
end_studio() { pkill -TERM -P "$studio" 2>/dev/null; kill -TERM "$studio" 2>/dev/null; kill "$studio_follower" 2>/dev/null; }
studio_line() {
  read -r -t 60 line <&3 || { echo "no line from the studio"; end_studio; exit 1; }
  echo "$line" | sed -E 's/[0-9]+ ms/N ms/; s/:[0-9]+\//:PORT\//; s/token=[0-9a-f]{32}$/token=TOKEN/'
}
wait_studio() {
  local rc=0
  wait "$studio" || rc=$?
  kill "$studio_follower"
  exec 3<&-
  return $rc
}
