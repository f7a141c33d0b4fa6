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
