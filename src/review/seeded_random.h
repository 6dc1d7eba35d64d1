#pragma once

#include "base/random_source.h"

namespace review {

// The same choices for the same seed, for simulations that must repeat.
class SeededRandom : public base::RandomSource {
public:
    explicit SeededRandom(quint64 seed)
        : state_(seed) {}

    quint32 below(quint32 bound) override {
        // SplitMix64; the rejection keeps every value equally likely.
        const quint64 limit = ~quint64(0) - ~quint64(0) % bound;
        for (;;) {
            quint64 z = (state_ += 0x9e3779b97f4a7c15ULL);
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            z ^= z >> 31;
            if (z < limit)
                return quint32(z % bound);
        }
    }

private:
    quint64 state_;
};

} // namespace review
