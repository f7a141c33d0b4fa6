# A command that does not exist is named before the usage, status 2.
celbind-inspect lst a.kpx 2>&1
exit $?
