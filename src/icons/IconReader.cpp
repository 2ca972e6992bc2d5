#include "icons/IconReader.h"

#include "common/ErrorGuard.h"
#include "common/KorError.h"
#include "icons/IconSource.h"

#include <QElapsedTimer>

namespace {

QImage shrunk(const QImage &picture)
{
    const int side = IconReader::side;
    return picture.size() == QSize(side, side)
               ? picture
               : picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

IconReader::IconReader(QObject *parent) : QObject(parent)
{}

IconReader::~IconReader()
{
    // Joined here, while the object the worker delivers to still stands.
    stop();
}

void IconReader::stop()
{
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
    m_stop = false;
}

void IconReader::start(const QString &path)
{
    stop();
    const int generation = ++m_generation;
    m_reading = true;
    m_worker = std::thread([this, path, generation] { read(path, generation); });
}

template <typename Delivery> void IconReader::deliver(int generation, Delivery delivery)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation, delivery = std::move(delivery)] {
            if (generation == m_generation)
                delivery();
        },
        Qt::QueuedConnection);
}

void IconReader::read(const QString &path, int generation)
{
    const auto done = [this](bool limited) {
        m_reading = false;
        emit finished(limited);
    };
    try {
        const IconSource source = IconSource::open(path);
        const int count = source.count();
        deliver(generation, [this, count] { emit opened(count); });
        // Batches keep the queue short and the list growing a few times a second.
        QList<QImage> pictures;
        std::optional<IconImage> last;
        int lastIndex = -1;
        int first = 0;
        QElapsedTimer sinceBatch;
        sinceBatch.start();
        for (int i = 0; i < count && !m_stop; ++i) {
            std::optional<IconImage> icon = source.image(i);
            pictures.append(icon ? shrunk(icon->picture) : QImage());
            if (icon) {
                last = std::move(icon);
                lastIndex = i;
            }
            if (i + 1 == count || sinceBatch.elapsed() >= 40) {
                deliver(generation, [this, first, pictures, last, lastIndex] {
                    emit iconsRead(first, pictures, last, lastIndex);
                });
                first = i + 1;
                pictures.clear();
                last.reset();
                lastIndex = -1;
                sinceBatch.restart();
            }
        }
        const bool limited = source.limited();
        deliver(generation, [done, limited] { done(limited); });
    } catch (const KorError &error) {
        const QString text = ErrorGuard::text(error);
        deliver(generation, [this, text] {
            m_reading = false;
            emit failed(text);
        });
    }
}
