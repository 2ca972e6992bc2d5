#pragma once

#include "mail/GMimeHandle.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// GMime's results as Qt values.
namespace GMimeText {

/// Takes over a string GMime allocated.
QString take(char *text);
/// Every address of the list as the header gives it: display name and address.
QStringList addresses(InternetAddressList *list);
/// Invalid for null.
QDateTime dateTime(GDateTime *date);

} // namespace GMimeText
