#pragma once
// Random numbers: Rnd for a fraction, a Random generator for whole numbers in a range.
// Used for the random colours of charts.

#include <cstdint>
#include <random>

// A fraction from 0 up to, but not including, 1.
double Rnd();

class Random {
  public:
    // A new generator starts from a fresh seed of its own.
    Random();
    explicit Random(uint32_t seed);

    // A whole number from low to high, both included; the bounds may come in either order.
    int InRange(int low, int high);

  private:
    std::mt19937 engine_;
};
