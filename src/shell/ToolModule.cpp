#include "shell/ToolModule.h"

#include "common/KorError.h"

#include <QCoreApplication>
#include <QDir>

#include <dlfcn.h>

namespace ToolModule {

namespace {

using Open = QWidget *(*)(ToolHost &host, QWidget *owner);

QString folder()
{
    const QString chosen = qEnvironmentVariable("KORVANIX_TOOL_MODULES");
    if (!chosen.isEmpty())
        return chosen;
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/../" KVX_TOOL_MODULE_INSTALL_DIR);
}

Open entryOf(const QString &name)
{
    const QString path = QDir(folder()).filePath(QStringLiteral("kvx_tool_%1.so").arg(name));
    // Never closed: the window it made lives on, hidden, until the suite ends.
    void *module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (module)
        if (void *entry = ::dlsym(module, "kvx_open_window"))
            return reinterpret_cast<Open>(entry);
    throw KorError(QStringLiteral("ModuleError"), QString::fromLocal8Bit(::dlerror()));
}

} // namespace

ToolEntry::Factory opens(const QString &name)
{
    return [name](ToolHost &host, QWidget *owner) { return entryOf(name)(host, owner); };
}

} // namespace ToolModule
