#pragma once

#include <string>

namespace qt_backend {

// Chooses the windowing system before Qt starts, and checks that it answers: Qt itself would abort
// with advice that does not fit. On X11, and on a Wayland desktop that offers X11 too (XWayland),
// the program uses X11, where a window opens at the place it asks for; on Wayland alone it uses
// Wayland, where the desktop places it. Qt's automatic scaling to the screen's density is turned
// off: the class layer scales its forms' controls itself.
// Returns an empty text when a window can be opened, otherwise a sentence that says why not. A
// display that takes the connection and gives no first answer within kDisplayAnswerSeconds cannot
// be opened either (an X server that does not answer ends the program at once, with its sentence
// and exit code 1: xcb cannot be asked to stop waiting).
std::string PrepareDisplay();

constexpr int kDisplayAnswerSeconds = 5;

}  // namespace qt_backend
