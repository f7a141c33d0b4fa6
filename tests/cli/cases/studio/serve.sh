# celbind-studio on a folder of frames, on loopback: its address (with a
# 128-bit token) comes first; the page, and the state with the token; a
# frame added, the build it brings and the state that says so; a second
# studio on the folder refused; Ctrl+C ends it cleanly. On Windows the same
# runs under the emulator.
mkdir hero
celbind-mkpcx hero/walk1.pcx 8x8 --border 1 >/dev/null
celbind-mkpcx hero/walk2.pcx 8x8 --border 2 >/dev/null
start_studio celbind-studio hero
studio_line
address=$(echo "$line" | sed 's/?token=.*//')
token=${line##*token=}
studio_line
curl -s -o page.html -w 'page: %{http_code} %{content_type}\n' "$address"
grep -c 'EventSource' page.html
curl -s -w 'no token: %{http_code}\n' -o /dev/null "${address}state"
curl -s "${address}state?token=$token" | grep -o '"archive":[0-9]*,\|"frames":[0-9]*\|"ok":[a-z]*' | tr -d ','
celbind-mkpcx hero/walk3.pcx 8x8 --border 3 >/dev/null
studio_line
curl -s "${address}state?token=$token" | grep -o '"archive":[0-9]*,\|"frames":[0-9]*\|"ok":[a-z]*' | tr -d ','
celbind-studio hero 2>&1 | sed -E 's/:[0-9]+\//:PORT\//'
echo "== second studio: status ${PIPESTATUS[0]}"
stop_studio
studio_line
wait_studio
rc=$?
echo "== status $rc"
celbind-inspect list hero.kpx | tail -n 3
exit $rc
