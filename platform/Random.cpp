#include "platform/Random.h"

#include <algorithm>

namespace {
std::mt19937& SharedEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}
} // namespace

double Rnd() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(SharedEngine());
}

// Seeded from the shared engine, so that generators made in quick succession differ.
Random::Random() : engine_(static_cast<uint32_t>(SharedEngine()())) {}

Random::Random(uint32_t seed) : engine_(seed) {}

int Random::InRange(int low, int high) {
    if (low > high) std::swap(low, high);
    return std::uniform_int_distribution<int>(low, high)(engine_);
}
