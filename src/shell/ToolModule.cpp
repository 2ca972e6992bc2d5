#include "shell/ToolModule.h"

#include "common/KorError.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace ToolModule {

namespace {

using Open = QWidget *(*)(ToolHost &host, QWidget *owner);

const QString modulePrefix = QStringLiteral("kvx_tool_");
const QString moduleSuffix = QStringLiteral(".so");

QString moduleFile(const QString &name)
{
    return modulePrefix + name + moduleSuffix;
}

// Never closed: the window it made lives on, hidden, until the suite ends.
Open load(const QString &path, QString &failure)
{
    void *module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (module)
        if (void *entry = ::dlsym(module, "kvx_open_window"))
            return reinterpret_cast<Open>(entry);
    failure = QString::fromLocal8Bit(::dlerror());
    return nullptr;
}

Open entryOf(const QString &name)
{
    QString failure;
    if (Open entry = load(QDir(folder()).filePath(moduleFile(name)), failure))
        return entry;
    throw KorError(QStringLiteral("ModuleError"), failure);
}

} // namespace

QString folder()
{
    const QString chosen = qEnvironmentVariable("KORVANIX_TOOL_MODULES");
    if (!chosen.isEmpty())
        return chosen;
    // The program's own file, also before (or without) an application object.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir::cleanPath(QFileInfo(program).absolutePath() +
                           QStringLiteral("/../" KVX_TOOL_MODULE_INSTALL_DIR));
}

std::map<QString, QString> loadAll()
{
    std::map<QString, QString> found;
    const QDir modules(folder());
    for (const QString &file : modules.entryList({moduleFile(QStringLiteral("*"))}, QDir::Files)) {
        QString failure;
        load(modules.filePath(file), failure);
        found[file.mid(modulePrefix.size(),
                       file.size() - modulePrefix.size() - moduleSuffix.size())] = failure;
    }
    return found;
}

ToolEntry::Factory opens(const QString &name)
{
    return [name](ToolHost &host, QWidget *owner) { return entryOf(name)(host, owner); };
}

} // namespace ToolModule
