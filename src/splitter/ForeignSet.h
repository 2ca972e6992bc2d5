#pragma once

#include "splitter/CrcFile.h"

#include <QString>
#include <QStringList>

#include <optional>

// A set of pieces cut by another program: "name.001", "name.002", … without our index, with
// or without a "name.crc" beside them.
namespace ForeignSet {
/// Whether `path` names a first piece: its name ends in ".001" after at least one character.
bool isFirstPiece(const QString &path);
/// The name of the set: the first piece's name without ".001".
QString setName(const QString &firstPiece);
/// Our own index for the same set, which is used instead when it is there.
QString indexBeside(const QString &firstPiece);
QString crcPath(const QString &firstPiece);
/// The pieces in order, from the first up to the first missing number. Numbers from 100 on
/// are taken in three or more digits (".100") or, where only that exists, as we name them
/// (".0100"). Any entry counts as a piece (a FIFO or a link is refused later as no regular
/// file). When a higher number stands past the first missing one, the set has a gap:
/// `missing` gets the missing piece's name and no piece is given.
QStringList pieces(const QString &firstPiece, QString &missing);
/// Whether `name` may name a file the user gets: one visible name of at most 255 bytes, no
/// hidden name, no path, no control characters, no marks that turn the text, no blanks at its
/// ends.
bool isPlainName(const QString &name);
/// The joined file's name: the one the checksum file records when it is a plain name, else
/// the set's name.
QString outputName(const QString &firstPiece, const std::optional<CrcFile> &crc);
/// What to tell about the name the checksum file gives: that it is used although it differs
/// from the set's, or that it is not used; empty when it is the set's name.
QString nameNote(const QString &firstPiece, const std::optional<CrcFile> &crc,
                 const QString &crcPath);
} // namespace ForeignSet
