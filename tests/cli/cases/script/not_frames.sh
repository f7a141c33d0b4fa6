# Files beside the frames that are never frames, whatever they hold: the
# copy a drawing program keeps of a frame it saves over (walk1.pcx~ beside
# walk1.pcx) and the metadata a Mac writes beside each file it copies onto
# another system's drive (._walk1.pcx, here a copy to show it is refused by
# name, not content). new leaves them out, saying so, and unify leaves them
# out too, where they would take their original's group and image. The
# folder's own settings and palette files (unify's output is the folder new
# reads next) are left out without a word.
mkdir frames
celbind-mkpcx frames/walk1.pcx 8x8 --border 1 >/dev/null
celbind-mkpcx frames/walk2.pcx 8x8 --border 2 >/dev/null
cp frames/walk1.pcx 'frames/walk1.pcx~'
cp frames/walk1.pcx 'frames/._walk1.pcx'
echo 'walk 0' >frames/groups.txt
echo 'notes' >frames/readme.txt
celbind-script new frames 2>&1 | grep -e '^;' -e '^frames/'
echo "new: status ${PIPESTATUS[0]}"
celbind-script unify frames out 2>&1
rc=$?
ls -A out
celbind-script new out 2>&1 | grep -e '^; left' -e '^out/'
exit $rc
