#pragma once

#include <QString>

// Opens a web address in the user's browser. When no browser takes it, the address is shown
// in a message so that it can be copied by hand.
namespace WebLink {

void open(const QString &address);

/// The message shown when the address could not be opened.
QString notOpenedMessage(const QString &address);

} // namespace WebLink
