#pragma once

#include <QtGlobal>

namespace base {

// The source of random choices (a paper's drawing, a random practice page);
// tests fix it.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number in 0 … bound − 1, each equally likely; bound is at least 1.
    virtual quint32 below(quint32 bound) = 0;
};

// Seeded by the system.
class SystemRandom : public RandomSource {
public:
    quint32 below(quint32 bound) override;
};

} // namespace base
