#include "import/office_xml.h"

namespace importer {

QString attribute(const QXmlStreamReader& reader, const char16_t* localName) {
    for (const QXmlStreamAttribute& a : reader.attributes())
        if (a.name() == QStringView(localName))
            return a.value().toString();
    return {};
}

} // namespace importer
