#pragma once

#include "common/LocalAddress.h"
#include "common/ShutdownHistory.h"

#include <QList>
#include <QString>

#include <optional>

// What "Copiar informe" puts on the clipboard for whoever helps the user with this computer.
namespace SupportReport {
struct Facts
{
    std::optional<quint64> uptimeSeconds;
    QString hostName;
    QList<LocalAddress::Interface> interfaces; // those that are up
    QString distribution;                      // empty when unknown
    QString kernel;                            // empty when unknown
    QString sessionType;                       // empty when unknown
    std::optional<ShutdownCut> lastCut;
};

/// The facts of this computer as it is now.
Facts gather();
/// The readable name of the system described by an os-release file at `path` ("PRETTY_NAME",
/// else "NAME" and "VERSION"); empty when it cannot be read.
QString distribution(const QString &path);
/// The report, one fact per line, in Spanish.
QString text(const Facts &facts);
} // namespace SupportReport
