/*
 * Sends keys to a program at its menu and waits for its answer or its end.
 */
#include "bench/menu_keys.h"

namespace bench {

bool key_until_written(testing_support::PtyProcess& program, const std::string& key, double& ms) {
    // Both counts are taken before the key is sent, so that even an instant answer counts as new.
    const std::size_t written = program.output().size();
    const std::size_t shown = menus_shown(program);
    const auto start = Clock::now();
    program.send(key);
    if (!program.wait_for([&] { return program.output().size() > written; })) return false;
    ms = ms_since(start);
    return program.wait_for([&] { return menus_shown(program) > shown; });
}

bool quit(testing_support::PtyProcess& program) {
    program.send("9");
    const auto status = program.wait_exit();
    return status.exited && status.code == 0;
}

}  // namespace bench
