#pragma once

#include <QString>
#include <QXmlStreamReader>

// Reading the XML parts of Word documents and workbooks.
namespace importer {

// The value of the current element's attribute `localName`, whatever its
// namespace prefix; empty when it has none.
QString attribute(const QXmlStreamReader& reader, const char16_t* localName);

} // namespace importer
