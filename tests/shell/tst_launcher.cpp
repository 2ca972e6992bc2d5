/*
 * Drives the launcher window through its real widgets, found by object name, and checks what the
 * user would see. Most tests first make a ScriptedPrompter, which records messages and password
 * questions and hands out queued answers, and then a launcher() whose marker and settings paths
 * lie in a temporary folder. The launcher finishes its start-up only when the event loop runs, so
 * checks made before the first wait see the state before that. Buttons named to launcher() open a
 * plain counted window in place of the real tool. Qt Test runs the slots in the order they are
 * declared, and the signal test has to stay last.
 */
#include "common/BuiltInImage.h"
#include "common/Deployment.h"
#include "ScriptedPrompter.h"
#include "shell/SingleInstance.h"
#include "shell/ToolTable.h"
#include "shell/Tprincipal.h"

#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <memory>
#include <optional>

// Lets an optional string be a column of test data. The two empty cases differ: no value stands
// for a cancelled dialog, an empty string for one accepted with nothing typed.
Q_DECLARE_METATYPE(std::optional<QString>)

// The launcher window: start-up checks, the tool buttons, their hints and the password guard.
class TestLauncher : public QObject
{
    Q_OBJECT
private:
    // Keeps together what one launcher needs for its lifetime. Members are destroyed in reverse
    // order, so the window goes first, while the counter its factories write to and the folder its
    // paths point into still exist. Keep `window` last.
    struct Launcher
    {
        QTemporaryDir dir;
        int created = 0; // windows made by the test factory
        std::unique_ptr<Tprincipal> window;

        QString marker() const { return dir.filePath(QStringLiteral("korvanix.lock")); }
        // Only paths are made here. Neither settings file is created, so the launcher has to
        // choose between two candidates that do not exist.
        QString first() const { return dir.filePath(QStringLiteral("first.kvo")); }
        QString second() const { return dir.filePath(QStringLiteral("second.kvo")); }
    };

    // The real table, with `testButtons` opening a plain window that holds an edit "contents".
    static std::unique_ptr<Launcher> launcher(const QStringList &testButtons = {})
    {
        // The struct lives on the heap because the factories below keep a pointer into it;
        // returning the unique_ptr moves the owner but not the counter.
        auto result = std::make_unique<Launcher>();
        LauncherOptions options;
        options.markerPath = result->marker();
        options.settings = SettingsChoice(result->first(), result->second());
        // Answers for the desktop, so that the hiding tests do not depend on a tray being present.
        options.trayAvailable = [] { return true; };
        int *created = &result->created;
        // Only the factory of a named entry is replaced. Its caption, hint and any notice stay
        // those of the table, which is what lets notices() test the real mail notice with a plain
        // window behind it.
        for (ToolEntry &entry : options.tools) {
            if (!testButtons.contains(entry.objectName))
                continue;
            // Captures the counter's address by value; capturing the local pointer by reference
            // would leave it dangling once launcher() returns.
            entry.factory = [created](ToolHost &, QWidget *owner) -> QWidget * {
                ++*created;
                // With Qt::Window the widget is a top-level window of its own although the
                // launcher is its parent, and so is deleted with the launcher.
                auto *window = new QWidget(owner, Qt::Window);
                auto *contents = new QLineEdit(window);
                contents->setObjectName(QStringLiteral("contents"));
                return window;
            };
        }
        // The options are moved from here and must not be read afterwards.
        result->window = std::make_unique<Tprincipal>(std::move(options));
        return result;
    }

    // Finds a tool button and turns to the tab page it sits on, since a widget on a hidden page
    // gets no real mouse or focus events. Returns null for an unknown name. It is meant for
    // buttons whose parent is a tab page; the tests look up SpeedButton2 and SpeedButton3
    // directly.
    static QToolButton *button(Tprincipal &window, const QString &name)
    {
        auto *found = window.findChild<QToolButton *>(name);
        if (found)
            window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))
                ->setCurrentWidget(found->parentWidget());
        return found;
    }

    static QString panel(Tprincipal &window)
    {
        return window.findChild<QLabel *>(QStringLiteral("Panel1"))->text();
    }

private slots:
    void initTestCase()
    {
        // Set before the first launcher exists, because only locales made by default after this
        // call take it up.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        // On a real X server the pointer must not rest on a button of the centred launcher.
        QCursor::setPos(0, 0);
    }

    void startUp()
    {
        // Declared before the launcher, here and in the other tests, so that it outlives the
        // window and can still answer while that is being destroyed.
        ScriptedPrompter prompter;
        auto l = launcher();
        Tprincipal &window = *l->window;
        // A thin border around the client area, which the banner and the panels fill; the area
        // is 576 pixels wide, or as wide as the longest hint needs in the desktop's font.
        const int client = window.contentsRect().width();
        QVERIFY(client >= 576);
        QCOMPARE(window.contentsRect(), QRect(1, 1, client, 201));
        // The border takes one pixel on each side: a client area of 576 by 201 gives a window of
        // 578 by 203.
        QCOMPARE(window.size(), QSize(client + 2, 203));
        auto *banner = window.findChild<QLabel *>(QStringLiteral("Image1"));
        QCOMPARE(banner->geometry(), QRect(1, 1, 450, 71));
        // Built in as decoded pixels, the banner still shows exactly the pixels of its PNG (the
        // file's colour space, which no painting applies, is left out).
        const QImage shown = banner->pixmap().toImage();
        const QImage decoded = BuiltInImage::png(QStringLiteral(KVX_BANNER_PNG)).toImage();
        // Format and size are compared first, because equal bytes mean the same picture only when
        // both are laid out alike.
        QCOMPARE(shown.format(), decoded.format());
        QCOMPARE(shown.size(), decoded.size());
        QVERIFY(QByteArrayView(shown.constBits(), shown.sizeInBytes()) ==
                QByteArrayView(decoded.constBits(), decoded.sizeInBytes()));
        const QRect status = window.findChild<QLabel *>(QStringLiteral("Panel1"))->geometry();
        QCOMPARE(status.height(), 18);
        // QRect::bottom() is top + height - 1, so with the client area at 1 and 201 high it is
        // 201, and the 18 pixel panel starts at 184.
        QCOMPARE(status.bottom(), window.contentsRect().bottom());
        QCOMPARE(status.width(), client);
        QVERIFY(window.isVisible());
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->text(),
                 QStringLiteral("Salir"));
        QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->text(),
                 QStringLiteral("Minimizar"));
        auto *protect = window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
        QCOMPARE(protect->text(), QStringLiteral("Con contraseña"));
        QCOMPARE(protect->toolTip(),
                 QStringLiteral("SI marcas esta opción, al minimizar korvanix se protegerá con "
                                "contraseña, para solo poder abrirse de nuevo poniéndola."));
        // The path has this value until the start-up check has run. Nothing above lets the event
        // loop run, so the check is still pending here.
        QCOMPARE(window.settingsPath(), QStringLiteral("noexiste"));
        auto *dndarchivo = window.findChild<QLineEdit *>(QStringLiteral("dndarchivo"));
        QVERIFY(dndarchivo && dndarchivo->isReadOnly() && !dndarchivo->isVisible());

        // Neither file exists: beside the program, here the second candidate.
        QTRY_COMPARE(window.settingsPath(), l->second());
        // A normal start is silent; any message would mean that a check had failed.
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(panel(window), Tprincipal::restingNotice());

        QStringList tabs;
        auto *pages = window.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        for (int i = 0; i < pages->count(); ++i)
            tabs << pages->tabText(i);
        // Compares the order as well as the names, because the tabs must appear as the table lists
        // them.
        QCOMPARE(tabs, ToolTable::tabs());
        QCOMPARE(pages->currentIndex(), 0);
    }

    void secondCopyRefused()
    {
        ScriptedPrompter prompter;
        auto l = launcher();
        // Has to hold the marker before the launcher checks it, and stays in scope to the end of
        // the test so that the marker remains taken.
        SingleInstance running(l->marker());
        QVERIFY(!running.anotherIsRunning());
        // Timer2 has not fired yet: the test holds the marker as the running first copy.
        l->window->Timer2Timer();
        QCOMPARE(prompter.messages, QStringList{QStringLiteral(
                                        "No puedes abrir 2 Korvanix simultáneamente, y ya tienes "
                                        "uno abierto.")});
        // The refused copy stops before it chooses a settings file, so the path keeps its starting
        // value.
        QCOMPARE(l->window->settingsPath(), QStringLiteral("noexiste"));
    }

    void hints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        // One name serves as both the row's label and the button's object name. The texts are read
        // as UTF-8 because of their accents: the "ó" of "desconexión" takes two bytes, which
        // Latin-1 would show as two characters.
        const auto row = [](const char *name, const char *tab, const char *caption,
                            const char *hint) {
            QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(tab)
                                << QString::fromUtf8(caption) << QString::fromUtf8(hint);
        };
        row("SpeedButton1", "Internet", "Parlix", "Chat multiusuario que funciona por IP");
        row("SpeedButton5", "Internet", "Kornline", "Reconecta a internet en caso de desconexión");
        row("SpeedButton4", "Internet", "Postil",
            "Envia y recibe e-mails de forma personalizada (POP3 y SMTP)");
        row("SpeedButton6", "Internet", "KorMSN", "Crea gráficos para el messenger de microsoft");
        row("SpeedButton20", "Internet", "Consupermiso", "Aprende a enviar sms GRATIS");
        row("SpeedButton8", "Oficina", "Numerix",
            "Te permite calcular fechas y otros datos no comunes");
        row("SpeedButton9", "Oficina", "Trasmut", "Conversor de unidades");
        row("SpeedButton10", "Oficina", "Cobrix", "Calcula e imprime facturas");
        row("SpeedButton11", "Sistema", "Horalog",
            "Actívalo y sabrás cuando se apagó el ordenador");
        row("SpeedButton12", "Sistema", "KorREN",
            "Cambia la extensión de archivos masivamente / crea series");
        row("SpeedButton13", "Sistema", "Vigilia",
            "A la hora que lo programes, ejecutará una accción");
        row("SpeedButton14", "Sistema", "KorSys",
            "Permite modificar y ver algunos parámetros de windows");
        row("SpeedButton15", "Sistema", "KOrHAND",
            "Permite manipular ventanas abiertas, y muestra info sobre componentes");
        row("SpeedButton16", "Otros", "Pulsomat",
            "Programa clics de ratón reales sobre la pantalla");
        row("SpeedButton7", "Otros", "KorICONS",
            "Extrae los iconos de cualquier archivo y los guarda");
        row("SpeedButton22", "Otros", "KORplitter",
            "Divide archivos grandes en trozos pequeños o los une denuevo en uno solo.");
        row("SpeedButton21", "Otros", "Depurex",
            "Elimina citas bíblicas de cualquier texto (util para programas que convierten texto "
            "a voz)");
        row("SpeedButton17", "Korvanix", "Historia",
            "Información sobre las novedades de esta versión y las anteriores");
        // Says the option is off, as its message does, instead of promising a download.
        row("SpeedButton18", "Korvanix", "Versión",
            "Opción deshabilitada: la versión más reciente se encuentra en la web del autor");
        row("SpeedButton19", "Korvanix", "Contactar con el autor",
            "Contacta con el autor del programa para enviar tus aportes al mismo o cualquier cosa "
            "referente a Korvanix");
    }

    // The real mouse path, disabled buttons included: enter shows the hint, leave the notice.
    void hints()
    {
        QFETCH(QString, name);
        QFETCH(QString, tab);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        ScriptedPrompter prompter;
        auto l = launcher();
        Tprincipal &window = *l->window;
        // Mouse moves reach a button only once the window is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QToolButton *tool = button(window, name);
        QVERIFY(tool);
        QCOMPARE(tool->parentWidget()->objectName(), tab);
        QCOMPARE(tool->text(), caption);

        auto *banner = window.findChild<QLabel *>(QStringLiteral("Image1"));
        // Starts from a place outside the buttons, so that the next move is a true entry and
        // produces an enter event wherever the pointer was before.
        QTest::mouseMove(banner, QPoint(10, 10));
        QTest::mouseMove(tool, tool->rect().center());
        // The wait is needed because the move reaches the button through the event loop, not
        // during the call.
        QTRY_COMPARE(panel(window), hint);
        QTest::mouseMove(banner, QPoint(10, 10));
        QTRY_COMPARE(panel(window), Tprincipal::restingNotice());

        // A screen reader reads it with the caption; the keyboard shows it as the mouse does.
        QCOMPARE(tool->accessibleDescription(), hint);
        // Focus events go only to the active window, so setFocus() before this would show no hint.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QTabWidget *>()->setCurrentWidget(tool->parentWidget());
        tool->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(panel(window), hint);
        // The box lies outside the tool buttons, so moving the focus there takes it away from the
        // tool without giving another one its hint.
        window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(panel(window), Tprincipal::restingNotice());
    }

    void hintFollowsTheMouse()
    {
        ScriptedPrompter prompter;
        auto l = launcher();
        Tprincipal &window = *l->window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QToolButton *parlix = button(window, QStringLiteral("SpeedButton1"));
        QToolButton *kornline = button(window, QStringLiteral("SpeedButton5"));
        QTest::mouseMove(parlix, parlix->rect().center());
        QTRY_COMPARE(panel(window), QStringLiteral("Chat multiusuario que funciona por IP"));
        // Goes straight from one button to the next, with no stop in between: the notice put back
        // on leaving the first must not overwrite the hint of the second.
        QTest::mouseMove(kornline, kornline->rect().center());
        QTRY_COMPARE(panel(window), QStringLiteral("Reconecta a internet en caso de desconexión"));
        // The top-row controls leave the panel alone.
        QTest::mouseMove(window.findChild<QCheckBox *>(QStringLiteral("CheckBox1")), QPoint(5, 5));
        QTRY_COMPARE(panel(window), Tprincipal::restingNotice());
        QTest::mouseMove(window.findChild<QToolButton *>(QStringLiteral("SpeedButton3")),
                         QPoint(5, 5));
        // The panel shows the notice already, so a QTRY_COMPARE would pass at once, before the
        // move had any effect. The fixed wait gives a wrong change time to appear.
        QTest::qWait(50);
        QCOMPARE(panel(window), Tprincipal::restingNotice());
    }

    void buttonsWithoutAWindowAreDisabled()
    {
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        LauncherOptions options;
        options.markerPath = dir.filePath(QStringLiteral("korvanix.lock"));
        // A table of one entry whose last two fields are left empty, so that the button has
        // neither a window to open nor a notice to show.
        options.tools = {{QStringLiteral("Internet"),
                          QStringLiteral("SpeedButton1"),
                          QStringLiteral("Parlix"),
                          QStringLiteral("hint"),
                          {},
                          {}}};
        Tprincipal window(std::move(options));
        QVERIFY(!window.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->isEnabled());
        // Notices and the shell's own windows work from the start.
        auto l = launcher();
        // No name was given to launcher(), so these buttons are enabled by their own table entries
        // and not by a test factory.
        for (const char *name :
             {"SpeedButton4", "SpeedButton17", "SpeedButton18", "SpeedButton19", "SpeedButton20"})
            QVERIFY2(button(*l->window, QString::fromLatin1(name))->isEnabled(), name);
    }

    void oneWindowPerButton()
    {
        ScriptedPrompter prompter;
        auto l = launcher({QStringLiteral("SpeedButton9")});
        Tprincipal &window = *l->window;
        QToolButton *trasmut = button(window, QStringLiteral("SpeedButton9"));
        // Asking for a window does not create one; it is null until the first press.
        QVERIFY(!window.toolWindow(QStringLiteral("SpeedButton9")));

        trasmut->click();
        QWidget *tool = window.toolWindow(QStringLiteral("SpeedButton9"));
        QVERIFY(tool && tool->isVisible() && tool->isWindow());
        QCOMPARE(tool->parentWidget(), &window);
        // The typed text marks this very window: a new one made by a later press would come up
        // with an empty edit.
        tool->findChild<QLineEdit *>(QStringLiteral("contents"))->setText(QStringLiteral("12,5"));

        // Closing only hides the window. The checks below go on using the same pointer, so a
        // window deleted on close would break them.
        QVERIFY(tool->close());
        QVERIFY(!tool->isVisible());
        // The first press brings the closed window back and the other two find it open already.
        // None may call the factory again, so the counter stays at 1.
        for (int i = 0; i < 3; ++i)
            trasmut->click();
        QCOMPARE(l->created, 1);
        QCOMPARE(window.toolWindow(QStringLiteral("SpeedButton9")), tool);
        QVERIFY(tool->isVisible());
        QCOMPARE(tool->findChild<QLineEdit *>(QStringLiteral("contents"))->text(),
                 QStringLiteral("12,5"));
        QVERIFY(prompter.messages.isEmpty());
    }

    // A tool whose module cannot be loaded says why and opens nothing; once the module is
    // there, the same button opens its window.
    void missingModule()
    {
        ScriptedPrompter prompter;
        auto l = launcher();
        Tprincipal &window = *l->window;
        // The test run has to supply this variable. It is kept so that the second half of the test
        // can load the real module.
        const QByteArray modules = qgetenv("KORVANIX_TOOL_MODULES");
        QVERIFY(!modules.isEmpty());
        QTemporaryDir empty;
        // Changed after the launcher was built, so the test also relies on the folder being looked
        // up at the press and not at start-up.
        qputenv("KORVANIX_TOOL_MODULES", QFile::encodeName(empty.path()));
        button(window, QStringLiteral("SpeedButton10"))->click();
        // Put back before the first check, because a failing check returns from the function at
        // once and would leave the later tests with the empty folder.
        qputenv("KORVANIX_TOOL_MODULES", modules);
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages[0].startsWith(QStringLiteral("Error:\r(ModuleError) ")) &&
                     prompter.messages[0].contains(QStringLiteral("kvx_tool_invoice.so")),
                 qPrintable(prompter.messages[0]));
        QVERIFY(!window.toolWindow(QStringLiteral("SpeedButton10")));

        // The failed attempt must not be remembered: the button stays usable and the module is
        // looked for afresh.
        button(window, QStringLiteral("SpeedButton10"))->click();
        QWidget *tool = window.toolWindow(QStringLiteral("SpeedButton10"));
        QVERIFY(tool && tool->isVisible());
        QCOMPARE(tool->objectName(), QStringLiteral("Tcobrix"));
        // Still the one message from the failed press, so the successful one reported nothing.
        QCOMPARE(prompter.messages.size(), 1);
    }

    void keysPressTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void keysPressTheFocusedButton()
    {
        QFETCH(int, key);
        ScriptedPrompter prompter;
        auto l = launcher({QStringLiteral("SpeedButton9")});
        QToolButton *trasmut = button(*l->window, QStringLiteral("SpeedButton9"));
        // Sends both press and release to the button. A count of exactly 1 shows that the key
        // works and that the pair does not count twice.
        QTest::keyClick(trasmut, Qt::Key(key));
        QCOMPARE(l->created, 1);
    }

    void shellWindowsFromTheTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QString>("caption");
        // The spaces at both ends belong to the title and are compared too.
        QTest::newRow("Historia") << "SpeedButton17"
                                  << "Tnovedades"
                                  << " Novedades ";
        QTest::newRow("Consupermiso")
            << "SpeedButton20"
            << "Tconsupermiso"
            << " Cómo enviar SMS gratis o ganar DINERO solo por leer tu e-mail.";
    }

    void shellWindowsFromTheTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, windowClass);
        QFETCH(QString, caption);
        ScriptedPrompter prompter;
        auto l = launcher();
        // Pressed twice on purpose: the count at the end would be 2 if the second press made
        // another window instead of showing the first.
        button(*l->window, name)->click();
        button(*l->window, name)->click();
        QWidget *tool = l->window->toolWindow(name);
        QVERIFY(tool && tool->isVisible());
        QCOMPARE(tool->objectName(), windowClass);
        QCOMPARE(tool->windowTitle(), caption);
        // The search goes by object name, which these windows set to their class name.
        QCOMPARE(l->window->findChildren<QWidget *>(windowClass).size(), 1);
    }

    void notices()
    {
        ScriptedPrompter prompter;
        auto l = launcher({QStringLiteral("SpeedButton4")});
        Tprincipal &window = *l->window;
        const QString url = Deployment::makerUrl();

        // The mail notice comes first at every press, also when the window exists.
        button(window, QStringLiteral("SpeedButton4"))->click();
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages[0].contains(url));
        QVERIFY(window.toolWindow(QStringLiteral("SpeedButton4"))->isVisible());
        // The window is open by now, so this press shows that the notice does not depend on having
        // to create it.
        button(window, QStringLiteral("SpeedButton4"))->click();
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.messages[1], prompter.messages[0]);
        QCOMPARE(l->created, 1);

        for (const char *name : {"SpeedButton18", "SpeedButton19"}) {
            // Cleared in each round, so that index 0 is the message of this press.
            prompter.messages.clear();
            button(window, QString::fromLatin1(name))->click();
            QCOMPARE(prompter.messages.size(), 1);
            QVERIFY(prompter.messages[0].contains(QStringLiteral("deshabilitada")));
            // The hint says what the message says, not a download that never comes.
            if (qstrcmp(name, "SpeedButton18") == 0)
                QCOMPARE(prompter.messages[0],
                         button(window, QString::fromLatin1(name))->accessibleDescription() +
                             QStringLiteral(": ") + url);
            QVERIFY(prompter.messages[0].contains(url));
            // These two buttons only inform, so no window may be registered for them.
            QVERIFY(!window.toolWindow(QString::fromLatin1(name)));
        }
        auto *address = window.findChild<QLabel *>(QStringLiteral("Label1"));
        QCOMPARE(address->text(), url);
        QCOMPARE(address->parentWidget()->objectName(), QStringLiteral("Korvanix"));
    }

    void protectedRestore_data()
    {
        QTest::addColumn<QList<std::optional<QString>>>("entries");
        QTest::addColumn<QString>("report");
        // Both failures count, the entry with the wrong case and the cancelled dialog, which makes
        // 2; the third entry opens the launcher and the report follows.
        QTest::newRow("wrong case, then cancelled, then right")
            << QList<std::optional<QString>>{QStringLiteral("sEcreto"), std::nullopt,
                                             QStringLiteral("Secreto")}
            << "Ha habido 2 intentos de acceso con contraseña incorrecta";
        // The report comes even when nobody tried a wrong password, with a count of 0.
        QTest::newRow("right at the first try")
            << QList<std::optional<QString>>{QStringLiteral("Secreto")}
            << "Ha habido 0 intentos de acceso con contraseña incorrecta";
    }

    void protectedRestore()
    {
        QFETCH(QList<std::optional<QString>>, entries);
        QFETCH(QString, report);
        ScriptedPrompter prompter;
        auto l = launcher();
        Tprincipal &window = *l->window;
        window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
        // The answer must be queued before the click, which asks for the password before it
        // returns.
        prompter.inputAnswers.enqueue(QStringLiteral("Secreto"));
        window.findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(prompter.inputs.size(), 1);
        QCOMPARE(prompter.inputs[0].caption, QStringLiteral("Escribe una contraseña"));
        QCOMPARE(prompter.inputs[0].prompt,
                 QStringLiteral("Contraseña (atención, diferencia mayúsculas y minúsculas): "));
        QVERIFY(prompter.inputs[0].hidden);

        // Only a left click asks.
        window.trayClick(QSystemTrayIcon::DoubleClick);
        window.trayClick(QSystemTrayIcon::Context);
        // Still the single question from hiding; neither of the other kinds of click added one.
        QCOMPARE(prompter.inputs.size(), 1);

        for (qsizetype i = 0; i < entries.size(); ++i) {
            // Checked before each attempt, so a wrong or cancelled entry that showed the window
            // would be caught in the next round.
            QVERIFY(!window.isVisible());
            prompter.inputAnswers.enqueue(entries[i]);
            window.trayClick(QSystemTrayIcon::Trigger);
            // Refers into the list, so it is valid only until the next question is added; it is
            // fetched anew in each round.
            const ScriptedPrompter::Input &asked = prompter.inputs.last();
            QCOMPARE(asked.caption, QStringLiteral("Programa protegido con contraseña"));
            QCOMPARE(asked.prompt, QStringLiteral("Escriba la contraseña: "));
            QVERIFY(asked.hidden);
            if (i + 1 < entries.size())
                QVERIFY(prompter.messages.isEmpty()); // a wrong entry reveals nothing
        }
        QVERIFY(window.isVisible());
        QCOMPARE(prompter.messages, QStringList{report});

        // Restored means unprotected: the next hide without the box needs no password.
        window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(false);
        // By now there is one question from hiding and one for each entry: 4 in the first row, 2
        // in the second. The number must not grow below.
        const qsizetype asked = prompter.inputs.size();
        window.findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->click();
        QVERIFY(!window.isVisible());
        window.trayClick(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible());
        QCOMPARE(prompter.inputs.size(), asked);
        // Still only the report from the protected restore; an unprotected one shows none.
        QCOMPARE(prompter.messages.size(), 1);
    }

    void unprotectedHide_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<std::optional<QString>>("password");
        // An answer is queued for this row as well, but with the box unticked nobody asks for it.
        QTest::newRow("box unticked") << false << std::optional<QString>();
        QTest::newRow("empty password") << true << std::optional<QString>(QString());
        QTest::newRow("password dialog cancelled") << true << std::optional<QString>();
    }

    void unprotectedHide()
    {
        QFETCH(bool, ticked);
        QFETCH(std::optional<QString>, password);
        ScriptedPrompter prompter;
        auto l = launcher();
        Tprincipal &window = *l->window;
        window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(ticked);
        prompter.inputAnswers.enqueue(password);
        window.findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->click();
        QVERIFY(!window.isVisible());
        // Ticking the box leads to the question, but an empty or cancelled answer sets no
        // password, so the launcher hides unprotected.
        QCOMPARE(prompter.inputs.size(), ticked ? 1 : 0);
        window.trayClick(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible());
        // The count is unchanged from before the click, so the restore asked for nothing.
        QCOMPARE(prompter.inputs.size(), ticked ? 1 : 0);
        QVERIFY(prompter.messages.isEmpty());
    }

    void trayTip_data()
    {
        QTest::addColumn<QString>("hide");
        QTest::newRow("start-up") << "";
        QTest::newRow("Minimizar before the icon is up") << "button";
        QTest::newRow("system minimise after start-up") << "system";
    }

    // The icon added at start-up keeps its tip, however the launcher is hidden.
    void trayTip()
    {
        QFETCH(QString, hide);
        ScriptedPrompter prompter;
        auto l = launcher();
        Tprincipal &window = *l->window;
        // Looks the icon up at each call, because it does not exist until start-up has got that
        // far.
        const auto icon = [&window] {
            return window.findChild<QSystemTrayIcon *>(QStringLiteral("TrayIcon"));
        };
        if (hide == QStringLiteral("button")) {
            // Clicked before the event loop has run, so the launcher is hidden before its icon
            // exists; the icon must still appear, as it is the way back.
            window.findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->click();
            QVERIFY(!window.isVisible());
        }
        QTRY_VERIFY(icon());
        if (hide == QStringLiteral("system")) {
            // Here the order is the other way round: the icon is up first, and the hiding follows
            // once the event loop delivers the change of state.
            window.showMinimized();
            QTRY_VERIFY(!window.isVisible());
        }
        QCOMPARE(icon()->toolTip(),
                 QStringLiteral("Korvanix: clic con el primer botón del ratón para mostrar"));
        // Hiding must use the icon already there and not add a second one.
        QCOMPARE(window.findChildren<QSystemTrayIcon *>().size(), 1);
    }

    void systemMinimiseHidesToTheTray()
    {
        ScriptedPrompter prompter;
        auto l = launcher();
        Tprincipal &window = *l->window;
        window.showMinimized();
        QTRY_VERIFY(!window.isVisible());
        window.trayClick(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible());
        // The window was minimised when it was hidden, so the restore has to clear that state too,
        // or it would come back only as a task bar entry.
        QVERIFY(!window.isMinimized());
        QVERIFY(prompter.inputs.isEmpty());
    }

    void withoutATrayMinimiseGoesToTheTaskBar_data()
    {
        QTest::addColumn<bool>("password");
        QTest::newRow("without password") << false;
        QTest::newRow("with password") << true;
    }

    void withoutATrayMinimiseGoesToTheTaskBar()
    {
        QFETCH(bool, password);
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        LauncherOptions options;
        options.markerPath = dir.filePath(QStringLiteral("korvanix.lock"));
        // Stands for a desktop without a tray. The options are built by hand because launcher()
        // says there is one.
        options.trayAvailable = [] { return false; };
        Tprincipal window(std::move(options));
        window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(password);
        window.findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->click();
        QVERIFY(prompter.inputs.isEmpty());
        // Qt counts a minimised window as visible, so this rules out hiding only; the next check
        // tells minimised from unchanged.
        QVERIFY(window.isVisible());
        // Nothing could bring a hidden launcher back, and in the task bar a password would not
        // protect it: with a password asked for, it says so and stays as it is.
        QCOMPARE(window.isMinimized(), !password);
        QCOMPARE(prompter.messages,
                 password ? QStringList{Tprincipal::noTrayForPasswordMessage()} : QStringList());
    }

    void toolsReachTheShell()
    {
        ScriptedPrompter prompter;
        auto l = launcher();
        Tprincipal &window = *l->window;
        // Waits until start-up is complete before calling the launcher as a tool would.
        QTRY_COMPARE(window.settingsPath(), l->second());
        // Tools know the launcher only through this interface, so the call goes through it as
        // well.
        ToolHost &host = window;
        host.showHelp({QStringLiteral("Ayuda")});
        auto *help = window.findChild<QWidget *>(QStringLiteral("Tinstrucciones"));
        QVERIFY(help && help->isVisible() && help->isWindow());
    }

    void toolWindowsStayWhenTheLauncherHides()
    {
        ScriptedPrompter prompter;
        auto l = launcher({QStringLiteral("SpeedButton9")});
        Tprincipal &window = *l->window;
        button(window, QStringLiteral("SpeedButton9"))->click();
        window.findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->click();
        QVERIFY(!window.isVisible());
        // The tool window is a child of the launcher but a window of its own, and must not vanish
        // with it.
        QVERIFY(window.toolWindow(QStringLiteral("SpeedButton9"))->isVisible());
    }
    void refusedQuitKeepsTheLauncher()
    {
        ScriptedPrompter prompter;
        auto l = launcher();
        Tprincipal &window = *l->window;
        // The icon's state is read later inside a timer, so it has to exist before the loop
        // starts.
        QTRY_VERIFY(window.findChild<QSystemTrayIcon *>(QStringLiteral("TrayIcon")));
        // A tool that refuses the quit (the splitter while it copies) takes the request.
        struct RefuseQuit : QObject
        {
            bool eventFilter(QObject *, QEvent *event) override
            {
                // Returning true swallows the event, so the application never gets to act on the
                // request to quit.
                return event->type() == QEvent::Quit;
            }
        } refuse;
        qApp->installEventFilter(&refuse);
        bool launcherShown = false;
        bool trayShown = false;
        // Run from a timer so that the click happens inside exec(); a request to quit means
        // nothing while no loop is running.
        QTimer::singleShot(
            0, [&] { window.findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->click(); });
        // Takes the state well after the click and then ends the loop with exit(), which sends no
        // quit event and so passes the filter. Had the quit gone through, the loop would have
        // ended before this and both flags would still be false.
        QTimer::singleShot(300, [&] {
            launcherShown = window.isVisible();
            trayShown =
                window.findChild<QSystemTrayIcon *>(QStringLiteral("TrayIcon"))->isVisible();
            QCoreApplication::exit(0);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        qApp->removeEventFilter(&refuse);
        QVERIFY(launcherShown);
        QVERIFY(trayShown);
    }

    // Last: the orderly exit closes every window of the test program.
    void endSignalsCloseLikeSalir_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void endSignalsCloseLikeSalir()
    {
        QFETCH(int, signal);
        ScriptedPrompter prompter;
        auto l = launcher({QStringLiteral("SpeedButton9")});
        Tprincipal &window = *l->window;
        // Opens a tool window first, as it is the one whose closing is checked at the end.
        button(window, QStringLiteral("SpeedButton9"))->click();
        QWidget *tool = window.toolWindow(QStringLiteral("SpeedButton9"));
        QVERIFY(tool->isVisible());
        // The suite's own event loop ends, and the tool window gets its close event on the way,
        // as with Salir: that is where tools save what they remember.
        QTimer::singleShot(0, [signal] { ::raise(signal); });
        // A limit for a signal that has no effect: after ten seconds the loop ends with 1, and the
        // comparison with 0 fails instead of the test hanging.
        QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        // The launcher is still alive and owns the tool window, so the pointer can be read after
        // the loop has ended.
        QVERIFY(!tool->isVisible());
    }
};

// Makes the QApplication that widgets need. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
