/*
 * Checks the icon window through a real X server: xdotool moves the pointer for drags into and out
 * of it, and a second run of this same executable reads the clipboard. The file tres.dll is made
 * once and read by the tests, while each test gets a fresh prompter and window. Expected pictures
 * are rebuilt from the same Image values that went into the file, so both places must change
 * together. Source, target and window all live in this process, so its event loop has to keep
 * running while xdotool works.
 */
#include "FakeToolHost.h"
#include "icons/SizeThumbnails.h"
#include "icons/Tkoricons.h"
#include "ScriptedPrompter.h"
#include "TestIcons.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>

using TestIcons::Group;
using TestIcons::Image;

namespace {

const char *printClipboard = "--print-clipboard-png";

// Takes what a drag drops on it, as another program would.
class DropTarget : public QWidget
{
public:
    DropTarget() { setAcceptDrops(true); }
    QByteArray png;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // Qt sends a drop event only if the enter event was accepted, so a drag without a PNG
        // leaves the png member empty.
        if (event->mimeData()->hasFormat(QStringLiteral("image/png")))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        png = event->mimeData()->data(QStringLiteral("image/png"));
        event->acceptProposedAction();
    }
};

// Drags a file, as a file manager does, when pressed.
class FileSource : public QWidget
{
public:
    QString file;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file)});
        drag->setMimeData(data);
        // This blocks in its own event loop until the button is let go, so the pointer has to be
        // moved by another process.
        drag->exec(Qt::CopyAction);
    }
};

// Presses at `from`, moves in steps to `to` and lets go there, while this process goes on.
void dragWithThePointer(QProcess &xdotool, QPoint from, QPoint to)
{
    QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()),
                          QString::number(from.y()), QStringLiteral("mousedown"),
                          QStringLiteral("1")};
    for (int step = 1; step <= 8; ++step) {
        // Multiplying before dividing keeps the steps even: from (0,0) to (80,40) the first stop
        // is (10,5) and the eighth is exactly the target.
        const QPoint at = from + (to - from) * step / 8;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
                  << QString::number(at.x()) << QString::number(at.y());
    }
    arguments << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup")
              << QStringLiteral("1");
    // Returns at once. The caller must then wait with the event loop running, or nobody handles
    // the drag.
    xdotool.start(QStringLiteral("xdotool"), arguments);
}

} // namespace

// Dragging and copying the icons' pictures through the real X server and clipboard.
class TestKoriconsX11 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeToolHost m_host;
    ScriptedPrompter *m_prompter = nullptr;
    Tkoricons *m_window = nullptr;

    template <typename T> T *child(const char *name)
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }

    // Selects the second icon of a file of three; its images are 16 x 16 and 32 x 32.
    void openAndSelect()
    {
        // The answer has to be queued before the click that asks for the file.
        m_prompter->fileAnswers.enqueue(m_dir.filePath(QStringLiteral("tres.dll")));
        child<QPushButton>("SpeedButton1")->click();
        // Listing goes on after the click, and the row can only be chosen once it has ended.
        QTRY_VERIFY(!m_window->isListing());
        child<QListWidget>("IconList")->setCurrentRow(1);
        QTRY_COMPARE(child<SizeThumbnails>("medidas")->count(), 2);
    }

private slots:
    void initTestCase()
    {
        QList<Group> groups;
        // The last value differs for each picture. The second icon, i = 1, gets 51 for 16 x 16 and
        // 1 for 32 x 32, which the tests below expect.
        for (int i = 0; i < 3; ++i)
            groups.append(Group{{Image{16, 16, 8, false, 50 + i}, Image{32, 32, 32, false, i}},
                                {},
                                quint16(i + 1)});
        QVERIFY(TestIcons::save(m_dir.filePath(QStringLiteral("tres.dll")),
                                TestIcons::program(groups).bytes));
    }

    void init()
    {
        m_prompter = new ScriptedPrompter;
        m_window = new Tkoricons(m_host);
        // The window ends at x = 640 and the other widgets start at x = 800, so neither covers the
        // other.
        m_window->setGeometry(80, 80, 560, 420);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        // The window goes first, so the prompter is there for as long as the window is.
        delete m_window;
        delete m_prompter;
    }

    void fileDraggedOntoTheWindowOpens()
    {
        FileSource source;
        source.file = m_dir.filePath(QStringLiteral("tres.dll"));
        source.setGeometry(800, 120, 120, 120);
        source.show();
        QVERIFY(QTest::qWaitForWindowExposed(&source));
        QProcess xdotool;
        dragWithThePointer(xdotool, source.geometry().center(), m_window->geometry().center());
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>("ande")->text(), source.file, 10000);
        QTRY_COMPARE(child<QListWidget>("IconList")->count(), 3);
        // Destroying a QProcess that still runs would kill xdotool in the middle of its commands.
        xdotool.waitForFinished();
    }

    void thumbnailDraggedOutGivesItsPng()
    {
        openAndSelect();
        DropTarget target;
        target.setGeometry(800, 120, 160, 160);
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));
        auto *sizes = child<SizeThumbnails>("medidas");
        // Item rectangles are relative to the viewport, while xdotool needs screen positions.
        const QPoint thumbnail =
            sizes->viewport()->mapToGlobal(sizes->visualItemRect(sizes->item(1)).center());
        QProcess xdotool;
        dragWithThePointer(xdotool, thumbnail, target.geometry().center());
        QTRY_VERIFY_WITH_TIMEOUT(!target.png.isEmpty(), 10000);
        xdotool.waitForFinished();
        QVERIFY(TestIcons::samePicture(QImage::fromData(target.png, "png"),
                                       TestIcons::picture(Image{32, 32, 32, false, 1})));
    }

    // Another program reads the PNG of the chosen size from the clipboard.
    void copyPutsThePngOnTheClipboard()
    {
        openAndSelect();
        child<SizeThumbnails>("medidas")->setCurrentRow(0);
        child<QPushButton>("Copiar1")->click();
        QCOMPARE(child<QLabel>("estado")->text(),
                 QStringLiteral("PNG de 16×16 copiado al portapapeles"));
        QProcess reader;
        reader.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(printClipboard)});
        // Under X11 the reader gets the data from this process, so the wait must keep handling
        // events; a blocking wait would leave the request unanswered.
        QTRY_VERIFY_WITH_TIMEOUT(reader.state() == QProcess::NotRunning, 10000);
        // The reader writes hex, so the PNG's bytes pass through standard output as plain text.
        const QByteArray png = QByteArray::fromHex(reader.readAllStandardOutput().trimmed());
        QVERIFY(TestIcons::samePicture(QImage::fromData(png, "png"),
                                       TestIcons::picture(Image{16, 16, 8, false, 51})));
    }
};

int main(int argc, char **argv)
{
    // The reader's role is settled before QTest sees the arguments, since QTest would not know
    // this option.
    if (argc == 2 && qstrcmp(argv[1], printClipboard) == 0) {
        QApplication application(argc, argv);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        const QByteArray png = data ? data->data(QStringLiteral("image/png")) : QByteArray();
        std::fputs(png.toHex().constData(), stdout);
        return png.isEmpty() ? 1 : 0;
    }
    QApplication application(argc, argv);
    TestKoriconsX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_koricons_x11.moc"
