#pragma once

#include <initializer_list>

class QWidget;

// Controls placed at fixed positions that grow where the desktop's font needs more room than
// the design gave their texts, keeping the arrangement.
namespace TextFit {

/// Widens each control of a left-to-right row to what its text needs (never narrower than it
/// is) and moves the controls after it by as much, so the gaps stay. Returns how far the row's
/// right edge moved.
int widenRow(std::initializer_list<QWidget *> row);
/// Makes each control `dx` wider.
void widen(std::initializer_list<QWidget *> controls, int dx);
/// Moves each control `dx` to the right.
void shift(std::initializer_list<QWidget *> controls, int dx);

} // namespace TextFit
