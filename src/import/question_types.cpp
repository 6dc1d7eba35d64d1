#include "import/question_types.h"

#include "import/imported_document.h"
#include "import/text_layout_reader.h"

namespace importer {

namespace {

bool isLetterType(const QString& name) {
    return name.contains(QChar(u'型'));
}

} // namespace

const std::vector<TypeName>& typeNames() {
    using namespace group_type;
    // Longer names first, so that "A3/A4型题" is not read as "A3型题".
    static const std::vector<TypeName> names = {
        {QStringLiteral("A3/A4型题"), caseGroup},
        {QStringLiteral("A1/A2型题"), single},
        {QStringLiteral("A1型题"), single},
        {QStringLiteral("A2型题"), singleCase},
        {QStringLiteral("A3型题"), caseGroup},
        {QStringLiteral("A4型题"), caseGroup},
        {QStringLiteral("B1型题"), matchingGroup},
        {QStringLiteral("A型题"), single},
        {QStringLiteral("B型题"), matchingGroup},
        {QStringLiteral("X型题"), multiple},
        {QStringLiteral("单项最佳选择题"), single},
        {QStringLiteral("单项选择题"), single},
        {QStringLiteral("最佳选择题"), single},
        {QStringLiteral("单选题"), single},
        {QStringLiteral("不定项选择题"), undetermined},
        {QStringLiteral("多项选择题"), multiple},
        {QStringLiteral("多选题"), multiple},
        {QStringLiteral("综合分析选择题"), caseGroup},
        {QStringLiteral("综合分析题"), caseGroup},
        {QStringLiteral("案例分析题"), caseGroup},
        {QStringLiteral("病例分析题"), caseGroup},
        {QStringLiteral("共用题干题"), caseGroup},
        {QStringLiteral("案例题"), caseGroup},
        {QStringLiteral("配伍选择题"), matchingGroup},
        {QStringLiteral("共用备选答案题"), matchingGroup},
        {QStringLiteral("配伍题"), matchingGroup},
    };
    return names;
}

std::optional<TypeName> typeNameAt(const QString& folded, qsizetype from) {
    const QStringView text = QStringView(folded).mid(from);
    for (const TypeName& type : typeNames())
        if (text.startsWith(type.name, Qt::CaseInsensitive))
            return type;
    for (const TypeName& type : typeNames()) {
        const QString shortName = type.name.chopped(1); // without 题
        if (isLetterType(type.name) && text.startsWith(shortName, Qt::CaseInsensitive))
            return TypeName{shortName, type.groupType};
    }
    return std::nullopt;
}

int groupTypeOfName(const QString& text) {
    QString folded = foldWidth(text).trimmed();
    folded.remove(QLatin1Char(' '));
    for (const TypeName& type : typeNames()) {
        const QString withoutTi = type.name.chopped(1);
        const QString letters = QString(withoutTi).remove(QChar(u'型'));
        if (folded.compare(type.name, Qt::CaseInsensitive) == 0 ||
            folded.compare(withoutTi, Qt::CaseInsensitive) == 0 ||
            (isLetterType(type.name) && folded.compare(letters, Qt::CaseInsensitive) == 0))
            return type.groupType;
    }
    return 0;
}

} // namespace importer
