#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// uuencoded files inside a plain text ("begin 644 name" ... "end"), as old mail carries them.
namespace Uudecode {

struct File
{
    QString name;
    QByteArray data;
};

/// Takes every complete uuencoded block out of `text` (which keeps the rest) and returns the
/// decoded files in order.
QVector<File> extract(QString &text);

} // namespace Uudecode
