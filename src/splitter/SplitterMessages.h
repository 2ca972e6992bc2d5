#pragma once

#include <QString>

// The texts the window and the command line both tell the user.
namespace SplitterMessages {
QString indexSaved(const QString &indexPath);
QString missingPiece(const QString &pieceName);
QString checkingIntegrity();
QString someCorrupt();
QString corruptListHeading();
QString allCorrect();
QString overwriteQuestion();
QString cancelled();
QString joined(const QString &target);
QString deleteFailed(const QString &piece);
QString finished();
} // namespace SplitterMessages
