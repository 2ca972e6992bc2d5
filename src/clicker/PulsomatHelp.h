#pragma once

#include <QString>

namespace PulsomatHelp {
/// The help text shown beside the controls when the window is widened.
QString text();
} // namespace PulsomatHelp
