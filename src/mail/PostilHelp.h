#pragma once

#include <QStringList>

// What "AYUDA" puts into the help window.
namespace PostilHelp {
QStringList lines();
} // namespace PostilHelp
