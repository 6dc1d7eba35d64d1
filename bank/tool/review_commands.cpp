#include "review_commands.h"

#include "bank_content.h"
#include "exam/paper_drawer.h"
#include "review/exam_prediction.h"
#include "review/question_states.h"

#include <QFileInfo>
#include <cstdio>
#include <map>

namespace banktool {

namespace {

struct Options {
    QString bank;
    std::map<QString, QString> values;
};

// The bank, then options of `known` names, each with a value.
Options readOptions(const QStringList& arguments, const QStringList& known, const char* usage) {
    Options options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (known.contains(argument) && i + 1 < arguments.size())
            options.values[argument] = arguments[++i];
        else if (!argument.startsWith('-') && options.bank.isEmpty())
            options.bank = argument;
        else
            throw ToolError(QStringLiteral("无法理解参数“%1”。用法：%2")
                                .arg(argument, QString::fromUtf8(usage)));
    }
    return options;
}

QDate dateOption(const Options& options, const QString& name, const QDate& otherwise) {
    const auto found = options.values.find(name);
    if (found == options.values.end())
        return otherwise;
    const QDate date = QDate::fromString(found->second, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw ToolError(
            QStringLiteral("%1 需要 YYYY-MM-DD 形式的日期，而不是“%2”。").arg(name, found->second));
    return date;
}

void requireBank(const QString& path, const char* usage) {
    if (path.isEmpty())
        throw ToolError(QStringLiteral("缺少题库文件。用法：%1").arg(QString::fromUtf8(usage)));
    if (!QFileInfo(path).isFile())
        throw ToolError(QStringLiteral("题库“%1”不存在。").arg(path));
}

review::ExamDraw examDraw(store::Bank& bank) {
    return {exam::sectionCounts(bank), &exam::strideWalk};
}

} // namespace

int runReviewState(const QStringList& arguments) {
    const char usage[] = "morrowquill-bank review-state BANK [--at YYYY-MM-DD]";
    const Options options = readOptions(arguments, {QStringLiteral("--at")}, usage);
    requireBank(options.bank, usage);
    const QDate at = dateOption(options, QStringLiteral("--at"), QDate::currentDate());
    try {
        store::Bank bank(options.bank);
        const review::MemoryModel model;
        const std::vector<review::QuestionState> states = review::questionStates(bank, model);
        std::printf("question_id\treviews\tstability\tdifficulty\tlast_review\tdue\t"
                    "retrievability\n");
        for (const review::QuestionState& s : states)
            std::printf("%lld\t%d\t%.4f\t%.4f\t%s\t%s\t%.4f\n",
                        static_cast<long long>(s.questionId), s.reviews, s.memory.stability,
                        s.memory.difficulty, qPrintable(s.lastReview.toString(Qt::ISODate)),
                        qPrintable(s.due.toString(Qt::ISODate)),
                        model.retrievability(double(std::max<qint64>(0, s.lastReview.daysTo(at))),
                                             s.memory.stability));
    } catch (const store::StoreError& error) {
        throw ToolError(error.message());
    }
    return 0;
}

int runPredict(const QStringList& arguments) {
    const char usage[] = "morrowquill-bank predict BANK --exam-date YYYY-MM-DD [--at YYYY-MM-DD]";
    const Options options =
        readOptions(arguments, {QStringLiteral("--exam-date"), QStringLiteral("--at")}, usage);
    requireBank(options.bank, usage);
    const QDate examDay = dateOption(options, QStringLiteral("--exam-date"), {});
    if (!examDay.isValid())
        throw ToolError(QStringLiteral("缺少考试日期（--exam-date YYYY-MM-DD）。"));
    const QDate at = dateOption(options, QStringLiteral("--at"), QDate::currentDate());
    try {
        store::Bank bank(options.bank);
        const review::Prediction p =
            review::predictExam(bank, review::MemoryModel(), examDraw(bank), examDay, at);
        std::printf("预计得分 %.1f 分（80%% 区间 %d–%d），及格线 %d，及格概率 %.1f%%\n", p.expected,
                    p.low, p.high, review::passPercent, 100.0 * p.passChance);
    } catch (const store::StoreError& error) {
        throw ToolError(error.message());
    }
    return 0;
}

} // namespace banktool
