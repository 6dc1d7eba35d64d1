#pragma once

namespace web {

// The engine keeps its pages out of the accessibility tree on Linux unless
// told otherwise, whatever the desktop says: a screen reader then finds an
// empty document. Once told, the pages follow the application's own
// accessibility, which the desktop turns on. Call before the first view is
// made; a choice the user made in the environment stands.
void exposePagesToScreenReaders();

} // namespace web
