# The Windows build gives the reason of a failed file call in Windows' words
# (src/common/error_words_windows.cc): the end-to-end cases, recorded on
# Linux, expect these under Wine (tests/cli/run_case.sh).
s/: No such file or directory/: No such file or folder/g
s/: Permission denied/: Access is denied/g
s/: No space left on device/: There is not enough space on the disk/g
s/: File name too long/: Path too long for the system/g
s/: File exists/: The file exists/g
s/: Not a directory/: Not a folder/g
s/: Is a directory/: A folder/g
s/: Broken pipe/: The pipe has been ended/g
s/: Input\/output error/: A device error/g
s/: Device or resource busy/: In use by another program/g
s/: Cannot allocate memory/: Not enough memory/g
