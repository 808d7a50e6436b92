#pragma once

#include <string>

class QWidget;

namespace kivo {

// The program's name, version and purpose, and the libraries it runs on, for Help > About.
std::string AboutText();

// Help > User's Guide: the guide that ships inside the program, in a window of its own beside
// the main window (opened once, raised again on the next call).
void ShowUsersGuide(QWidget* parent);

} // namespace kivo
