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
/// (".0100").
QStringList pieces(const QString &firstPiece);
/// The joined file's name: the one the checksum file records when it is a plain name, else
/// the set's name.
QString outputName(const QString &firstPiece, const std::optional<CrcFile> &crc);
} // namespace ForeignSet
