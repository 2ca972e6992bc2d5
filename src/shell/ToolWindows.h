#pragma once

#include "shell/ToolEntry.h"

#include <QPointer>
#include <QString>

#include <map>

class QWidget;
class ToolHost;

// The launcher's references to its tool windows: each is made at its button's first press,
// owned by the launcher, and from then on only shown again.
class ToolWindows
{
public:
    ToolWindows(ToolHost &host, QWidget *owner);

    /// Makes the entry's window if it does not exist yet, then shows it and brings it to the
    /// front; nullptr for an entry without a factory.
    QWidget *open(const ToolEntry &entry);
    /// The window of the button `objectName`, nullptr before its first press.
    QWidget *window(const QString &objectName) const;

private:
    ToolHost &m_host;
    QWidget *m_owner;
    std::map<QString, QPointer<QWidget>> m_windows;
};
