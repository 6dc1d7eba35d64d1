#pragma once

namespace app {

// Gives check boxes and radio buttons (those of tables included) an outline
// that stands out from the window in the day's palette and the night's: the
// style draws it in a shade of the window itself, barely visible on either.
// Once per application; later calls do nothing.
void outlineCheckableControls();

} // namespace app
