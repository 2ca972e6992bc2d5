#pragma once

#include <QList>
#include <QString>

// The places the drive selector offers: the home folder, the root and every mounted file
// system the user can read.
namespace DriveList {

struct Drive
{
    QString path;
    QString caption;
};

QList<Drive> drives();
/// The drive that holds `folder` (the longest path that contains it); -1 when none does.
qsizetype holding(const QList<Drive> &drives, const QString &folder);

} // namespace DriveList
