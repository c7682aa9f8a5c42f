/*
 * Reads context switches and CPU time of threads from /proc and adds them up for the main thread,
 * the others or the whole process. The figures are running totals, so the cost of a period is the
 * difference of two readings. Threads are read one after another, so a sum is not a snapshot of a
 * single moment.
 */
#include "bench/process_figures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace bench {
namespace {

std::string task_path(pid_t pid, pid_t tid) {
    return "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid);
}

// The name must start the line, which keeps "voluntary_ctxt_switches" from matching the
// nonvoluntary line. A missing file or field gives an empty string, which atol turns into 0.
std::string field_of(const std::string& file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0) return line.substr(name.size() + 1);
    return "";
}

ThreadFigures thread_figures(pid_t pid, pid_t tid) {
    const std::string task = task_path(pid, tid);
    ThreadFigures figures;
    figures.waits = std::atol(field_of(task + "/status", "voluntary_ctxt_switches").c_str());
    figures.preemptions =
        std::atol(field_of(task + "/status", "nonvoluntary_ctxt_switches").c_str());
    // The first figure of schedstat is the time on a core, in nanoseconds.
    std::ifstream schedstat(task + "/schedstat");
    schedstat >> figures.cpu_ns;
    return figures;
}

}  // namespace

ThreadFigures& ThreadFigures::operator+=(const ThreadFigures& other) {
    waits += other.waits;
    preemptions += other.preemptions;
    cpu_ns += other.cpu_ns;
    return *this;
}

ThreadFigures ThreadFigures::operator-(const ThreadFigures& earlier) const {
    return {waits - earlier.waits, preemptions - earlier.preemptions, cpu_ns - earlier.cpu_ns};
}

ThreadFigures main_thread(pid_t pid) {
    // On Linux the main thread's id equals the process id.
    return thread_figures(pid, pid);
}

ThreadFigures other_threads(pid_t pid) {
    ThreadFigures sum;
    // With an error code, opening the directory of a process that has ended gives an empty walk in
    // place of an exception.
    std::error_code gone;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", gone)) {
        const auto tid = static_cast<pid_t>(std::atol(task.path().filename().c_str()));
        if (tid != pid) sum += thread_figures(pid, tid);
    }
    return sum;
}

ThreadFigures all_threads(pid_t pid) {
    ThreadFigures sum = main_thread(pid);
    sum += other_threads(pid);
    return sum;
}

std::string status_field(pid_t pid, const std::string& name) {
    return field_of("/proc/" + std::to_string(pid) + "/status", name);
}

}  // namespace bench
