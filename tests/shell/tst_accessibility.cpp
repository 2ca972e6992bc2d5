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
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What a screen reader meets in every window, the launcher and the help window.
class TestAccessibility : public QObject
{
    Q_OBJECT

private:
    static void verifyNoFaults(QWidget &window)
    {
        const QStringList found = ScreenReaderWalk::faults(window);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1String("; "))));
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        WindowRoles::install(); // as the suite's application object does
        // As with a screen reader running: interfaces are made as soon as a control is named.
        QAccessible::setActive(true);
    }

    void toolWindows_data() { addToolWindowRows(); }

    void toolWindows()
    {
        QFETCH(int, entry);
        ScriptedPrompter prompter;
        FakeToolHost host;
        const std::unique_ptr<QWidget> window(ToolTable::entries()[entry].factory(host, nullptr));
        verifyNoFaults(*window);
        if (QTest::currentTestFailed())
            return;
        const QAccessible::Role role = QAccessible::queryAccessibleInterface(window.get())->role();
        QVERIFY(role == QAccessible::Window || role == QAccessible::Dialog);
        // Windows a tool opens of its own (the message viewer) are met the same way.
        for (QWidget *other : QApplication::topLevelWidgets()) {
            if (other != window.get() && other->isVisible() && other->windowType() == Qt::Window) {
                verifyNoFaults(*other);
                if (QTest::currentTestFailed())
                    return;
            }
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
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
