#pragma once

#include <QString>

// An import writes its pictures into a folder of its own before its questions
// commit. While it is under way the folder carries a marker, which goes once
// the questions are in the bank; a folder still marked afterwards belongs to
// an import that was killed, and nothing refers to its pictures.
namespace importer {

// Makes the folder of an import's pictures, marked as unfinished. Throws
// ImportError naming the folder when it cannot be written.
void startPictureFolder(const QString& folderPath);
// Takes the mark away once the import's questions are committed.
void finishPictureFolder(const QString& folderPath);

// Removes the picture folders below `dataFolder` of imports that never
// committed: those still marked (or left empty) when no import can be under
// way, that is when no connection, of this program or another, holds the
// bank. A marked folder the bank's texts refer to (the import committed and
// was killed before taking the mark away) keeps its pictures and loses its
// mark. A bank that cannot be read keeps every folder.
void removeUnfinishedImports(const QString& dataFolder);

} // namespace importer
