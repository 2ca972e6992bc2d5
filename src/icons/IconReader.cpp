/*
 * Reads the icons of a file on a worker and hands them over as signals. start() gives
 * BackgroundJob one function that opens the IconSource, tells the count, decodes icon after icon
 * and sends them in batches. It ends with finished(), or with failed() when a KorError comes up on
 * the way. The source stays inside that function; the delivered functions capture their results by
 * value.
 */
#include "icons/IconReader.h"

#include "common/ErrorGuard.h"
#include "common/KorError.h"
#include "icons/BackgroundJob.h"
#include "icons/IconSource.h"

#include <QElapsedTimer>

namespace {

// Keeps the proportions, so 64 x 32 becomes 32 x 16, and enlarges small pictures: 16 x 16 becomes
// 32 x 32.
QImage shrunk(const QImage &picture)
{
    const int side = IconReader::side;
    return picture.size() == QSize(side, side)
               ? picture
               : picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

IconReader::IconReader(QObject *parent) : QObject(parent), m_job(new BackgroundJob(this))
{}

IconReader::~IconReader()
{
    // The worker ends before the signals it delivers stop existing.
    m_job->stop();
}

bool IconReader::isReading() const
{
    return m_job->isRunning();
}

void IconReader::start(const QString &path)
{
    m_job->start(
        [this, path](const BackgroundJob::Deliver &deliver, const std::atomic<bool> &stop) {
            try {
                const IconSource source = IconSource::open(path);
                const int count = source.count();
                deliver([this, count] { emit opened(count); });
                // Batches keep the queue short and the list growing a few times a second.
                QList<QImage> pictures;
                std::optional<IconImage> last;
                int lastIndex = -1;
                int first = 0;
                QElapsedTimer sinceBatch;
                sinceBatch.start();
                for (int i = 0; i < count && !stop; ++i) {
                    std::optional<IconImage> icon = source.image(i);
                    pictures.append(icon ? shrunk(icon->picture) : QImage());
                    if (icon) {
                        last = std::move(icon);
                        lastIndex = i;
                    }
                    // The last icon sends the batch however little time has passed, or the
                    // remaining pictures would stay behind.
                    if (i + 1 == count || sinceBatch.elapsed() >= 40) {
                        deliver([this, first, pictures, last, lastIndex] {
                            emit iconsRead(first, pictures, last, lastIndex);
                        });
                        // The lambda above holds its own copies, so emptying these does not touch
                        // a batch still on its way.
                        first = i + 1;
                        pictures.clear();
                        last.reset();
                        lastIndex = -1;
                        sinceBatch.restart();
                    }
                }
                // Asked after the loop, because decoding the icons is what uses up the budget.
                const bool limited = source.limited();
                deliver([this, limited] { emit finished(limited); });
            } catch (const KorError &error) {
                const QString text = ErrorGuard::text(error);
                deliver([this, text] { emit failed(text); });
            }
        });
}
