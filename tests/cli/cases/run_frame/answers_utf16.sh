# Answers saved as UTF-16 with a byte-order mark (what Windows PowerShell 5
# writes), little- or big-endian, give the archive and the dialogue of the
# same script in UTF-8, a file name with a letter outside ASCII included.
# Without the mark, the first line with a zero byte stops the run with a line
# that says so, before anything is made.
celbind-mkpcx a.pcx 3x2
mv a.pcx été.pcx  # named on this side: a program's arguments are not UTF-8 on Windows
printf '; my sprites\r\nout.kpx\r\nété.pcx\r\n1\r\n2\r\n3\r\n4\r\n' > answers.txt
celbind < answers.txt > utf8.out
echo "UTF-8: status $?"
mv out.kpx utf8.kpx
for form in UTF-16LE UTF-16BE; do
  { if [ $form = UTF-16LE ]; then printf '\377\376'; else printf '\376\377'; fi
    iconv -f UTF-8 -t $form answers.txt; } | celbind > utf16.out
  echo "$form: status $?"
  cmp utf8.kpx out.kpx && cmp utf8.out utf16.out && echo "$form: same archive and dialogue"
  rm -f out.kpx
done
iconv -f UTF-8 -t UTF-16LE answers.txt | celbind
rc=$?
exists out.kpx
exit $rc
