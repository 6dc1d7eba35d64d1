#pragma once

#include "import/imported_document.h"

#include <QStringList>

namespace testing_support {

// The problems a read found, as the import window and the bank tool word them.
inline QStringList problemsOf(const importer::ImportedDocument& document) {
    QStringList texts;
    for (const importer::ImportProblem& problem : document.problems)
        texts << importer::problemText(document.placeKind, problem);
    return texts;
}

} // namespace testing_support
