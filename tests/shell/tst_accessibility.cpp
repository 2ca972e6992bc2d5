#include "common/ControlNames.h"
#include "common/WindowRoles.h"
#include "FakeToolHost.h"
#include "ScreenReaderWalk.h"
#include "ScriptedPrompter.h"
#include "shell/Tinstrucciones.h"
#include "shell/ToolTable.h"
#include "shell/Tprincipal.h"
#include "ToolWindowRows.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// A small window with one fault put in by `spoil`: a caption, its box and a second tab page.
struct Sample
{
    QWidget window;
    QLabel *caption = new QLabel(QStringLiteral("Servidor:"), &window);
    QLineEdit *box = named(new QLineEdit(&window), QStringLiteral("LabeledEdit7"));
    QTabWidget *tabs = named(new QTabWidget(&window), QStringLiteral("PageControl1"));
    QLineEdit *second = named(new QLineEdit, QStringLiteral("puerto"));

    Sample()
    {
        window.setObjectName(QStringLiteral("Tsample"));
        window.setWindowTitle(QStringLiteral("Muestra 1.0"));
        caption->setGeometry(10, 10, 80, 20);
        box->setGeometry(94, 10, 120, 20);
        captioned(box, caption);
        tabs->setGeometry(10, 40, 300, 100);
        tabs->addTab(new QWidget, QStringLiteral("Primera"));
        auto *page = new QWidget;
        second->setParent(page);
        spoken(second, QStringLiteral("Puerto del servidor"));
        tabs->addTab(page, QStringLiteral("Segunda"));
    }
};

using Spoil = std::function<void(Sample &)>;

} // namespace

Q_DECLARE_METATYPE(Spoil)

// What a screen reader and a keyboard user meet in every window, the launcher and the help.
class TestAccessibility : public QObject
{
    Q_OBJECT

private:
    static void verifyNoFaults(QWidget &window)
    {
        const QStringList found = ScreenReaderWalk::faults(window);
        QVERIFY2(found.isEmpty(), qPrintable(window.objectName() + QStringLiteral(": ") +
                                             found.join(QLatin1String("; "))));
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        WindowRoles::install(); // as the suite's application object does
        // As with a screen reader running: interfaces are made as soon as a control is named.
        QAccessible::setActive(true);
    }

    // The walk itself: each row spoils a clean window in one way a person would notice.
    void walkHearsWhatAPersonHears_data()
    {
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<QString>("fault");
        QTest::newRow("clean") << Spoil([](Sample &) {}) << QString();
        QTest::newRow("untitled window")
            << Spoil([](Sample &s) { s.window.setWindowTitle(QStringLiteral(" ")); })
            << QStringLiteral("window: no title");
        QTest::newRow("window titled by its class")
            << Spoil([](Sample &s) { s.window.setWindowTitle(QStringLiteral("Tsample")); })
            << QStringLiteral("window: titled by an identifier \"Tsample\"");
        QTest::newRow("input named by its objectName")
            << Spoil([](Sample &s) { spoken(s.second, QStringLiteral("puerto")); })
            << QStringLiteral("puerto: named by an identifier \"puerto\"");
        QTest::newRow("designer's name")
            << Spoil([](Sample &s) { spoken(s.second, QStringLiteral("RichEdit2")); })
            << QStringLiteral("puerto: named by an identifier \"RichEdit2\"");
        QTest::newRow("input without a name")
            << Spoil([](Sample &s) { s.second->setAccessibleName(QString()); })
            << QStringLiteral("puerto: no name");
        QTest::newRow("name is not the caption")
            << Spoil([](Sample &s) { spoken(s.box, QStringLiteral("Host SMTP")); })
            << QStringLiteral("LabeledEdit7: named \"Host SMTP\", the caption beside it is "
                              "\"Servidor\"");
        QTest::newRow("caption only as description") << Spoil([](Sample &s) {
            s.caption->setBuddy(nullptr);
            s.box->setAccessibleName(QString());
            s.box->setAccessibleDescription(QStringLiteral("Servidor"));
        }) << QStringLiteral("LabeledEdit7: named \"\", the caption beside it is \"Servidor\"");
        QTest::newRow("picture without a name") << Spoil([](Sample &s) {
            QPixmap pixmap(8, 8);
            pixmap.fill(Qt::red);
            named(new QLabel(&s.window), QStringLiteral("Image1"))->setPixmap(pixmap);
        }) << QStringLiteral("Image1: picture without a name");
        QTest::newRow("picture named by an identifier") << Spoil([](Sample &s) {
            namedPicture(new QLabel(&s.window), QStringLiteral("pnaelimagen"),
                         QStringLiteral("pnaelimagen"));
        }) << QStringLiteral("pnaelimagen: picture named by an identifier \"pnaelimagen\"");
        QTest::newRow("label with another name")
            << Spoil([](Sample &s) { s.caption->setAccessibleName(QStringLiteral("Label2")); })
            << QStringLiteral("QLabel: label named \"Label2\", its text is \"Servidor:\"");
        QTest::newRow("status bar named") << Spoil([](Sample &s) {
            auto *bar = named(new QStatusBar(&s.window), QStringLiteral("StatusBar1"));
            spoken(bar, QStringLiteral("estado"));
            bar->showMessage(QStringLiteral("Completado"));
        }) << QStringLiteral("StatusBar1: status bar named \"estado\" hides its messages");
        QTest::newRow("progress bar without a name") << Spoil([](Sample &s) {
            named(new QProgressBar(&s.window), QStringLiteral("ProgressBar1"));
        }) << QStringLiteral("ProgressBar1: no name");
        QTest::newRow("pictures in a list") << Spoil([](Sample &s) {
            auto *strip = spoken(named(new QListWidget(&s.window), QStringLiteral("IconList")),
                                 QStringLiteral("Emoticonos"));
            strip->setGeometry(220, 10, 30, 20);
            QPixmap pixmap(8, 8);
            pixmap.fill(Qt::blue);
            new QListWidgetItem(QIcon(pixmap), QStringLiteral(":)"), strip);
            new QListWidgetItem(QIcon(pixmap), QString(), strip);
        }) << QStringLiteral("IconList: 1 item(s) showing a picture without a name (row 1)");
        QTest::newRow("edit box of a combo") << Spoil([](Sample &s) {
            auto *combo = spoken(named(new QComboBox(&s.window), QStringLiteral("moneda")),
                                 QStringLiteral("Moneda"));
            combo->setEditable(true);
            combo->setGeometry(220, 10, 60, 20);
        }) << QStringLiteral("moneda: its edit box has no name");
        QTest::newRow("no tab stop")
            << Spoil([](Sample &s) { s.box->setFocusPolicy(Qt::ClickFocus); })
            << QStringLiteral("LabeledEdit7: Tab never reaches it");
        QTest::newRow("no tab stop on the second page")
            << Spoil([](Sample &s) { s.second->setFocusPolicy(Qt::NoFocus); })
            << QStringLiteral("puerto: Tab never reaches it (page \"Segunda\")");
    }

    void walkHearsWhatAPersonHears()
    {
        QFETCH(Spoil, spoil);
        QFETCH(QString, fault);
        Sample sample;
        spoil(sample);
        const QStringList found = ScreenReaderWalk::faults(sample.window);
        QCOMPARE(found, fault.isEmpty() ? QStringList() : QStringList{fault});
        QCOMPARE(sample.tabs->currentIndex(), 0); // the walk leaves the pages as they were
    }

    void toolWindows_data() { addToolWindowRows(); }

    void toolWindows()
    {
        QFETCH(int, entry);
        ScriptedPrompter prompter;
        FakeToolHost host;
        const auto before = QApplication::topLevelWidgets();
        const std::unique_ptr<QWidget> window(ToolTable::entries()[entry].factory(host, nullptr));
        verifyNoFaults(*window);
        if (QTest::currentTestFailed())
            return;
        const QAccessible::Role role = QAccessible::queryAccessibleInterface(window.get())->role();
        QVERIFY(role == QAccessible::Window || role == QAccessible::Dialog);
        // Windows a tool makes of its own (the message viewer) are met the same way.
        for (QWidget *other : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = other->windowType();
            if (other == window.get() || before.contains(other) ||
                (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool))
                continue;
            verifyNoFaults(*other);
            other->hide();
            if (QTest::currentTestFailed())
                return;
        }
    }

    void launcherAndHelp()
    {
        ScriptedPrompter prompter;
        Tinstrucciones help;
        verifyNoFaults(help);
        QCOMPARE(QAccessible::queryAccessibleInterface(&help)->role(), QAccessible::Window);
        QTemporaryDir dir;
        LauncherOptions options;
        options.markerPath = dir.filePath(QStringLiteral("korvanix.lock"));
        Tprincipal launcher(std::move(options));
        verifyNoFaults(launcher);
        QCOMPARE(QAccessible::queryAccessibleInterface(&launcher)->role(), QAccessible::Window);
    }

    // The shared help window is titled after the tool that filled it.
    void helpTitledByItsTool_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("title");
        QTest::newRow("Parlix") << "SpeedButton1"
                                << "SpeedButton2"
                                << "Ayuda de Parlix";
        QTest::newRow("Postil") << "SpeedButton4"
                                << "SpeedButton3"
                                << "Ayuda de Postil";
        QTest::newRow("Horalog") << "SpeedButton11"
                                 << "SpeedButton1"
                                 << "Ayuda de Horalog";
    }

    void helpTitledByItsTool()
    {
        QFETCH(QString, button);
        QFETCH(QString, help);
        QFETCH(QString, title);
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        LauncherOptions options;
        options.markerPath = dir.filePath(QStringLiteral("korvanix.lock"));
        Tprincipal launcher(std::move(options));
        launcher.findChild<QToolButton *>(button)->click();
        QWidget *tool = launcher.toolWindow(button);
        QVERIFY(tool);
        tool->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tool));
        auto *ayuda = tool->findChild<QAbstractButton *>(help);
        QVERIFY2(ayuda, qPrintable(help));
        ayuda->click();
        auto *window = launcher.findChild<Tinstrucciones *>();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), title);
        verifyNoFaults(*window);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
