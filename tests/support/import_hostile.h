#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

// Files made to hurt the importers, as an attacker or an unlucky user makes
// them, each with what an import of it must come to. Made when asked for,
// not kept: the large ones run to hundreds of megabytes unpacked.
namespace testing_support {

enum class HostileOutcome {
    Refused,  // the reading stops with a message holding `expected`
    Problems, // the file is read; its problems hold `expected`
    Imports,  // the file is read without problems, `questions` of them
};

struct HostileFile {
    QString name; // with its suffix, which tells the reader
    std::function<QByteArray()> make;
    HostileOutcome outcome;
    QString expected;
    int questions = 0;
};

// Small versions for the unit tests, or the sizes the benchmark measures
// (some of them hundreds of megabytes once unpacked).
std::vector<HostileFile> hostileFiles(bool fullSize);

} // namespace testing_support
