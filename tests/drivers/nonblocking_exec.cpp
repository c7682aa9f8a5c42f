// Runs a program on a terminal left non-blocking, as an earlier program that crashed or
// forgot may leave it: the flag belongs to the terminal's open file, which the shell and every
// program it starts share.
//   nonblocking_exec PROGRAM [ARGUMENTS...]

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
