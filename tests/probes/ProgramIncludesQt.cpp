// Built only by the test ProgramCannotIncludeQt, which expects it not to compile: code
// outside the platform layer has no Qt include path.
#include "platform/Window.h"

#include <QWidget>

int main() {
    return QWidget().isVisible() ? 1 : 0;
}
