# The copy a drawing program keeps of a frame it saves over (walk1.pcx~
# beside walk1.pcx) is no frame: new leaves it out, saying so, and unify
# leaves it out too, where it would take its original's group and image.
mkdir frames
celbind-mkpcx frames/walk1.pcx 8x8 --border 1 >/dev/null
celbind-mkpcx frames/walk2.pcx 8x8 --border 2 >/dev/null
cp frames/walk1.pcx 'frames/walk1.pcx~'
celbind-script new frames 2>&1 | grep -e '^;' -e '^frames/'
echo "new: status ${PIPESTATUS[0]}"
celbind-script unify frames out 2>&1
rc=$?
ls out
exit $rc
