#pragma once

#include "common/ToolHost.h"

// A shell stand-in for tool windows under test: a settings path and a recorded help text.
class FakeToolHost : public ToolHost
{
public:
    explicit FakeToolHost(QString path = QStringLiteral("noexiste")) : path(std::move(path)) {}

    QString settingsPath() const override { return path; }
    void showHelp(const QStringList &lines) override
    {
        help = lines;
        ++helpShown;
    }

    QString path;
    QStringList help;
    int helpShown = 0;
};
