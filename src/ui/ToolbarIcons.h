#pragma once

#include <QColor>
#include <QIcon>

namespace kivo {

// The toolbar icon of a command: the desktop's theme icon where a standard one fits, otherwise
// (and when the theme lacks it) a glyph drawn here in ink, so no button is ever left empty. The
// memory buttons show their number on the colour of the memory's pen. Null for commands
// without a toolbar button.
QIcon ToolbarIcon(int command, const QColor& ink);

} // namespace kivo
