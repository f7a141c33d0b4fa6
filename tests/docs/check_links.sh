#!/usr/bin/env bash
# Every relative link and every picture in README.md, CONTRIBUTING.md and
# docs/*.md names a file that exists, and every #anchor a heading of the page
# it points to (GitHub's rule: lower case, punctuation dropped, blanks made
# hyphens). Links in code (indented or fenced blocks, `spans`) are text, not
# links; links to other sites are not followed.
#
#   bash tests/docs/check_links.sh [ROOT]
#   CELBIND_LINK_PAGES='docs/*.md' bash tests/docs/check_links.sh ROOT
set -u
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd) || exit 2
cd "$root" || exit 2
export LC_ALL=C

# Pages not here yet that tests/docs/coming.txt names.
coming=$(sed -n 's/^page //p' tests/docs/coming.txt 2>/dev/null)

# The lines of a page that are prose: fenced and indented code left out,
# code spans blanked. Prints LINE<TAB>TEXT.
prose() {
  awk '
    /^```/ { fenced = !fenced; next }
    fenced { next }
    /^(    |\t)/ { next }
    { gsub(/`[^`]*`/, ""); print NR "\t" $0 }
  ' "$1"
}

# The anchors of a page's headings, one a line.
anchors() {
  prose "$1" | cut -f2- | sed -n 's/^#\{1,6\}[[:space:]]\{1,\}//p' |
    sed -e 's/[[:space:]]*#*[[:space:]]*$//' -e 's/.*/\L&/' -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
}

declare -A headings   # a page's anchors, read once
faults=0
fault() { echo "$1"; faults=$((faults + 1)); }

# CELBIND_LINK_PAGES: other pages to check (the Windows zip's).
for page in ${CELBIND_LINK_PAGES:-README.md CONTRIBUTING.md docs/*.md}; do
  [ -f "$page" ] || { fault "$page: missing"; continue; }
  dir=$(dirname "$page")
  while IFS=$'\t' read -r line text; do
    # Each ](target) on the line: links and pictures alike.
    while read -r target; do
      [ -n "$target" ] || continue
      target=${target%% *}   # a title after the address
      case $target in
        *://* | mailto:*) continue ;;
      esac
      path=${target%%#*}
      anchor=""
      [ "$path" = "$target" ] || anchor=${target#*#}
      if [ -z "$path" ]; then
        file=$page
      else
        file=$(realpath -m --relative-to="$root" "$dir/$path")
      fi
      if [ ! -e "$file" ]; then
        if grep -qxF "$file" <<<"$coming"; then continue; fi
        fault "$page:$line: $target: no such file ($file)"
        continue
      fi
      if [ -n "$anchor" ] && [ -z "${headings[$file]+set}" ]; then
        headings[$file]=$(anchors "$file")
      fi
      if [ -n "$anchor" ] && ! grep -qxF -- "$anchor" <<<"${headings[$file]}"; then
        fault "$page:$line: $target: no heading #$anchor in $file"
      fi
    done < <(grep -o '\]([^)]*)' <<<"$text" | sed 's/^](//; s/)$//')
  done < <(prose "$page" | grep -F '](')
done

# A page that has come in is no longer excused.
for file in $coming; do
  [ ! -e "$file" ] || fault "tests/docs/coming.txt: $file is here now: remove its line"
done

if [ $faults -gt 0 ]; then
  echo "$faults faults"
  exit 1
fi
echo "links checked: ${CELBIND_LINK_PAGES:-README.md, CONTRIBUTING.md, docs/*.md}"
