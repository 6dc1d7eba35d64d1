#include "base/random_source.h"

#include <QRandomGenerator>

namespace base {

quint32 SystemRandom::below(quint32 bound) {
    return QRandomGenerator::global()->bounded(bound);
}

} // namespace base
