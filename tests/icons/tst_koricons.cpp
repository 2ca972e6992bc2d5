#include "icons/Tkoricons.h"

#include "FakeToolHost.h"
#include "icons/SizeThumbnails.h"
#include "ScriptedPrompter.h"
#include "TestIcons.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using TestIcons::Group;
using TestIcons::Image;

namespace {

// The 32x32 picture that groups() puts into icon number `seed`. Tests call it again with a row
// number to get the picture a saved file must show, so both uses depend on the same values here.
Image picture(int seed)
{
    return Image{32, 32, 32, false, seed};
}

// Icon i holds a 16x16 image with seed 50 + i and a 32x32 one with seed i. For groups(3) the seeds
// are 50 and 0, 51 and 1, 52 and 2, so a wrong row or a wrong size shows up as a different
// picture.
QList<Group> groups(int count)
{
    QList<Group> list;
    for (int i = 0; i < count; ++i)
        list.append(Group{{Image{16, 16, 8, false, 50 + i}, picture(i)}, {}, quint16(i + 1)});
    return list;
}

} // namespace

class TestKoricons : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeToolHost m_host;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Looks a control up by type and object name. The callers use the result without a check, so
    // an unknown name ends the whole run through qFatal instead of returning null.
    template <typename T> static T *child(QWidget &window, const char *name)
    {
        T *control = window.findChild<T *>(QLatin1String(name));
        if (!control)
            qFatal("no control %s", name);
        return control;
    }

    static QStringList captions(QWidget &window)
    {
        QStringList items;
        auto *list = child<QListWidget>(window, "IconList");
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items;
    }

    // Opens `file` (a cancelled dialog when empty) and waits until its icons are listed.
    static void open(Tkoricons &window, ScriptedPrompter &prompter, const QString &file)
    {
        // The answer has to be in the queue before the click, because the click is what opens the
        // dialog.
        prompter.fileAnswers.enqueue(file);
        child<QPushButton>(window, "SpeedButton1")->click();
        // QTRY_VERIFY handles events while it polls, which is how a worker's results get to reach
        // the window. On failure it returns from this helper only, and the calling test goes on to
        // its own checks.
        QTRY_VERIFY(!window.isListing());
    }

    // Triggers the command and waits for a saving of every icon it started.
    static void trigger(Tkoricons &window, const char *action)
    {
        QAction *command = window.findChild<QAction *>(QLatin1String(action));
        QVERIFY(command);
        command->trigger();
        // Passes at once if the command started no saving, as after a cancelled dialog.
        QTRY_VERIFY(!window.isSaving());
    }

    // Reads only the first image in the file. A file that does not exist or cannot be decoded
    // gives a null image, not an error.
    static QImage saved(const QString &file, const char *format)
    {
        QImageReader reader(file, format);
        return reader.read();
    }

    // The image of that size in an icon file that holds several.
    static QImage savedIcon(const QString &file, QSize size = QSize(32, 32))
    {
        QImageReader reader(file, "ico");
        for (int i = 0; i < reader.imageCount(); ++i) {
            reader.jumpToImage(i);
            const QImage image = reader.read();
            if (image.size() == size)
                return image;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(TestIcons::save(path("uno.exe"), TestIcons::program(groups(1)).bytes));
        QVERIFY(TestIcons::save(path("tres.dll"),
                                TestIcons::program(groups(3), TestIcons::Machine::Pe64).bytes));
        QVERIFY(TestIcons::save(path("texto.txt"), "nada"));
        QList<Group> broken = groups(2);
        // The first icon is left with a single image, so there is no other size to fall back on
        // once this one is damaged. Its seed, 9, is used by neither icon from groups(2), which
        // lets the search below find the right bytes.
        broken[0].images = {Image{32, 32, 24, false, 9}};
        QByteArray bytes = TestIcons::program(broken).bytes;
        // One byte is changed inside the finished program. The icon therefore still exists and
        // gets its row in the list, and only reading its image fails.
        bytes[bytes.indexOf(TestIcons::imageData(broken[0].images.first())) + 14] = 3;
        QVERIFY(TestIcons::save(path("roto.exe"), bytes));
    }

    void initialState()
    {
        Tkoricons window(m_host);
        QCOMPARE(window.windowTitle(), QString("KorICONS 1.2"));
        QCOMPARE(child<QLabel>(window, "lblnIcons")->text(), QString("Iconos encontrados: ¿?"));
        QCOMPARE(child<QLabel>(window, "ande")->text(), QString("Ruta: ¿?"));
        QCOMPARE(child<QProgressBar>(window, "lleva")->value(), 0);
        QCOMPARE(captions(window), QStringList());
        // The window has not been shown, so isVisible() would be false for every control.
        // isVisibleTo() tells whether the panel would appear together with the window.
        QVERIFY(!child<QWidget>(window, "Panel1")->isVisibleTo(&window));
    }

    void opening_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("maximum");
        // One icon expects a maximum of 1, not 0, with the value staying at 0; a QProgressBar
        // whose range is 0 to 0 turns into a busy indicator. Three icons end at 2 of 2.
        QTest::newRow("one icon") << "uno.exe" << QStringList{"0"} << 1;
        QTest::newRow("three icons") << "tres.dll" << QStringList{"0", "1", "2"} << 2;
    }

    void opening()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, items);
        QFETCH(int, maximum);
        ScriptedPrompter prompter;
        Tkoricons window(m_host);
        open(window, prompter, path(file));
        QCOMPARE(prompter.messages, QStringList());
        QCOMPARE(child<QLabel>(window, "ande")->text(), path(file));
        QCOMPARE(child<QLabel>(window, "lblnIcons")->text(),
                 QString("Encontrados %1 Icono(s)").arg(items.size()));
        QCOMPARE(captions(window), items);
        auto *lleva = child<QProgressBar>(window, "lleva");
        QCOMPARE(lleva->maximum(), maximum);
        QCOMPARE(lleva->value(), items.size() - 1);
        auto *list = child<QListWidget>(window, "IconList");
        QCOMPARE(list->iconSize(), QSize(32, 32));
        QVERIFY(!list->item(0)->icon().isNull());
    }

    // A file without icons, or one that cannot be read, leaves the list, the path and what a
    // save writes as they were; a cancelled dialog lists the last file that was listed.
    void failedOpenKeepsTheListedFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("no icons") << "texto.txt"
                                  << "El archivo seleccionado no contiene iconos";
        // No file of this name is ever created, so the failure comes from opening it and not from
        // its contents.
        QTest::newRow("unreadable") << "no-existe"
                                    << "Error:\r(InOutError) File not found";
    }

    void failedOpenKeepsTheListedFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        ScriptedPrompter prompter;
        Tkoricons window(m_host);
        open(window, prompter, path("tres.dll"));
        open(window, prompter, path(file));
        QCOMPARE(prompter.messages, QStringList{message});
        QCOMPARE(captions(window), (QStringList{"0", "1", "2"}));
        QCOMPARE(child<QLabel>(window, "ande")->text(), path("tres.dll"));
        QCOMPARE(child<QLabel>(window, "lblnIcons")->text(), QString("Encontrados 3 Icono(s)"));
        child<QListWidget>(window, "IconList")->setCurrentRow(1);
        prompter.fileAnswers.enqueue(path("elegido.ico"));
        trigger(window, "Guardarikono1");
        QCOMPARE(prompter.messages, QStringList{message});
        QVERIFY(
            TestIcons::samePicture(savedIcon(path("elegido.ico")), TestIcons::picture(picture(1))));
        open(window, prompter, QString()); // cancelled
        QCOMPARE(captions(window), (QStringList{"0", "1", "2"}));
    }

    // A cancelled dialog reads the file again.
    void cancelListsAgain()
    {
        ScriptedPrompter prompter;
        Tkoricons window(m_host);
        open(window, prompter, path("uno.exe"));
        QCOMPARE(captions(window), QStringList{"0"});
        // The file on disk grows from one icon to two between the two listings, so a second row
        // can only come from reading it again.
        QVERIFY(TestIcons::save(path("uno.exe"), TestIcons::program(groups(2)).bytes));
        open(window, prompter, QString()); // cancelled
        QCOMPARE(captions(window), (QStringList{"0", "1"}));
        // Puts back the one-icon program that the other tests share.
        QVERIFY(TestIcons::save(path("uno.exe"), TestIcons::program(groups(1)).bytes));
    }

    // The first icon cannot be read: the message, and the list still shows every icon.
    void brokenFirstIcon()
    {
        ScriptedPrompter prompter;
        Tkoricons window(m_host);
        open(window, prompter, path("roto.exe"));
        QCOMPARE(prompter.messages, QStringList{"ERROR!!!"});
        QCOMPARE(captions(window), (QStringList{"0", "1"}));
        auto *list = child<QListWidget>(window, "IconList");
        list->setCurrentRow(0);
        // The first message came with the listing; selecting the damaged row adds the second.
        QCOMPARE(prompter.messages, (QStringList{"ERROR!!!", "Error"}));

        // The icon shown before is not saved in place of the one that could not be read.
        prompter.fileAnswers.enqueue(path("no-elegido.ico"));
        trigger(window, "Guardarikono1");
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(list->item(0)).center());
        QVERIFY(!QFile::exists(path("no-elegido.ico")));
        // No save dialog is expected for an unreadable icon, so the queued name may still be
        // waiting. It is removed so that no unused answer is left.
        prompter.fileAnswers.clear();
    }

    // The list is read on a worker: the window goes on with its events meanwhile and can be
    // closed and destroyed before the reading ends.
    void listingOnAWorker()
    {
        QList<Group> many;
        // The checks below must catch the window while it is still reading, which takes far more
        // icons than the other files have.
        for (int i = 0; i < 3000; ++i)
            many.append(Group{{Image{48, 48, 32, false, i}}, {}, quint16(i + 1)});
        QVERIFY(TestIcons::save(path("muchos.dll"), TestIcons::program(many).bytes));
        ScriptedPrompter prompter;
        {
            Tkoricons window(m_host);
            window.show();
            prompter.fileAnswers.enqueue(path("muchos.dll"));
            child<QPushButton>(window, "SpeedButton1")->click();
            // Tested straight after the click, before the test handles events again. The disabled
            // button checked next keeps a second listing from starting on top of this one.
            QVERIFY(window.isListing());
            QVERIFY(!child<QPushButton>(window, "SpeedButton1")->isEnabled());
            // Waits for the first rows, so that the window can be closed and destroyed with the
            // rest still to come.
            QTRY_VERIFY(child<QListWidget>(window, "IconList")->count() > 0);
            window.close();
        }
        // A second window on the same file has to list all 3000 icons, and the shared prompter
        // must hold no message from the destroyed one.
        Tkoricons window(m_host);
        open(window, prompter, path("muchos.dll"));
        QCOMPARE(captions(window).size(), 3000);
        QCOMPARE(child<QProgressBar>(window, "lleva")->value(), 2999);
        QVERIFY(child<QPushButton>(window, "SpeedButton1")->isEnabled());
        QCOMPARE(prompter.messages, QStringList());

        // Saving them all runs on a worker too, and a window destroyed meanwhile stops it.
        QDir().mkpath(path("muchos"));
        {
            Tkoricons saving(m_host);
            open(saving, prompter, path("muchos.dll"));
            prompter.fileAnswers.enqueue(path("muchos/m"));
            saving.findChild<QAction *>("GuardarTODOSlosiconosenunacarpeta1")->trigger();
            // The block ends right after this check, so the window is destroyed with the saving
            // under way.
            QVERIFY(saving.isSaving());
        }
        // One file is written for each icon, so a saving that ran to its end would leave 3000
        // files here.
        QVERIFY(QDir(path("muchos")).entryList(QDir::Files).size() < 3000);
    }

    // A double click before any command saves the clicked icon in icon format; the menu commands
    // save as an icon or a bitmap.
    void savingOne()
    {
        ScriptedPrompter prompter;
        Tkoricons window(m_host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        open(window, prompter, path("tres.dll"));
        auto *list = child<QListWidget>(window, "IconList");
        const QPoint second = list->visualItemRect(list->item(1)).center();
        // A name typed without extension gets the filter's.
        prompter.fileAnswers.enqueue(path("doble"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
        // The whole icon, every image of it, and the status line says where and which.
        QCOMPARE(QImageReader(path("doble.ico"), "ico").imageCount(), 2);
        QVERIFY(
            TestIcons::samePicture(savedIcon(path("doble.ico")), TestIcons::picture(picture(1))));
        QVERIFY(TestIcons::samePicture(savedIcon(path("doble.ico"), QSize(16, 16)),
                                       TestIcons::picture(Image{16, 16, 8, false, 51})));
        auto *status = child<QLabel>(window, "estado");
        QCOMPARE(status->text(),
                 "Icono guardado en " + path("doble.ico") + " con sus 2 imágenes: 16×16, 32×32");

        list->setCurrentRow(2);
        prompter.fileAnswers.enqueue(path("tercero.bmp"));
        trigger(window, "GuardarcomoBMP1");
        const QImage bitmap = saved(path("tercero.bmp"), "bmp");
        QCOMPARE(bitmap.size(), QSize(32, 32));
        QVERIFY(!bitmap.hasAlphaChannel());
        QCOMPARE(status->text(), "BMP de 32×32 guardado en " + path("tercero.bmp"));

        // The mode stays until the next command: a double click now saves a bitmap too.
        prompter.fileAnswers.enqueue(path("otro"));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
        QVERIFY(!saved(path("otro.bmp"), "bmp").isNull());

        list->setCurrentRow(0);
        prompter.fileAnswers.enqueue(path("primero.ico"));
        trigger(window, "Guardarikono1");
        QVERIFY(
            TestIcons::samePicture(savedIcon(path("primero.ico")), TestIcons::picture(picture(0))));

        // A cancelled dialog saves nothing.
        trigger(window, "Guardarikono1");
        QCOMPARE(prompter.messages, QStringList());

        // Every size of the icon as a PNG with its alpha.
        list->setCurrentRow(1);
        prompter.fileAnswers.enqueue(path("medidas.png"));
        trigger(window, "GuardarcomoPNG1");
        QVERIFY(TestIcons::samePicture(saved(path("medidas-32x32.png"), "png"),
                                       TestIcons::picture(picture(1))));
        QVERIFY(TestIcons::samePicture(saved(path("medidas-16x16.png"), "png"),
                                       TestIcons::picture(Image{16, 16, 8, false, 51})));
        QCOMPARE(status->text(), "PNG guardados en " + path("medidas") + "-…: 16×16, 32×32");
        QCOMPARE(prompter.messages, QStringList());
    }

    // A folder that cannot be written says so.
    void unwritableFolder()
    {
        // On Linux this folder exists but takes no new files, not even from root, so the save
        // fails whichever user runs the test.
        if (!QFileInfo(QStringLiteral("/sys/kernel")).isDir())
            QSKIP("no /sys/kernel here");
        ScriptedPrompter prompter;
        Tkoricons window(m_host);
        open(window, prompter, path("uno.exe"));
        prompter.fileAnswers.enqueue(QStringLiteral("/sys/kernel/icono"));
        trigger(window, "Guardarikono1");
        // The name was given without an extension and the message shows icono.ico, so the filter's
        // extension is added before the write is tried.
        QCOMPARE(prompter.messages,
                 QStringList{"Error:\r(InOutError) No se ha podido guardar /sys/kernel/icono.ico: "
                             "no hay permiso para escribir en esa carpeta"});
    }

    void savingAll()
    {
        ScriptedPrompter prompter;
        Tkoricons window(m_host);
        open(window, prompter, path("tres.dll"));
        QDir().mkpath(path("todos"));
        const QString prefix = path("todos/ico");
        prompter.fileAnswers.enqueue(prefix);
        trigger(window, "GuardarTODOSlosiconosenunacarpeta1");
        QCOMPARE(child<QLabel>(window, "lblnIcons")->text(), QString("Found 3 icon(s)"));
        QCOMPARE(prompter.messages,
                 (QStringList{"Se van a guardar todos los iconos en la carpeta especificada, el "
                              "proceso puede llevar algun tiempo, por favor, espere.",
                              "Todos los iconos guardados en: " + prefix + "###.ico"}));
        QCOMPARE(child<QLabel>(window, "estado")->text(),
                 "Todos los iconos guardados en: " + prefix + "###.ico");
        QCOMPARE(QDir(path("todos")).entryList(QDir::Files),
                 (QStringList{"ico0.ico", "ico1.ico", "ico2.ico"}));
        for (int i = 0; i < 3; ++i)
            QVERIFY(TestIcons::samePicture(saved(prefix + QString::number(i) + ".ico", "ico"),
                                           TestIcons::picture(picture(i))));

        // Cancelling the dialog stops before anything is written.
        prompter.messages.clear();
        trigger(window, "GuardarTODOSlosiconosenunacarpeta1");
        QCOMPARE(prompter.messages, QStringList());
    }

    // An icon that cannot be read keeps its number, the others are saved and the message says
    // which were left out; with no file opened there is nothing to save.
    void savingAllFails()
    {
        ScriptedPrompter prompter;
        Tkoricons window(m_host);
        trigger(window, "GuardarTODOSlosiconosenunacarpeta1");
        QCOMPARE(child<QLabel>(window, "lblnIcons")->text(), QString("Found 0 icon(s)"));
        QCOMPARE(prompter.messages, QStringList{"El archivo seleccionado no contiene iconos"});

        open(window, prompter, path("roto.exe"));
        // Opening roto.exe reports its damaged first icon; that message is dropped so that only
        // those of the saving are counted.
        prompter.messages.clear();
        QDir().mkpath(path("rotos"));
        prompter.fileAnswers.enqueue(path("rotos/r"));
        trigger(window, "GuardarTODOSlosiconosenunacarpeta1");
        QCOMPARE(prompter.messages.size(), 2);
        // One icon saved, one unreadable, then the numbers of the unreadable ones, here just 0.
        QCOMPARE(prompter.messages.last(), "Guardados 1 iconos en: " + path("rotos/r") +
                                               "###.ico. No se han podido leer 1: 0");
        // The good icon is written as r1 although it is the only file: names follow the row, not
        // the count of files saved.
        QCOMPARE(QDir(path("rotos")).entryList(QDir::Files), QStringList{"r1.ico"});
    }

    // The menu key (and Shift+F10) opens the menu at the selected icon, not at the mouse.
    void menuKeyOpensMenuAtSelectedIcon()
    {
        ScriptedPrompter prompter;
        Tkoricons window(m_host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        open(window, prompter, path("tres.dll"));
        auto *list = child<QListWidget>(window, "IconList");
        list->setCurrentRow(2);
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
        QCoreApplication::sendEvent(list, &menuKey);
        auto *menu = child<QMenu>(window, "PopupMenu1");
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(),
                 list->viewport()->mapToGlobal(list->visualItemRect(list->item(2)).center()));
        QVERIFY(child<QAction>(window, "GuardarcomoBMP1")->isEnabled());
        QCOMPARE(menu->activeAction(), child<QAction>(window, "Guardarikono1"));
        menu->hide();
    }

    // Every image of the selected icon with its size and depth; each gives its own PNG.
    void thumbnailsOfEveryImage()
    {
        ScriptedPrompter prompter;
        Tkoricons window(m_host);
        open(window, prompter, path("tres.dll"));
        auto *sizes = child<SizeThumbnails>(window, "medidas");
        QCOMPARE(sizes->count(), 0);
        QVERIFY(!child<QPushButton>(window, "Copiar1")->isEnabled());
        child<QListWidget>(window, "IconList")->setCurrentRow(1);
        QCOMPARE(sizes->count(), 2);
        QCOMPARE(sizes->item(0)->text(), QString("16×16, 8 bits"));
        QCOMPARE(sizes->item(1)->text(), QString("32×32, 32 bits"));
        QVERIFY(child<QPushButton>(window, "Copiar1")->isEnabled());
        const std::unique_ptr<QMimeData> data(
            sizes->model()->mimeData({sizes->model()->index(1, 0)}));
        QVERIFY(data);
        QVERIFY(TestIcons::samePicture(QImage::fromData(data->data("image/png"), "png"),
                                       TestIcons::picture(picture(1))));
        // A file without icons keeps what was shown, as the dialog does.
        open(window, prompter, path("texto.txt"));
        QCOMPARE(sizes->count(), 2);
    }

    // A file dropped on the window is opened as one chosen in the dialog; anything else is not
    // taken.
    void droppedFileOpens()
    {
        ScriptedPrompter prompter;
        Tkoricons window(m_host);
        QMimeData text;
        text.setText(QStringLiteral("tres.dll"));
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &refused);
        QVERIFY(!refused.isAccepted());

        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(path("tres.dll"))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &file, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &file, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &drop);
        QTRY_VERIFY(!window.isListing());
        QCOMPARE(child<QLabel>(window, "ande")->text(), path("tres.dll"));
        QCOMPARE(captions(window), (QStringList{"0", "1", "2"}));
    }

    // A file changed since its icons were listed: the save writes the icon that is shown,
    // never another file's group under its number.
    void changedFileSavesTheShownImage()
    {
        QVERIFY(QFile::copy(path("tres.dll"), path("cambia.dll")));
        ScriptedPrompter prompter;
        Tkoricons window(m_host);
        open(window, prompter, path("cambia.dll"));
        child<QListWidget>(window, "IconList")->setCurrentRow(1);
        QList<Group> other = groups(3);
        for (Group &group : other)
            group.images = {Image{16, 16, 8, false, 90}, Image{32, 32, 32, false, 91}};
        QVERIFY(TestIcons::save(path("cambia.dll"), TestIcons::program(other).bytes));
        prompter.fileAnswers.enqueue(path("cambiado.ico"));
        trigger(window, "Guardarikono1");
        QCOMPARE(QImageReader(path("cambiado.ico"), "ico").imageCount(), 1);
        QVERIFY(TestIcons::samePicture(savedIcon(path("cambiado.ico")),
                                       TestIcons::picture(picture(1))));
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The .moc file is included because a class
// with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestKoricons)
#include "tst_koricons.moc"
