#pragma once

#include "renamer/BatchRenamer.h"

#include <QList>

class QWidget;

// Shows every new name of a "Nombres limpios" operation before anything moves: each file with
// its new name, or why it keeps its own.
namespace CleanNamesPreview {

/// True when the user chose to rename. `moves` says which of `renames` would move.
bool confirm(QWidget *owner, const QList<BatchRenamer::Rename> &renames, const QList<bool> &moves);

} // namespace CleanNamesPreview
