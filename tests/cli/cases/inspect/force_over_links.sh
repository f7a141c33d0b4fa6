# With --force, anim, view, palette, sheet and extract replace a regular file
# or a symbolic link to one (the link itself, its target kept) and nothing
# else: a link to a device (as /dev/stdout is), to a pipe, to a folder or to
# nothing stays, with one line and status 2. "-" is no file: it is refused,
# never made a file of that name.
celbind-mkpcx a.pcx 8x6 --seed 2 >/dev/null
printf 'a.kpx\na.pcx\n0\n0\n0\n0\n' | celbind -s >/dev/null
mkfifo pipe
mkdir folder
printf 'keep me' >kept.txt
ln -s /dev/null to-device
ln -s pipe to-pipe
ln -s folder to-folder
ln -s missing to-nothing
ln -s kept.txt to-file

out_name() {  # the command's output named NAME, with the extension it needs
  case $1 in
    anim) echo "$2.gif" ;; view) echo "$2.html" ;; palette) echo "$2.act" ;; sheet) echo "$2.png" ;;
  esac
}
run() {
  case $1 in
    anim) celbind-inspect anim --force a.kpx 0 "$2" ;;
    view) celbind-inspect view --force a.kpx "$2" ;;
    palette) celbind-inspect palette --force a.kpx 0 "$2" ;;
    sheet) celbind-inspect sheet --force a.kpx "$2" ;;
  esac
}
for command in anim view palette sheet; do
  echo "== $command"
  for link in to-device to-pipe to-folder to-nothing to-file; do
    name=$(out_name $command "$link")
    ln -s "$(readlink $link)" "$name"
    run $command "$name" >/dev/null 2>err.txt
    status=$?
    echo "$link: status $status, $([ -L "$name" ] && echo "link kept" || echo "a regular file now") $(sed 's/^celbind-inspect: //' err.txt)"
    rm -f "$name"
  done
  run $command - 2>&1
  echo "-: status $?, $([ -e ./- ] && echo '- was made' || echo 'no file -')"
done
echo "kept.txt: $(cat kept.txt); /dev/null is a device: $([ -c /dev/null ] && echo yes)"

echo "== extract"
celbind-inspect extract a.kpx out >/dev/null
rm out/sprite-0000.pcx
ln -s /dev/null out/sprite-0000.pcx
celbind-inspect extract --force a.kpx out 2>&1
rc=$?
echo "status $rc, $([ -L out/sprite-0000.pcx ] && echo "link kept")"
exit $rc
