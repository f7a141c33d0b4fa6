# In a console the programs set its code pages to UTF-8 for the run: names
# show as they are (café-日本, not caf├⌐-µùѵ£¼ in the console's own code
# page) and a name typed in arrives as typed; the console's own code page
# comes back when the program ends. `script` gives each program a
# terminal, which the emulator makes its console; its screen is read with
# the terminal's control sequences left out.
screen() { sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g; s/\x1b\][^\x07]*\x07//g' | tr -d '\r'; }
name=$(printf 'caf\303\251-\346\227\245\346\234\254')
echo "== a name in a message"
script -qec "celbind-inspect list $name.kpx" /dev/null </dev/null | screen | grep -ao 'caf[^ :]*'
echo "== a name typed at the prompt"
mkfifo keys
: >typed.out
script -qfec "celbind" /dev/null <keys >typed.out &
typing=$!
exec 3>keys
# Each answer is typed once its prompt is on the screen, as a person would.
wait_screen() {
  local tries=0
  until screen <typed.out | grep -q "$1"; do
    tries=$((tries + 1))
    [ $tries -le 6000 ] || { echo "no '$1' on the screen"; return 1; }
    sleep 0.01
  done
}
wait_screen 'KPX file'
printf '%s.kpx\r' "$name" >&3
wait_screen 'graphic file'
printf '\r' >&3
exec 3>&-
wait $typing
rc=$?
ls -1 *.kpx
echo "== the console's code page after the run"
script -qec "windows-cmd /c 'chcp & celbind-inspect --version & chcp'" /dev/null </dev/null | screen >pages.out
grep -a 'celbind-inspect' pages.out
pages=$(grep -ao 'page: [0-9]*' pages.out | sort -u)
[ "$(echo "$pages" | wc -l)" = 1 ] && [ "$pages" != "page: 65001" ] && echo "the same before and after: not UTF-8"
exit $rc
