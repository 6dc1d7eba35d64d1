// Importing 10 000 questions from a Word document and from a workbook that
// the benchmark writes: reading for the preview, then the import into a bank.
// Then the hostile set: each file made to hurt the importers goes through
// the bank tool's import in a process of its own, whose peak memory and time
// are measured against the budget (10 s, 1 GB).

#include "import/bank_import.h"
#include "import/import_file.h"
#include "import_hostile.h"
#include "office_files.h"
#include "store/bank.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing_support;

namespace {

constexpr int questionCount = 10000;
constexpr int runs = 3;

QString stem(int i) {
    return QStringLiteral("某工人在粉尘作业岗位工作%1年，下列关于生产性粉尘危害的说法中，正确的是")
        .arg(i);
}

QByteArray wordDocument() {
    QString body = wordParagraph(QStringLiteral("一、A1型题"));
    for (int i = 1; i <= questionCount; ++i) {
        body += wordListParagraph(1, 0, stem(i));
        for (const char16_t* option : {u"粉尘的化学成分决定其致病性质", u"粉尘浓度越低危害越大",
                                       u"分散度低的粉尘更易进入肺泡", u"有机粉尘不会引起肺部疾病",
                                       u"粉尘的荷电性与危害无关"})
            body += wordListParagraph(1, 1, QString::fromUtf16(option));
        body += wordParagraph(QStringLiteral("答案：A"));
        body += wordParagraph(QStringLiteral("解析：粉尘的化学成分决定其对人体危害的性质。"));
    }
    return docxOf(body, questionListNumbering());
}

QByteArray workbook() {
    std::vector<QStringList> rows{
        {QStringLiteral("题型"), QStringLiteral("题干"), QStringLiteral("选项A"),
         QStringLiteral("选项B"), QStringLiteral("选项C"), QStringLiteral("选项D"),
         QStringLiteral("选项E"), QStringLiteral("答案"), QStringLiteral("解析")}};
    for (int i = 1; i <= questionCount; ++i)
        rows.push_back(
            {QStringLiteral("A1型题"), stem(i), QStringLiteral("粉尘的化学成分决定其致病性质"),
             QStringLiteral("粉尘浓度越低危害越大"), QStringLiteral("分散度低的粉尘更易进入肺泡"),
             QStringLiteral("有机粉尘不会引起肺部疾病"), QStringLiteral("粉尘的荷电性与危害无关"),
             QStringLiteral("A"), QStringLiteral("粉尘的化学成分决定其对人体危害的性质。")});
    return xlsxOf(rows);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const QString& name, const QByteArray& bytes, const QString& folder,
             const QString& sampleBank) {
    const QString path = folder + QStringLiteral("/bank.") + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    std::vector<double> reads, imports, readsCpu, importsCpu;
    // Processor time as well: on a busy machine it is what stays comparable.
    const auto cpuSeconds = [] {
        return double(std::clock()) / CLOCKS_PER_SEC;
    };
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        double cpu = cpuSeconds();
        const importer::ImportedDocument document = importer::readImportFile(path);
        reads.push_back(clock.nsecsElapsed() / 1e9);
        readsCpu.push_back(cpuSeconds() - cpu);
        if (document.questionCount() != questionCount || !document.problems.empty()) {
            std::fprintf(stderr, "%s: %d questions, %zu problems\n", qPrintable(name),
                         document.questionCount(), document.problems.size());
            std::exit(1);
        }
        const QString target = folder + QStringLiteral("/run%1/Data/med.db").arg(run);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        QFile::copy(sampleBank, target);
        store::Bank bank(target);
        importer::ImportRequest request;
        request.destination.topName = QStringLiteral("导入");
        request.pictureRoot = QFileInfo(target).absolutePath() + QStringLiteral("/../");
        clock.restart();
        cpu = cpuSeconds();
        importer::importDocument(bank, document, request);
        imports.push_back(clock.nsecsElapsed() / 1e9);
        importsCpu.push_back(cpuSeconds() - cpu);
    }
    std::printf("%-5s %d questions (%.1f MB): read for the preview %.2f s, CPU %.2f s (limit 3 s), "
                "import %.2f s, CPU %.2f s (limit 2 s), median of %d\n",
                qPrintable(name), questionCount, bytes.size() / 1e6, median(reads),
                median(readsCpu), median(imports), median(importsCpu), runs);
}

// A child past these is stopped, so that a file the importers cannot bound
// does not take the machine with it.
constexpr rlim_t childAddressSpace = 4ull << 30;
constexpr int childSeconds = 180;

struct ChildRun {
    QString outcome;
    double seconds = 0;
    long peakKilobytes = 0;
};

// `morrowquill-bank import FILE -o BANK` in a process of its own: how it
// ended, its time and its peak resident memory.
ChildRun importInChild(const QString& tool, const QString& file, const QString& bank,
                       const QString& messages) {
    QFile::remove(bank);
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{childAddressSpace, childAddressSpace};
        setrlimit(RLIMIT_AS, &limit);
        if (!freopen(qPrintable(messages), "w", stderr) || !freopen("/dev/null", "w", stdout))
            _exit(127);
        const QByteArray toolPath = tool.toLocal8Bit(), filePath = file.toLocal8Bit(),
                         bankPath = bank.toLocal8Bit();
        execl(toolPath.constData(), toolPath.constData(), "import", filePath.constData(), "-o",
              bankPath.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (clock.elapsed() > childSeconds * 1000) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            return {QStringLiteral("stopped after %1 s").arg(childSeconds), clock.elapsed() / 1e3,
                    usage.ru_maxrss};
        }
        usleep(20000);
    }
    ChildRun run{{}, clock.elapsed() / 1e3, usage.ru_maxrss};
    QString said = QString::fromUtf8(contentOf(messages)).trimmed().section('\n', -1);
    if (said.size() > 60)
        said = said.left(60) + QStringLiteral("…");
    if (WIFSIGNALED(status))
        run.outcome = QStringLiteral("killed by signal %1 %2").arg(WTERMSIG(status)).arg(said);
    else if (WEXITSTATUS(status) == 0)
        run.outcome = QStringLiteral("imported");
    else
        run.outcome = QStringLiteral("refused: ") + said;
    return run;
}

void measureHostileSet(const QString& binFolder, const QString& folder) {
    std::printf("\nhostile set through morrowquill-bank import (budget 10 s, 1024 MB each)\n");
    std::printf("%-22s %10s %8s %10s  %s\n", "file", "size", "time", "peak", "outcome");
    for (const HostileFile& hostile : hostileFiles(true)) {
        const QString path = folder + QLatin1Char('/') + hostile.name;
        {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(hostile.make());
        }
        const qint64 size = QFileInfo(path).size();
        const ChildRun run = importInChild(binFolder + QStringLiteral("/morrowquill-bank"), path,
                                           folder + QStringLiteral("/hostile.db"),
                                           folder + QStringLiteral("/messages.txt"));
        const bool withinBudget = run.seconds <= 10 && run.peakKilobytes <= 1024 * 1024;
        std::printf("%-22s %8.2f MB %6.2f s %7.0f MB  %s%s\n", qPrintable(hostile.name), size / 1e6,
                    run.seconds, run.peakKilobytes / 1024.0, qPrintable(run.outcome),
                    withinBudget ? "" : "  OVER BUDGET");
        std::fflush(stdout);
        QFile::remove(path);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: import_bench PROGRAM_FOLDER [hostile]\n");
        return 2;
    }
    const QString binFolder = QString::fromLocal8Bit(argv[1]);
    const QString sampleBank = binFolder + QStringLiteral("/Data/med.db");
    QTemporaryDir folder;
    // "hostile" alone measures only the hostile set.
    if (argc < 3 || QByteArray(argv[2]) != "hostile") {
        measure(QStringLiteral("docx"), wordDocument(), folder.path(), sampleBank);
        measure(QStringLiteral("xlsx"), workbook(), folder.path(), sampleBank);
    }
    measureHostileSet(binFolder, folder.path());
    return 0;
}
