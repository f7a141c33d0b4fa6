# Each prompt reaches the output before its answer is read, even when the
# output is a pipe: the next answer is sent only once the prompt is there.
printf 'abc' > a.bin
start_celbind
wait_output 'KPX file:  ' && answer '#'
wait_output 'Choose: ' && answer 1
wait_output 'Shared palette' && answer 2 out.kpx
wait_output 'graphic file:  ' && answer a.bin
wait_output 'Group no:  ' && answer 1
wait_output 'Image no:  ' && answer x
wait_output 'Not a number: x' && answer 2
wait_output 'X axis:  ' && answer 3
wait_output 'Y axis:  ' && answer 4
finish_celbind
exit $?
