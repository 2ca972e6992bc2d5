/*
 * Reads the state from small sysfs text files and changes it by writing one event to the rfkill
 * device.
 */
#include "system/RfkillBluetooth.h"

#include <QDir>
#include <QFile>

#include <linux/rfkill.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives an empty value, which matches no comparison in isOn();
// trimming drops the newline that sysfs puts after the value.
QByteArray attribute(const QDir &radio, const QString &name)
{
    QFile file(radio.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed();
}

} // namespace

RfkillBluetooth::RfkillBluetooth(QString sysfsFolder, QString device)
    : m_sysfsFolder(std::move(sysfsFolder)), m_device(std::move(device))
{}

// One unblocked radio is enough for true, and a folder with no radios gives false. Only the
// software block is read, not a hardware one.
bool RfkillBluetooth::isOn() const
{
    const QDir folder(m_sysfsFolder);
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir radio(folder.filePath(name));
        if (attribute(radio, QStringLiteral("type")) == "bluetooth" &&
            attribute(radio, QStringLiteral("soft")) == "0")
            return true;
    }
    return false;
}

bool RfkillBluetooth::setOn(bool on)
{
    const int fd = ::open(QFile::encodeName(m_device).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct rfkill_event event = {};
    event.type = RFKILL_TYPE_BLUETOOTH;
    event.op = RFKILL_OP_CHANGE_ALL;
    // The field means "blocked", hence the inversion: switching on writes 0.
    event.soft = on ? 0 : 1;
    // The first version of the event is what every kernel accepts.
    ssize_t written;
    do {
        written = ::write(fd, &event, RFKILL_EVENT_SIZE_V1);
    } while (written < 0 && errno == EINTR);
    const bool closed = ::close(fd) == 0;
    return written == static_cast<ssize_t>(RFKILL_EVENT_SIZE_V1) && closed;
}
