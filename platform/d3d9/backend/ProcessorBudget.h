#pragma once
// How many processors this process may really use: the CPUs of its affinity mask, fewer when
// its cgroup allows less processor time than that (a container's quota).

#include <optional>
#include <string_view>

namespace d3d9sw {

// At least 1.
int usableProcessors();

// Whole processors a cgroup quota grants, rounded up: "max 100000" (cgroup v2 cpu.max) or a
// quota of -1 (v1) is no limit (nullopt), as is anything that cannot be read.
std::optional<int> processorsOfCpuMax(std::string_view cpuMax);
std::optional<int> processorsOfQuota(long quota, long period);

} // namespace d3d9sw
