#include "import/imported_document.h"

#include "import/bank_import.h"

#include <algorithm>

namespace importer {

QString pictureMark(int index) {
    return QStringLiteral("\x01%1\x01").arg(index);
}

int ImportedDocument::questionCount() const {
    int count = 0;
    for (const ImportedGroup& group : groups)
        count += int(group.questions.size());
    return count;
}

int ImportedDocument::faultyCount() const {
    int count = 0;
    for (const ImportedGroup& group : groups)
        for (const ImportedQuestion& question : group.questions)
            count += question.faulty ? 1 : 0;
    return count;
}

std::vector<ImportProblem> ImportedDocument::namedProblems() const {
    std::vector<ImportProblem> listed;
    for (const ImportProblem& problem : problems)
        if (problem.place != -1)
            listed.push_back(problem);
    return listed;
}

int ImportedDocument::problemCount() const {
    return int(namedProblems().size()) + problemsNotListed;
}

void addProblem(ImportedDocument& document, int place, const QString& message) {
    if (document.problems.size() < size_t(maxProblems))
        document.problems.push_back({place, message});
    else
        ++document.problemsNotListed;
}

void sortProblems(ImportedDocument& document) {
    std::vector<ImportProblem>& problems = document.problems;
    const auto note = [](const ImportProblem& p) {
        return p.place == -1;
    };
    problems.erase(std::remove_if(problems.begin(), problems.end(), note), problems.end());
    std::stable_sort(
        problems.begin(), problems.end(),
        [](const ImportProblem& a, const ImportProblem& b) { return a.place < b.place; });
    if (document.problemsNotListed > 0)
        problems.push_back(
            {-1, QStringLiteral("另有 %1 处问题未逐一列出。").arg(document.problemsNotListed)});
}

void refuseTooManyQuestions() {
    throw ImportError(
        QStringLiteral("文件中的试题超过 %1 道，请分成几个文件导入。").arg(maxQuestions));
}

void refuseTooMuchText() {
    throw ImportError(QStringLiteral("文件中的文字超过 %1 万字，不像是题库文件，未读取；"
                                     "请分成几个文件导入。")
                          .arg(maxDocumentChars / 10000));
}

QString placeText(PlaceKind kind, int place) {
    switch (kind) {
    case PlaceKind::Paragraph:
        return QStringLiteral("第 %1 段").arg(place);
    case PlaceKind::Line:
    case PlaceKind::Row:
        break;
    }
    return QStringLiteral("第 %1 行").arg(place);
}

QString problemText(PlaceKind kind, const ImportProblem& problem) {
    if (problem.place < 0)
        return problem.message;
    return placeText(kind, problem.place) + QStringLiteral("：") + problem.message;
}

} // namespace importer
