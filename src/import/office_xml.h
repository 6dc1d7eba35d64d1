#pragma once

#include "import/imported_document.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <map>

// Reading the XML parts of Word documents and workbooks.
namespace importer {

class ZipArchive;
class ZipEntry;

// The value of the current element's attribute `localName`, whatever its
// namespace prefix; empty when it has none.
QString attribute(const QXmlStreamReader& reader, const char16_t* localName);

// Why the reader stopped, in words for the user: what is wrong and where in
// the part (the parser's own messages are for programmers).
QString xmlProblem(const QXmlStreamReader& reader);

// Throws ImportError naming the file and part `part` of `zip` when `reader`
// found the part damaged ("…已损坏（原因）"), or when the part's stream was
// stopped by a limit of the archive (`entry`, when it was streamed).
void refuseDamagedPart(const ZipArchive& zip, const QString& part, const QXmlStreamReader& reader,
                       const ZipEntry* entry = nullptr);

// Where a relationship of part `partPath` leads, as a path inside the package;
// empty when the target leaves the package (climbs above its root, names a
// drive or another scheme) or is empty.
QString packagePath(const QString& partPath, const QString& target);

// The package paths of the internal relationships of part `partPath`, by id,
// read from its relationships part when there is one. A target that leaves
// the package maps to an empty path.
std::map<QString, QString> relationshipsOf(ZipArchive& zip, const QString& partPath);

// The suffix a picture file is stored under ("jpeg" as "jpg"), or empty when
// a page cannot show its format.
QString shownPictureSuffix(const QString& path);

// The picture at package path `path` (as relationshipsOf gives it), or, with
// no data, why it cannot be imported: it leaves the package, is missing, or
// a page cannot show its format. `program` names what to save it again in.
struct PackagePicture {
    ImportedPicture picture;
    QString problem;
};
PackagePicture packagePicture(ZipArchive& zip, const QString& path, const QString& program);

} // namespace importer
