#include "import/sheet_reader.h"

#include "import/bank_import.h"
#include "import/office_xml.h"
#include "import/question_types.h"
#include "import/read_cancellation.h"
#include "import/text_decoding.h"
#include "import/text_layout_reader.h"
#include "import/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <map>

namespace importer {

namespace {

constexpr qint64 maxPictureBytes = 32 * 1024 * 1024;
// Far more than a question sheet's columns (the template has 13); a value
// beyond is refused rather than read into every row.
constexpr int maxSheetColumns = 64;

struct Columns {
    int type = -1, stem = -1, answer = -1, explanation = -1, chapter = -1, shared = -1, group = -1,
        picture = -1;
    std::vector<int> options; // A, B, … as far as the sheet has them
};

Columns columnsOf(const QStringList& header) {
    Columns columns;
    columns.options.assign(maxOptionLetters, -1);
    for (int i = 0; i < header.size(); ++i) {
        QString name = foldWidth(header[i]).trimmed().toUpper();
        name.remove(QLatin1Char(' '));
        const auto is = [&](std::initializer_list<const char16_t*> names) {
            for (const char16_t* n : names)
                if (name == QString::fromUtf16(n))
                    return true;
            return false;
        };
        if (is({u"题型", u"类型", u"试题类型"}))
            columns.type = i;
        else if (is({u"题干", u"题目", u"试题", u"问题"}))
            columns.stem = i;
        else if (is({u"答案", u"正确答案", u"参考答案"}))
            columns.answer = i;
        else if (is({u"解析", u"答案解析", u"试题解析"}))
            columns.explanation = i;
        else if (is({u"章节", u"章", u"分类"}))
            columns.chapter = i;
        else if (is({u"共用题干", u"案例"}))
            columns.shared = i;
        else if (is({u"组号", u"题组"}))
            columns.group = i;
        else if (is({u"图片"}))
            columns.picture = i;
        else {
            QString letter = name;
            letter.remove(QStringLiteral("选项"));
            if (letter.size() == 1 && letter[0] >= 'A' &&
                letter[0] < QChar(u'A' + maxOptionLetters))
                columns.options[letter[0].unicode() - u'A'] = i;
        }
    }
    while (!columns.options.empty() && columns.options.back() < 0)
        columns.options.pop_back();
    return columns;
}

QString cell(const SheetRow& row, int column) {
    return column >= 0 && column < row.cells.size() ? row.cells[column].trimmed() : QString();
}

QString html(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

class SheetReader {
public:
    SheetReader(const QString& folder)
        : folder_(folder) {
        document_.placeKind = PlaceKind::Row;
    }
    ImportedDocument read(const std::vector<SheetRow>& rows);

private:
    void readRow(const SheetRow& row);
    int picture(const QString& name, int place);
    int placedPicture(const SheetPicture& placed, int place);
    void refusePictures(const SheetRow& row);

    QString folder_;
    Columns columns_;
    ImportedDocument document_;
    std::vector<WrittenAnswer> answers_; // per question, in reading order
    std::map<QString, int> placedPictureOf_;
    QString openGroupKey_;
    int openGroup_ = -1;
    qint64 chars_ = 0;
};

ImportedDocument SheetReader::read(const std::vector<SheetRow>& rows) {
    auto row = rows.begin();
    while (row != rows.end() && row->cells.join(QString()).trimmed().isEmpty())
        refusePictures(*row++);
    if (row == rows.end())
        throw ImportError(
            QStringLiteral("表格是空的：第一行应是列名（题型、题干、选项A……答案）。"));
    columns_ = columnsOf(row->cells);
    if (columns_.stem < 0 || columns_.answer < 0)
        throw ImportError(QStringLiteral("第 %1 行应是列名，却找不到“题干”和“答案”两列；"
                                         "请按导入窗口提供的模板填写。")
                              .arg(row->number));
    refusePictures(*row);
    for (++row; row != rows.end(); ++row) {
        stopIfReadCancelled();
        if (!row->cells.join(QString()).trimmed().isEmpty())
            readRow(*row);
        else
            refusePictures(*row);
    }
    size_t answer = 0;
    for (ImportedGroup& group : document_.groups) {
        settlePlainType(group);
        for (ImportedQuestion& question : group.questions)
            checkQuestion(document_, group, question, answers_[answer++]);
    }
    sortProblems(document_);
    return std::move(document_);
}

void SheetReader::readRow(const SheetRow& row) {
    if (answers_.size() >= size_t(maxQuestions))
        refuseTooManyQuestions();
    // A cell's text is kept once per row that shows it, however few bytes
    // name it in the file.
    for (const QString& text : row.cells)
        chars_ += text.size();
    if (chars_ > maxDocumentChars)
        refuseTooMuchText();
    const QString typeText = cell(row, columns_.type);
    int type = typeText.isEmpty() ? 0 : groupTypeOfName(typeText);
    if (!typeText.isEmpty() && type == 0)
        addProblem(document_,
                   {row.number,
                    QStringLiteral("题型“%1”无法识别，按答案判断为单选或多选。").arg(typeText)});
    const QString groupKey = cell(row, columns_.group);
    const QString sharedText = cell(row, columns_.shared);
    const QString key = !groupKey.isEmpty() ? groupKey : sharedText;
    const bool shared = !key.isEmpty();
    const QString section =
        !cell(row, columns_.chapter).isEmpty() ? cell(row, columns_.chapter) : typeText;
    ImportedQuestion question;
    question.place = row.number;
    const QString pictureName = cell(row, columns_.picture);
    if (!pictureName.isEmpty())
        question.picture = picture(pictureName, row.number);
    // A picture placed over an option, the explanation or the shared case
    // stands in that text; any other is the question's, under its stem.
    std::map<int, QString> placed;
    for (const SheetPicture& p : row.pictures) {
        const int index = placedPicture(p, row.number);
        if (index < 0)
            continue;
        const bool inText = p.column == columns_.explanation || p.column == columns_.shared ||
                            std::count(columns_.options.begin(), columns_.options.end(), p.column);
        if (!inText && question.picture < 0)
            question.picture = index;
        else
            placed[inText ? p.column : columns_.stem] +=
                QStringLiteral("<img src=\"%1\">").arg(pictureMark(index));
    }
    const auto text = [&](int column) {
        return column < 0 ? QString() : html(cell(row, column)) + placed[column];
    };
    question.stem = text(columns_.stem);
    std::vector<QString> options;
    int lastFilled = -1;
    for (size_t i = 0; i < columns_.options.size(); ++i)
        if (!text(columns_.options[i]).isEmpty())
            lastFilled = int(i);
    for (int i = 0; i <= lastFilled; ++i) {
        const QString option = text(columns_.options[size_t(i)]);
        if (option.isEmpty()) {
            addProblem(document_, {row.number, QStringLiteral("选项%1是空的，后面的选项却有内容。")
                                                   .arg(QChar(char16_t(u'A' + i)))});
            question.faulty = true;
        }
        options.push_back(option);
    }
    const QString answerText = cell(row, columns_.answer);
    question.answer = answerLetters(answerText);
    question.explanation = text(columns_.explanation);

    if (shared && type != group_type::matchingGroup)
        type = group_type::caseGroup;
    const bool joins = shared && openGroup_ >= 0 && key == openGroupKey_ &&
                       document_.groups[size_t(openGroup_)].section == section;
    if (!joins) {
        ImportedGroup group;
        group.place = row.number;
        group.groupType = type;
        group.section = section;
        if (type == group_type::matchingGroup && !options.empty()) {
            // The shared answer letters are the options of the group's first row.
            QStringList lead;
            for (size_t i = 0; i < options.size(); ++i)
                lead << QString(QChar(char16_t(u'A' + i))) + QStringLiteral("．") + options[i];
            group.sharedText = lead.join(QStringLiteral("<br>"));
            group.sharedLetters = int(options.size());
        } else if (type == group_type::caseGroup) {
            group.sharedText = text(columns_.shared);
            placed.erase(columns_.shared);
        }
        document_.groups.push_back(group);
        openGroup_ = shared ? int(document_.groups.size()) - 1 : -1;
        openGroupKey_ = key;
        if (shared && type == group_type::caseGroup && sharedText.isEmpty()) {
            addProblem(document_,
                       {row.number, QStringLiteral("题组“%1”的第一行缺少共用题干。").arg(key)});
            question.faulty = true;
        }
    }
    // A picture over the case of a row that does not open its group shows
    // with the question instead.
    if (const auto shared = placed.find(columns_.shared); shared != placed.end())
        question.stem += shared->second;
    ImportedGroup& group = document_.groups.back();
    if (group.groupType != group_type::matchingGroup)
        question.options = options;
    group.questions.push_back(question);
    answers_.push_back(
        {!answerText.isEmpty(), row.number, question.answer.isEmpty() ? answerText : QString()});
}

// The picture's index in the document, or -1 with its problem named.
int SheetReader::placedPicture(const SheetPicture& placed, int place) {
    if (!placed.problem.isEmpty()) {
        addProblem(document_, {place, placed.problem});
        return -1;
    }
    if (const auto known = placedPictureOf_.find(placed.source); known != placedPictureOf_.end())
        return known->second;
    document_.pictures.push_back(placed.picture);
    return placedPictureOf_[placed.source] = int(document_.pictures.size()) - 1;
}

void SheetReader::refusePictures(const SheetRow& row) {
    for (const SheetPicture& p : row.pictures)
        addProblem(document_,
                   {row.number, !p.problem.isEmpty()
                                    ? p.problem
                                    : QStringLiteral("图片不在任何试题的行上，不会导入。")});
}

int SheetReader::picture(const QString& name, int place) {
    const QString root = QDir::cleanPath(folder_);
    const QString path = QDir::cleanPath(QDir(root).filePath(name));
    const QString suffix = shownPictureSuffix(path);
    const auto problem = [&](const QString& message) {
        addProblem(document_, {place, message});
        return -1;
    };
    const QString outside =
        QStringLiteral("图片“%1”须放在表格所在的文件夹或其子文件夹中。").arg(name);
    if (folder_.isEmpty() || QDir::isAbsolutePath(name) ||
        !path.startsWith(root + QLatin1Char('/')))
        return problem(outside);
    if (suffix.isEmpty())
        return problem(
            QStringLiteral("图片“%1”不是页面能显示的格式（PNG、JPEG、GIF、BMP、WebP、SVG）。")
                .arg(name));
    // Links are followed before the check, so that the file read is the one
    // checked: a link in the folder may lead anywhere.
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QString realPath = QFileInfo(path).canonicalFilePath();
    if (realPath.isEmpty())
        return problem(QStringLiteral("找不到图片“%1”。").arg(name));
    if (realRoot.isEmpty() || !realPath.startsWith(realRoot + QLatin1Char('/')))
        return problem(outside);
    if (!QFileInfo(realPath).isFile())
        return problem(QStringLiteral("找不到图片“%1”。").arg(name));
    QFile file(realPath);
    if (!file.open(QIODevice::ReadOnly))
        return problem(QStringLiteral("找不到图片“%1”。").arg(name));
    if (file.size() > maxPictureBytes)
        return problem(QStringLiteral("图片“%1”太大。").arg(name));
    document_.pictures.push_back({file.readAll(), suffix});
    return int(document_.pictures.size()) - 1;
}

// "AB12" → column 27 (0-based), row 12.
int columnOf(const QString& reference) {
    int column = 0;
    for (const QChar c : reference) {
        if (c < 'A' || c > 'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        if (column > 16384)
            return -1;
    }
    return column - 1;
}

// Where a drawing places a picture: the cell of its top left corner (0-based;
// -1 when it is placed by position alone) and its relationship.
struct Placement {
    int row = -1;
    int column = -1;
    QString relationship;
};

std::vector<Placement> placements(const QByteArray& drawing, bool* damaged) {
    std::vector<Placement> found;
    QXmlStreamReader reader(drawing);
    Placement corner;
    bool inCorner = false;
    const auto number = [&](int limit) {
        bool ok = false;
        const int value = reader.readElementText().trimmed().toInt(&ok);
        return ok && value >= 0 && value < limit ? value : -1;
    };
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringView name = reader.name();
        if (reader.isEndElement() && name == QStringLiteral("from"))
            inCorner = false;
        if (!reader.isStartElement())
            continue;
        if (name == QStringLiteral("twoCellAnchor") || name == QStringLiteral("oneCellAnchor") ||
            name == QStringLiteral("absoluteAnchor")) {
            corner = Placement{};
        } else if (name == QStringLiteral("from")) {
            inCorner = true;
        } else if (inCorner && name == QStringLiteral("row")) {
            corner.row = number(1048576);
        } else if (inCorner && name == QStringLiteral("col")) {
            corner.column = number(16384);
        } else if (name == QStringLiteral("blip")) {
            // A picture only linked to a file outside stays in the list, to
            // be named as one that leaves the package.
            corner.relationship = attribute(reader, u"embed");
            if (!corner.relationship.isEmpty() || !attribute(reader, u"link").isEmpty())
                found.push_back(corner);
        }
    }
    *damaged = reader.hasError();
    return found;
}

// Puts the pictures drawing `drawingPath` places over cells on their rows; a
// picture on a row the sheet leaves empty comes on a row of its own, and one
// placed by position alone on the first row, to be named as a problem.
void placePictures(ZipArchive& zip, const QString& drawingPath, std::vector<SheetRow>& rows) {
    std::map<int, size_t> rowOf; // the first row of each number
    for (size_t i = rows.size(); i-- > 0;)
        rowOf[rows[i].number] = i;
    const auto rowNumbered = [&](int number) -> SheetRow& {
        if (const auto known = rowOf.find(number); known != rowOf.end())
            return rows[known->second];
        rowOf[number] = rows.size();
        rows.push_back({number, {}, {}});
        return rows.back();
    };
    const auto firstRow = [&]() -> SheetRow& {
        return rowNumbered(rows.empty() ? 1 : rows.front().number);
    };
    if (drawingPath.isEmpty() || !zip.contains(drawingPath)) {
        firstRow().pictures.push_back(
            {0, {}, {}, QStringLiteral("工作表的图片部分缺失，其中的图片未导入。")});
        return;
    }
    bool damaged = false;
    const std::vector<Placement> found = placements(zip.read(drawingPath), &damaged);
    const std::map<QString, QString> targets = relationshipsOf(zip, drawingPath);
    std::map<QString, PackagePicture> read; // by package path
    for (const Placement& placement : found) {
        const auto target = targets.find(placement.relationship);
        const QString path = target != targets.end() ? target->second : QString();
        auto known = read.find(path);
        if (known == read.end())
            known = read.emplace(path, packagePicture(zip, path, QStringLiteral("Excel"))).first;
        SheetPicture picture{placement.column, path, known->second.picture, known->second.problem};
        if (placement.row < 0 || placement.column < 0) {
            picture.problem =
                QStringLiteral("有一张图片没有放在单元格上，无法确定属于哪道题，未导入。");
            firstRow().pictures.push_back(picture);
        } else {
            rowNumbered(placement.row + 1).pictures.push_back(picture);
        }
    }
    if (damaged)
        firstRow().pictures.push_back(
            {0, {}, {}, QStringLiteral("工作表的图片部分已损坏，其中的图片未全部导入。")});
}

// The name of the picture a cell formula such as _xlfn.DISPIMG("ID_1F2E",1)
// shows in its cell, or empty for any other formula.
QString cellPictureName(const QString& formula) {
    static const QRegularExpression shown(
        QStringLiteral("^=?\\s*(?:_xlfn\\.)?DISPIMG\\(\\s*\"([^\"]+)\""),
        QRegularExpression::CaseInsensitiveOption);
    return shown.match(formula).captured(1);
}

// The pictures a workbook shows inside its cells, by the name the cells'
// formulas give them, read from its cell-pictures part when first asked for.
// Other programs give a cell's picture as the cell's value: the cell names
// its value's metadata, which leads through the workbook's rich values to
// the picture's relationship; those are read the first time too.
class CellPictures {
public:
    explicit CellPictures(ZipArchive& zip)
        : zip_(zip) {}
    SheetPicture named(int column, const QString& name);
    SheetPicture ofValue(int column, int valueMetadata);

private:
    void readPart();
    void readRichValues();
    SheetPicture at(int column, const QString& path);

    ZipArchive& zip_;
    bool partRead_ = false, richValuesRead_ = false;
    std::map<QString, QString> pathOf_;           // by name
    std::vector<QString> pathOfValue_;            // by value metadata, from 1; empty where none
    std::map<QString, PackagePicture> pictureAt_; // by package path
};

void CellPictures::readPart() {
    partRead_ = true;
    QString part = QStringLiteral("xl/cellimages.xml");
    for (const auto& [id, path] : relationshipsOf(zip_, QStringLiteral("xl/workbook.xml")))
        if (path.endsWith(QStringLiteral("/cellimages.xml"), Qt::CaseInsensitive))
            part = path;
    if (!zip_.contains(part))
        return;
    const std::map<QString, QString> targets = relationshipsOf(zip_, part);
    QXmlStreamReader reader(zip_.read(part));
    QString name;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QStringLiteral("cellImage")) {
            name.clear();
        } else if (reader.name() == QStringLiteral("cNvPr")) {
            name = attribute(reader, u"name");
        } else if (reader.name() == QStringLiteral("blip") && !name.isEmpty()) {
            const auto target = targets.find(attribute(reader, u"embed"));
            pathOf_.emplace(name, target != targets.end() ? target->second : QString());
        }
    }
    refuseDamagedPart(zip_, part, reader);
}

// The texts of the elements named `item` inside each element named `list`
// in part `path` of `zip`, or, with no `item`, the value of each `list`
// element's attribute `item`. Nothing when the part is missing.
std::vector<QStringList> listsOf(ZipArchive& zip, const QString& path, QStringView list,
                                 QStringView item, const char16_t* itemAttribute = nullptr) {
    std::vector<QStringList> lists;
    if (!zip.contains(path))
        return lists;
    QXmlStreamReader reader(zip.read(path));
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == list)
            lists.emplace_back();
        if (lists.empty() || reader.name() != item)
            continue;
        lists.back() << (itemAttribute ? attribute(reader, itemAttribute)
                                       : reader.readElementText().trimmed());
    }
    refuseDamagedPart(zip, path, reader);
    return lists;
}

void CellPictures::readRichValues() {
    richValuesRead_ = true;
    const auto part = [this](const QString& path) {
        return zip_.contains(path) ? zip_.read(path) : QByteArray();
    };
    // Each value metadata names a rich value through the future metadata.
    const QString metadataPath = QStringLiteral("xl/metadata.xml");
    std::vector<int> richValueOfFuture; // by future metadata block
    std::vector<int> futureOfValue;     // by value metadata block, from 0
    {
        QXmlStreamReader reader(part(metadataPath));
        enum { Elsewhere, InRichValues, InValues } section = Elsewhere;
        while (!reader.atEnd()) {
            reader.readNext();
            const QStringView name = reader.name();
            if (reader.isEndElement() && (name == QStringLiteral("futureMetadata") ||
                                          name == QStringLiteral("valueMetadata")))
                section = Elsewhere;
            if (!reader.isStartElement())
                continue;
            if (name == QStringLiteral("futureMetadata"))
                section = attribute(reader, u"name") == QStringLiteral("XLRICHVALUE") ? InRichValues
                                                                                      : Elsewhere;
            else if (name == QStringLiteral("valueMetadata"))
                section = InValues;
            else if (section == InRichValues && name == QStringLiteral("rvb"))
                richValueOfFuture.push_back(attribute(reader, u"i").toInt());
            else if (section == InValues && name == QStringLiteral("bk"))
                futureOfValue.push_back(-1);
            else if (section == InValues && name == QStringLiteral("rc") &&
                     !futureOfValue.empty() && futureOfValue.back() < 0)
                futureOfValue.back() = attribute(reader, u"v").toInt();
        }
        if (zip_.contains(metadataPath))
            refuseDamagedPart(zip_, metadataPath, reader);
    }
    // Each rich value names its relationship by the key its structure gives.
    const std::vector<QStringList> structures =
        listsOf(zip_, QStringLiteral("xl/richData/rdrichvaluestructure.xml"), u"s", u"k", u"n");
    const QString richValuePath = QStringLiteral("xl/richData/rdrichvalue.xml");
    std::vector<int> structureOf;
    {
        QXmlStreamReader reader(part(richValuePath));
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement &&
                reader.name() == QStringLiteral("rv"))
                structureOf.push_back(attribute(reader, u"s").toInt());
        if (zip_.contains(richValuePath))
            refuseDamagedPart(zip_, richValuePath, reader);
    }
    const std::vector<QStringList> richValues = listsOf(zip_, richValuePath, u"rv", u"v");
    const QString relationshipsPart = QStringLiteral("xl/richData/richValueRel.xml");
    const std::vector<QStringList> relationshipIds =
        listsOf(zip_, relationshipsPart, u"richValueRels", u"rel", u"id");
    const std::map<QString, QString> targets = relationshipsOf(zip_, relationshipsPart);
    const auto at = [](const auto& items, qsizetype index) {
        return index >= 0 && index < qsizetype(items.size()) ? &items[size_t(index)] : nullptr;
    };
    pathOfValue_.assign(1, QString());
    for (const int future : futureOfValue) {
        QString path;
        const int* richValue = at(richValueOfFuture, future);
        const QStringList* values = richValue ? at(richValues, *richValue) : nullptr;
        const int* structure = richValue ? at(structureOf, *richValue) : nullptr;
        const QStringList* keys = structure ? at(structures, *structure) : nullptr;
        const qsizetype key =
            keys ? keys->indexOf(QStringLiteral("_rvRel:LocalImageIdentifier")) : -1;
        const QString* relationship = values ? at(*values, key) : nullptr;
        const QStringList* ids =
            relationship && !relationshipIds.empty() ? &relationshipIds.front() : nullptr;
        const QString* id = ids ? at(*ids, relationship->toInt()) : nullptr;
        if (const auto target = id ? targets.find(*id) : targets.end(); target != targets.end())
            path = target->second;
        pathOfValue_.push_back(path);
    }
}

SheetPicture CellPictures::ofValue(int column, int valueMetadata) {
    if (!richValuesRead_)
        readRichValues();
    if (valueMetadata <= 0 || size_t(valueMetadata) >= pathOfValue_.size() ||
        pathOfValue_[size_t(valueMetadata)].isEmpty())
        return {column, {}, {}, QStringLiteral("单元格中的图片无法读取，未导入该图片。")};
    return at(column, pathOfValue_[size_t(valueMetadata)]);
}

SheetPicture CellPictures::named(int column, const QString& name) {
    if (!partRead_)
        readPart();
    const auto known = pathOf_.find(name);
    if (known == pathOf_.end())
        return {column,
                {},
                {},
                QStringLiteral("单元格中的图片“%1”在文件中找不到，未导入该图片。").arg(name)};
    return at(column, known->second);
}

SheetPicture CellPictures::at(int column, const QString& path) {
    auto picture = pictureAt_.find(path);
    if (picture == pictureAt_.end())
        picture =
            pictureAt_.emplace(path, packagePicture(zip_, path, QStringLiteral("WPS 表格"))).first;
    return {column, path, picture->second.picture, picture->second.problem};
}

// The workbook's shared strings, streamed from their part; a damaged part
// refuses the workbook, for every text it holds would be lost.
QStringList sharedStrings(ZipArchive& zip) {
    const QString path = QStringLiteral("xl/sharedStrings.xml");
    QStringList strings;
    if (!zip.contains(path))
        return strings;
    const std::unique_ptr<ZipEntry> part = zip.open(path);
    QXmlStreamReader reader(part.get());
    QString current;
    bool inPhonetic = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == QStringLiteral("si"))
                current.clear();
            else if (reader.name() == QStringLiteral("rPh"))
                inPhonetic = true;
            else if (reader.name() == QStringLiteral("t") && !inPhonetic)
                current += reader.readElementText();
        } else if (reader.isEndElement()) {
            if (reader.name() == QStringLiteral("si"))
                strings << current;
            else if (reader.name() == QStringLiteral("rPh"))
                inPhonetic = false;
        }
    }
    refuseDamagedPart(zip, path, reader, part.get());
    return strings;
}

// "AB" for column 27 (0-based), as a sheet names it.
QString columnName(int column) {
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(char16_t(u'A' + (n - 1) % 26)));
    return name;
}

} // namespace

QStringList sheetHeaders() {
    return {QStringLiteral("题型"),     QStringLiteral("章节"),  QStringLiteral("组号"),
            QStringLiteral("共用题干"), QStringLiteral("题干"),  QStringLiteral("选项A"),
            QStringLiteral("选项B"),    QStringLiteral("选项C"), QStringLiteral("选项D"),
            QStringLiteral("选项E"),    QStringLiteral("答案"),  QStringLiteral("解析"),
            QStringLiteral("图片")};
}

ImportedDocument readSheetRows(const std::vector<SheetRow>& rows, const QString& folder) {
    return SheetReader(folder).read(rows);
}

std::vector<SheetRow> csvRows(const QByteArray& bytes) {
    bool failed = false;
    const QString text = decodeText(bytes, &failed);
    if (failed)
        throw ImportError(
            QStringLiteral("无法识别表格的编码：请以 UTF-8 或 GB18030（ANSI）保存。"));
    const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
    const QString firstLine = text.left(firstLineEnd < 0 ? text.size() : firstLineEnd);
    const QChar separator =
        firstLine.count(QLatin1Char('\t')) > firstLine.count(QLatin1Char(',')) ? '\t' : ',';
    std::vector<SheetRow> rows;
    SheetRow row{1, {}, {}};
    QString field;
    bool quoted = false;
    int line = 1;
    // As in a workbook, rows are kept when they hold something and only as
    // wide as a question sheet goes.
    const auto endField = [&] {
        if (!field.isEmpty() && row.cells.size() >= maxSheetColumns)
            throw ImportError(QStringLiteral("表格第 %1 行第 %2 列有内容，超出了题库表格的范围"
                                             "（最多 %3 列），未读取；请删去多余的内容后再导入。")
                                  .arg(row.number)
                                  .arg(row.cells.size() + 1)
                                  .arg(maxSheetColumns));
        if (row.cells.size() < maxSheetColumns)
            row.cells << field;
        field.clear();
    };
    const auto endRow = [&] {
        if (!row.cells.join(QString()).isEmpty()) {
            if (rows.size() > size_t(maxQuestions))
                refuseTooManyQuestions();
            rows.push_back(row);
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                if (c == '\n')
                    ++line;
                if (c != '\r')
                    field += c;
            }
        } else if (c == '"' && field.isEmpty()) {
            quoted = true;
        } else if (c == separator) {
            endField();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endField();
            endRow();
            row = SheetRow{++line, {}, {}};
            stopIfReadCancelled();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.cells.isEmpty()) {
        endField();
        endRow();
    }
    return rows;
}

std::vector<SheetRow> xlsxRows(const QByteArray& bytes, const QString& shownName) {
    ZipArchive zip(bytes, shownName);
    const QString workbookPath = QStringLiteral("xl/workbook.xml");
    if (!zip.contains(workbookPath))
        throw ImportError(
            QStringLiteral("“%1”不是 Excel 工作簿（缺少 xl/workbook.xml）。").arg(shownName));
    // The first sheet, through the workbook's relationships.
    QString sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    QString sheetName;
    {
        QXmlStreamReader workbook(zip.read(workbookPath));
        QString firstId;
        while (!workbook.atEnd())
            if (workbook.readNext() == QXmlStreamReader::StartElement &&
                workbook.name() == QStringLiteral("sheet") && firstId.isEmpty()) {
                sheetName = attribute(workbook, u"name");
                for (const QXmlStreamAttribute& a : workbook.attributes())
                    if (a.name() == QStringLiteral("id"))
                        firstId = a.value().toString();
            }
        refuseDamagedPart(zip, workbookPath, workbook);
        const std::map<QString, QString> sheets = relationshipsOf(zip, workbookPath);
        if (const auto first = sheets.find(firstId);
            first != sheets.end() && !first->second.isEmpty())
            sheetPath = first->second;
    }
    const QStringList strings = sharedStrings(zip);
    if (!zip.contains(sheetPath))
        throw ImportError(
            QStringLiteral("“%1”中缺少第一张工作表（%2），未读取。").arg(shownName, sheetPath));
    const std::unique_ptr<ZipEntry> sheetPart = zip.open(sheetPath);
    QXmlStreamReader sheet(sheetPart.get());
    std::vector<SheetRow> rows;
    qint64 rowsWithText = 0, chars = 0;
    CellPictures cellPictures(zip);
    QString cellType, drawingId;
    int column = -1;
    bool cellShowsPicture = false; // its text is the formula, not for the question
    // Rows are kept only when they hold something, and only as wide as a
    // question sheet's columns go: a sheet says little in few bytes.
    const auto settleLastRow = [&] {
        if (rows.empty())
            return;
        if (rows.back().cells.isEmpty() && rows.back().pictures.empty())
            rows.pop_back();
        else if (!rows.back().cells.isEmpty() && ++rowsWithText > maxQuestions + 1)
            refuseTooManyQuestions();
    };
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        const QStringView name = sheet.name();
        if (name == QStringLiteral("row")) {
            stopIfReadCancelled();
            settleLastRow();
            const int number = sheet.attributes().value(QStringLiteral("r")).toInt();
            rows.push_back({number > 0 ? number : int(rows.size()) + 1, {}, {}});
        } else if (name == QStringLiteral("c") && !rows.empty()) {
            cellType = sheet.attributes().value(QStringLiteral("t")).toString();
            const QString reference = sheet.attributes().value(QStringLiteral("r")).toString();
            column = reference.isEmpty() ? int(rows.back().cells.size()) : columnOf(reference);
            // A value with metadata is a picture placed in the cell; its own
            // value is only an error for programs that do not show it.
            const QString valueMetadata = attribute(sheet, u"vm");
            cellShowsPicture = !valueMetadata.isEmpty() && column >= 0;
            if (cellShowsPicture)
                rows.back().pictures.push_back(cellPictures.ofValue(column, valueMetadata.toInt()));
        } else if ((name == QStringLiteral("f") || name == QStringLiteral("v")) && !rows.empty() &&
                   column >= 0 && cellShowsPicture) {
            sheet.skipCurrentElement();
        } else if (name == QStringLiteral("f") && !rows.empty() && column >= 0) {
            // Some programs keep the formula as the cell's value too.
            const QString picture = cellPictureName(sheet.readElementText());
            if (!picture.isEmpty()) {
                rows.back().pictures.push_back(cellPictures.named(column, picture));
                cellShowsPicture = true;
            }
        } else if ((name == QStringLiteral("v") || name == QStringLiteral("t")) && !rows.empty() &&
                   column >= 0) {
            QString value = sheet.readElementText(QXmlStreamReader::IncludeChildElements);
            if (const QString picture = cellPictureName(value);
                cellType == QStringLiteral("str") && !picture.isEmpty()) {
                rows.back().pictures.push_back(cellPictures.named(column, picture));
                cellShowsPicture = true;
                continue;
            }
            if (cellType == QStringLiteral("s")) {
                const int index = value.toInt();
                value = index >= 0 && index < strings.size() ? strings[index] : QString();
            }
            if (value.isEmpty())
                continue;
            if (column >= maxSheetColumns)
                throw ImportError(
                    QStringLiteral("“%1”的工作表“%2”在 %3%4 单元格有内容，超出了题库表格的范围"
                                   "（最多 %5 列），未读取；请删去多余的单元格后再导入。")
                        .arg(shownName, sheetName, columnName(column))
                        .arg(rows.back().number)
                        .arg(maxSheetColumns));
            // A shared string costs its length each time a cell shows it.
            chars += value.size();
            if (chars > maxDocumentChars)
                refuseTooMuchText();
            QStringList& cells = rows.back().cells;
            while (cells.size() <= column)
                cells << QString();
            cells[column] += value;
        } else if (name == QStringLiteral("drawing")) {
            drawingId = attribute(sheet, u"id");
        }
    }
    settleLastRow();
    refuseDamagedPart(zip, sheetPath, sheet, sheetPart.get());
    if (!drawingId.isEmpty())
        placePictures(zip, relationshipsOf(zip, sheetPath)[drawingId], rows);
    return rows;
}

} // namespace importer
