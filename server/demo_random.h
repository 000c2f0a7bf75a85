#pragma once
// The demo generator's random numbers: SplitMix64, small, fast and defined bit for bit, so that
// every platform draws the same demo data from the same seed.

#include <QtGlobal>
#include <array>
#include <cstddef>
#include <vector>

namespace kvserver {

// One SplitMix64 output for the value x: the numbers of an entity can depend only on a seed and
// the entity's position.
inline quint64 splitMix64(quint64 x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

class DemoRng {
public:
    explicit DemoRng(quint64 seed) : state_(seed) {}
    quint64 next() {
        const quint64 s = state_;
        state_ += 0x9E3779B97F4A7C15ULL;
        return splitMix64(s);
    }
    int below(int n) { return int(next() % quint64(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); } // inclusive
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return unit() < p; }
    template <typename T, size_t N> const T& pick(const std::array<T, N>& a) {
        return a[size_t(below(int(N)))];
    }
    template <typename T> const T& pick(const std::vector<T>& v) { return v[size_t(below(int(v.size())))]; }

private:
    quint64 state_;
};

} // namespace kvserver
