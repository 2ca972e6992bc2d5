// Usage: bench_startup [ROUNDS]
// Starts the launcher and the bare program in turn, measures the time from exec to the first
// painted frame of the 576 x 201 window and the resident memory two seconds later, and prints
// the medians with their ratios. The frame counts as shown when the middle pixel of the mapped
// window no longer has the black of the root (Xvfb -br): Qt maps its windows without a
// background, so the root shows through until the first paint.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int Width = 576;
constexpr int Height = 201;
constexpr int TimeoutMs = 20000;
constexpr int IdleMs = 2000;

struct Sample
{
    double startMs;
    double residentMb;
};

template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

std::optional<quint32> pixel(xcb_connection_t *connection, xcb_window_t window, int x, int y)
{
    const auto cookie =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0u);
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(connection, cookie, nullptr),
                                          &std::free);
    if (!reply || xcb_get_image_data_length(reply.get()) < 4)
        return std::nullopt; // not viewable yet
    const uint8_t *data = xcb_get_image_data(reply.get());
    return (quint32(data[2]) << 16 | quint32(data[1]) << 8 | data[0]) & 0xFFFFFF;
}

bool hasLauncherSize(xcb_connection_t *connection, xcb_window_t window)
{
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
        &std::free);
    return geometry && geometry->width == Width && geometry->height == Height;
}

double residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

std::optional<Sample> measure(xcb_connection_t *connection, xcb_window_t root,
                              const QString &program)
{
    QTemporaryDir home; // fresh settings and single-instance marker for every run
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);

    while (auto *stale = xcb_poll_for_event(connection))
        std::free(stale);
    const std::optional<quint32> background = pixel(connection, root, 0, 0);

    QElapsedTimer clock;
    clock.start();
    process.start();
    if (!process.waitForStarted()) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return std::nullopt;
    }
    xcb_window_t window = XCB_WINDOW_NONE;
    std::optional<Sample> sample;
    while (clock.elapsed() < TimeoutMs && !sample) {
        while (auto *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (window == XCB_WINDOW_NONE && hasLauncherSize(connection, map->window))
                    window = map->window;
            }
            std::free(event);
        }
        if (window != XCB_WINDOW_NONE) {
            const auto shown = pixel(connection, window, Width / 2, Height / 2);
            if (shown && shown != background)
                sample = Sample{double(clock.nsecsElapsed()) / 1e6, 0};
        }
        if (!sample)
            QThread::usleep(200);
        if (process.state() != QProcess::Running)
            break;
    }
    if (sample) {
        QThread::msleep(IdleMs);
        sample->residentMb = residentMb(process.processId());
    } else {
        std::fprintf(stderr, "%s showed no frame\n", qPrintable(program));
    }
    process.kill();
    process.waitForFinished();
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X server: set DISPLAY (Xvfb :N -br)\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    std::vector<double> launcherStart, launcherMemory, bareStart, bareMemory;
    for (int round = 0; round < rounds; ++round) {
        // Alternate so that caches warm both alike.
        const auto bare = measure(connection, root, QStringLiteral(BARE_PROGRAM));
        const auto launcher = measure(connection, root, QStringLiteral(KORVANIX_PROGRAM));
        if (!bare || !launcher) {
            xcb_disconnect(connection);
            return 1;
        }
        bareStart.push_back(bare->startMs);
        bareMemory.push_back(bare->residentMb);
        launcherStart.push_back(launcher->startMs);
        launcherMemory.push_back(launcher->residentMb);
    }
    xcb_disconnect(connection);

    const double ls = median(launcherStart), bs = median(bareStart);
    const double lm = median(launcherMemory), bm = median(bareMemory);
    std::printf("rounds: %d (medians)\n", rounds);
    std::printf(
        "start to first frame: korvanix %.1f ms, bare Qt %.1f ms, ratio %.2f (goal <= 1.50)\n", ls,
        bs, ls / bs);
    std::printf("idle resident memory: korvanix %.1f MB, bare Qt %.1f MB, ratio %.2f, "
                "difference %.1f MB (goal <= 25 MB)\n",
                lm, bm, lm / bm, lm - bm);
    return 0;
}
