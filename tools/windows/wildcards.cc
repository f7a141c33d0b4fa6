// cmd.exe hands a program its arguments as typed, wildcards and all: on
// Windows each program expands them itself. With this set, the MinGW
// runtime does so before main, as other Windows programs do: `unify
// frames\*.png out` gets every matching name, in the folder as written; a
// pattern that matches nothing is passed on as typed.
extern "C" {
int _dowildcard = -1;
}
