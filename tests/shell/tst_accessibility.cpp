#include "common/WindowRoles.h"
#include "FakeToolHost.h"
#include "ScriptedPrompter.h"
#include "shell/Tinstrucciones.h"
#include "shell/ToolTable.h"
#include "shell/Tprincipal.h"
#include "ToolWindowRows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

// Screen readers do not see objectName: every named control that shows no text of its own
// must carry its name as accessibleName, and buttons must have a caption.
class TestAccessibility : public QObject
{
    Q_OBJECT

private:
    static bool showsNoTextOfItsOwn(const QWidget *widget)
    {
        return qobject_cast<const QLineEdit *>(widget) ||
               qobject_cast<const QAbstractSpinBox *>(widget) ||
               qobject_cast<const QAbstractItemView *>(widget) ||
               qobject_cast<const QProgressBar *>(widget) ||
               qobject_cast<const QPlainTextEdit *>(widget) ||
               qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QComboBox *>(widget) ||
               qobject_cast<const QTabBar *>(widget);
    }

    static QStringList unnamedControls(const QWidget &window)
    {
        QStringList missing;
        for (const QWidget *widget : window.findChildren<QWidget *>()) {
            const QString name = widget->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
                continue;
            // Parts of a composite control (a combo box's line edit, a spin box's editor).
            if (widget->parentWidget() &&
                (qobject_cast<QComboBox *>(widget->parentWidget()) ||
                 qobject_cast<QAbstractSpinBox *>(widget->parentWidget())))
                continue;
            if (showsNoTextOfItsOwn(widget) && widget->accessibleName().isEmpty())
                missing << name;
            const auto *button = qobject_cast<const QAbstractButton *>(widget);
            if (button && button->text().isEmpty() && button->accessibleName().isEmpty())
                missing << name;
        }
        return missing;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        WindowRoles::install(); // as the suite's application object does
    }

    void toolWindows_data() { addToolWindowRows(); }

    void toolWindows()
    {
        QFETCH(int, entry);
        ScriptedPrompter prompter;
        FakeToolHost host;
        const std::unique_ptr<QWidget> window(ToolTable::entries()[entry].factory(host, nullptr));
        const QStringList missing = unnamedControls(*window);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String(", "))));
        const QAccessible::Role role = QAccessible::queryAccessibleInterface(window.get())->role();
        QVERIFY(role == QAccessible::Window || role == QAccessible::Dialog);
    }

    void launcherAndHelp()
    {
        ScriptedPrompter prompter;
        Tinstrucciones help;
        QCOMPARE(unnamedControls(help), QStringList());
        QCOMPARE(QAccessible::queryAccessibleInterface(&help)->role(), QAccessible::Window);
        QTemporaryDir dir;
        LauncherOptions options;
        options.markerPath = dir.filePath(QStringLiteral("korvanix.lock"));
        Tprincipal launcher(std::move(options));
        QCOMPARE(QAccessible::queryAccessibleInterface(&launcher)->role(), QAccessible::Window);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
