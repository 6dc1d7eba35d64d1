#pragma once

class QThreadPool;

namespace store {

// The threads our own reads run on, each with a connection of its own. They
// are kept apart from Qt's global pool: Qt's raster painting splits large
// fills over that pool's threads and waits for them, so a read holding one
// of them held the window's painting up behind it. The pool belongs to the
// application object, whose end waits for its work, so no read outlives the
// database driver; without an application object the global pool serves.
QThreadPool& readPool();

} // namespace store
