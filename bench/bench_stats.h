#pragma once
// The figures a benchmark prints of its runs' times.

#include <algorithm>
#include <vector>

// The middle run.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The value below which 95 of 100 runs stay (the largest run when there are fewer than twenty).
inline double p95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
}
