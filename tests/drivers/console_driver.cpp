// Runs the console library the way a test asks:
//   keys [LOG] writes the code of every key it reads (and appends it to LOG)
//   late-keys  the same, after a second of work first, as a window can take to open
//   readln     reads lines, writing "done" after each
//   screen     writes lines with control characters after a ClrScr, then waits for a key
//   slack      writes the timer slack its main thread has, as the thread itself may read it
//              (another process may not without CAP_SYS_NICE), then reads keys as keys does

#include <sys/prctl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "console/crt.h"
#include "runtime/system.h"

int main(int argc, char** argv) {
    traktory::init_console();
    const std::string mode = argc > 1 ? argv[1] : "keys";
    if (mode == "screen") {
        Writeln("gone after the clear");
        ClrScr();
        Writeln(
            "bell\x07"
            "less");
        Writeln("back\bX");
        Writeln(std::string("nul\0end", 7));
        Writeln("esc\x1b[2J and \x01\x1a\x7f\xc9\xcd\xbb");
        Writeln("tab\tcr\rCR");
        ReadKey();
        Halt(0);
    }
    if (mode == "late-keys") std::this_thread::sleep_for(std::chrono::seconds(1));
    if (mode == "slack") Writeln("timer slack " + std::to_string(prctl(PR_GET_TIMERSLACK)) + " ns");
    FILE* log = mode == "keys" && argc > 2 ? std::fopen(argv[2], "a") : nullptr;
    Writeln("ready");
    for (;;) {
        if (mode == "readln") {
            Readln();
            Writeln("done");
        } else {
            const char key = ReadKey();
            if (key == 'q') Halt(0);
            const std::string code = std::to_string(static_cast<unsigned char>(key));
            Writeln(code);
            if (log) std::fprintf(log, "%s ", code.c_str()), std::fflush(log);
        }
    }
}
