/*
 * Counts the processors the process can use as the smaller of two figures: the CPUs in its
 * affinity mask and the tightest processor quota found on its cgroups. The quota files are read as
 * text, parsed strictly, and turned into whole processors by the same rounding for both cgroup
 * versions. A file that is absent or does not parse sets no limit, so the affinity count then
 * stands alone.
 */
#include "platform/d3d9/backend/ProcessorBudget.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sched.h>
#include <string>

namespace d3d9sw {
namespace {

int affinityProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        // A mask that cannot be read counts as one processor, which keeps the result at least 1.
        return 1;
    }
    return std::max(1, CPU_COUNT(&set));
}

// A file that cannot be opened gives an empty string, which the parsers turn into nullopt.
std::string firstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

std::optional<long> parseLong(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text, so "max" and "100000 " are both refused; "-1" parses
    // and is left for processorsOfQuota to reject.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The smallest quota along the process's cgroup and its parents: any of them may hold the
// limit (a container's is usually on an ancestor of the process's own group).
std::optional<int> cgroupProcessors() {
    std::ifstream groups("/proc/self/cgroup");
    std::optional<int> limit;
    auto tighten = [&](std::optional<int> found) {
        if (found && (!limit || *found < *limit)) {
            limit = found;
        }
    };
    std::string line;
    while (std::getline(groups, line)) {
        // "hierarchy-id:controllers:path"; v2 has "0::path".
        const auto first = line.find(':');
        const auto second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            continue;
        }
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        const bool v2 = controllers.empty();
        // The added commas make the match a whole name: "cpu,cpuacct" is taken, "cpuset" is not.
        const bool v1Cpu = ("," + controllers + ",").find(",cpu,") != std::string::npos;
        if (!v2 && !v1Cpu) {
            continue;
        }
        for (;;) {
            if (v2) {
                tighten(processorsOfCpuMax(firstLine("/sys/fs/cgroup" + path + "/cpu.max")));
            } else {
                const std::string base = "/sys/fs/cgroup/" + controllers + path;
                const auto quota = parseLong(firstLine(base + "/cpu.cfs_quota_us"));
                const auto period = parseLong(firstLine(base + "/cpu.cfs_period_us"));
                if (quota && period) {
                    tighten(processorsOfQuota(*quota, *period));
                }
            }
            if (path.empty() || path == "/") {
                break;
            }
            // Drops the last component: "/a/b" becomes "/a", then "", whose pass reads the
            // hierarchy's root before the loop ends.
            path.resize(path.rfind('/'));
        }
    }
    return limit;
}

} // namespace

std::optional<int> processorsOfQuota(long quota, long period) {
    if (quota <= 0 || period <= 0) {
        return std::nullopt;
    }
    // Rounds up: 150000 per 100000 gives 249999 / 100000 = 2.
    return int(std::max(1L, (quota + period - 1) / period));
}

std::optional<int> processorsOfCpuMax(std::string_view cpuMax) {
    const auto space = cpuMax.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    const auto quota = parseLong(cpuMax.substr(0, space));
    const auto period = parseLong(cpuMax.substr(space + 1));
    if (!quota || !period) {
        return std::nullopt; // "max": no limit
    }
    return processorsOfQuota(*quota, *period);
}

int usableProcessors() {
    const int processors = affinityProcessors();
    const std::optional<int> quota = cgroupProcessors();
    return quota ? std::min(processors, *quota) : processors;
}

} // namespace d3d9sw
