#pragma once

#include <QString>

// The two places the settings file "korvanix.kvo" may live.
namespace SettingsLocation {
/// The fixed per-user place: $XDG_CONFIG_HOME/korvanix.kvo (default ~/.config/korvanix.kvo).
QString firstCandidate();
/// Beside the running executable.
QString secondCandidate();
/// The folder part of a candidate, without a trailing separator.
QString folderOf(const QString &candidate);
} // namespace SettingsLocation
