/*
 * Drives the Tcobrix invoice window as a user would, by typing, clicking and closing, and checks
 * the boxes, the messages and the settings file. Each test makes its own Fixture, with a fresh
 * folder, a fake host that supplies the settings path, and a prompter that collects messages
 * instead of a person answering them. The window reads its settings when it is shown, not when it
 * is built, so a test seeds the file between creating the Fixture and calling show. With the
 * remember box ticked, closing writes the settings; reopen then builds a second window on the same
 * file to see what survived.
 */
#include "common/IniFile.h"
#include "common/LocaleText.h"
#include "common/RememberOnExit.h"
#include "FakeToolHost.h"
#include "invoice/Tcobrix.h"
#include "ScreenReaderWalk.h"
#include "ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Tests both seed and read the file under this section, so it has to be the one the window uses.
const QString Section = QStringLiteral("Cobrix");

// A window on a settings file in a fresh folder.
struct Fixture
{
    // Members are built in the order they are declared: dir must come before host, whose path lies
    // inside it, and host before window. Destruction runs the other way, so the window is gone
    // before its folder is removed.
    Fixture() : host(dir.filePath(QStringLiteral("korvanix.kvo"))) {}

    // findChild gives null for an unknown name, and the tests use the result unchecked, so
    // renaming a box in the form means renaming it here too.
    QLineEdit *edit(const QString &name) const { return window->findChild<QLineEdit *>(name); }
    QCheckBox *box() const { return window->findChild<QCheckBox *>(QStringLiteral("recuerdaono")); }
    QComboBox *currency() const { return window->findChild<QComboBox *>(QStringLiteral("moneda")); }
    // The caption must match the button's text exactly. If no button has it, QFAIL records the
    // failure but leaves only this helper; the calling test goes on to its next line.
    void press(const QString &caption) const
    {
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (button->text() == caption)
                return QTest::mouseClick(button, Qt::LeftButton);
        }
        QFAIL(qPrintable(QStringLiteral("no button ") + caption));
    }
    /// A new window, as at the next start of the program.
    void reopen()
    {
        // The new window is built before the old one is destroyed. Destroying a widget sends no
        // close event, so a test that wants its settings saved has to call close() first.
        window = std::make_unique<Tcobrix>(host);
        window->show();
    }
    // Opens the file anew on each call, so it reports what is on disk and not what the window
    // holds. The default text tells a missing key from an empty value.
    QString stored(const QString &key) const
    {
        return IniFile(host.path).readString(Section, key, QStringLiteral("<missing>"));
    }

    QTemporaryDir dir;
    FakeToolHost host;
    // Nothing here hands this to the window, yet the messages the window raises arrive in it.
    // Tests compare the whole list, which also proves that no extra message came.
    ScriptedPrompter prompter;
    std::unique_ptr<Tcobrix> window = std::make_unique<Tcobrix>(host);
};

} // namespace

// Needs real widgets and, for the focus test, an active window. No state passes from one test to
// the next except the default locale.
class TestTcobrix : public QObject
{
    Q_OBJECT

private slots:
    // Amounts are typed and compared with a decimal comma, and the expected date is formatted by
    // LocaleText, so the locale is set once before any window exists.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void initialForm()
    {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Cobrix! 1.1"));
        QCOMPARE(f.window->objectName(), QStringLiteral("Tcobrix"));
        QVERIFY(f.window->isWindow());
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
        f.window->show();
        QCOMPARE(f.edit("fecha")->text(), LocaleText::shortDate(QDate::currentDate()));
        QCOMPARE(f.edit("dats1")->text(), QStringLiteral("Tusdatos"));
        QCOMPARE(f.edit("factura")->text(), QStringLiteral("1"));
        QCOMPARE(f.edit("factura")->maxLength(), 19); // every 64-bit number
        // Spain's general rate when none is remembered.
        QCOMPARE(f.edit("iva")->text(), QStringLiteral("21"));
        QCOMPARE(f.currency()->currentText(), QStringLiteral("Euros"));
        QVERIFY(!f.box()->isChecked());
        // With the box unticked, closing must not even create the file.
        f.window->close();
        QVERIFY(!QFile::exists(f.host.path));
    }

    void screenReaderCaptions_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        QTest::newRow("client") << "d"
                                << "Don/ña ..........";
        QTest::newRow("tax id") << "dni"
                                << "C.I.F o N.I.F ...";
        QTest::newRow("first row") << "cant1"
                                   << "CANT.";
        QTest::newRow("last row, under the heading") << "final9"
                                                     << "IMPORTE, línea 9";
        QTest::newRow("issuer") << "dats2"
                                << "Tus datos, línea 2";
        QTest::newRow("tax beside the rate") << "ivatotal"
                                             << "Importe del IVA";
        QTest::newRow("rate") << "iva"
                              << "IVA        %";
        QTest::newRow("total") << "total"
                               << "TOTAL";
        QTest::newRow("date, colon dropped") << "fecha"
                                             << "Fecha";
        QTest::newRow("number") << "factura"
                                << "FACTURA Nº";
    }

    // The window is never shown here: the accessible names have to be in place once it is
    // constructed.
    void screenReaderCaptions()
    {
        QFETCH(QString, box);
        QFETCH(QString, caption);
        Fixture f;
        QCOMPARE(f.edit(box)->accessibleName(), caption);
    }

    // As a screen reader and a keyboard user meet the form: names a person would say, every box
    // reachable with Tab, the currency's edit box named too.
    void screenReaderWalk()
    {
        Fixture f;
        const QStringList faults = ScreenReaderWalk::faults(*f.window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        // An editable combo box has an inner line edit that takes the focus, and a screen reader
        // meets that one, so it needs a name of its own.
        QCOMPARE(f.currency()->lineEdit()->accessibleName(), QStringLiteral("Moneda"));
    }

    // The client's and the issuer's tax numbers are checked as they are typed; the reason
    // stands beside the form and on the box, for a screen reader too.
    void taxIds_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        // The letter comes from the number modulo 23: 12345678 leaves 14, which stands for Z.
        QTest::newRow("right DNI") << "dni"
                                   << "12345678Z"
                                   << "";
        QTest::newRow("wrong letter") << "dni"
                                      << "12345678A"
                                      << "C.I.F o N.I.F del cliente: letra de control incorrecta: "
                                         "debería ser Z";
        // Blanks and small letters are ignored. The X counts as 0, and 1234567 modulo 23 is 19,
        // which stands for L.
        QTest::newRow("NIE, small letters, blanks") << "dni"
                                                    << "x 1234567 l"
                                                    << "";
        // The hyphen is ignored. For 1234567 the even places add up to 12 and the doubled odd
        // ones, digit by digit, to 2 + 6 + 1 + 5 = 14; 26 needs 4 more to reach the next ten, and
        // D is the letter for 4.
        QTest::newRow("CIF, wrong digit") << "dni"
                                          << "B-12345670"
                                          << "C.I.F o N.I.F del cliente: carácter de control "
                                             "incorrecto: debería ser 4 o D";
        QTest::newRow("too short") << "dni"
                                   << "1234567Z"
                                   << "C.I.F o N.I.F del cliente: ha de tener 9 caracteres y "
                                      "tiene 8";
        QTest::newRow("empty") << "dni"
                               << ""
                               << "";
        // The issuer's lines are free text, so the number has to be found first: the label before
        // it and the full stop after it are not part of it, and the note quotes what was taken.
        QTest::newRow("issuer, named") << "dats5"
                                       << "N.I.F.: 12345678A."
                                       << "Tus datos, línea 5, 12345678A: letra de control "
                                          "incorrecta: debería ser Z";
        // Eight characters do not have the shape of a tax number; it is the label CIF that makes
        // this one count.
        QTest::newRow("issuer, named and short") << "dats2"
                                                 << "CIF B1234567"
                                                 << "Tus datos, línea 2, B1234567: ha de tener 9 "
                                                    "caracteres y tiene 8";
        // With no label, the shape alone, a letter and eight digits, is enough to have it checked.
        QTest::newRow("issuer, shaped like one") << "dats3"
                                                 << "Ferretería Pérez B12345670"
                                                 << "Tus datos, línea 3, B12345670: carácter de "
                                                    "control incorrecto: debería ser 4 o D";
        // The country prefix ES is left out of the check, and 4 is the right control digit.
        QTest::newRow("issuer, right VAT number") << "dats3"
                                                  << "IVA ESB12345674"
                                                  << "";
        // Nine digits without a letter are not taken for a tax number, and "Nifa" is not the label
        // NIF.
        QTest::newRow("issuer, telephone and street") << "dats4"
                                                      << "Tel. 910000000, calle Nifa 3"
                                                      << "";
    }

    void taxIds()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        Fixture f;
        f.window->show();
        QLabel *shown = f.window->findChild<QLabel *>("avisonif");
        QVERIFY(shown);
        // A wrong number goes in first and is then removed, so the rows with an empty note also
        // prove that an earlier warning, its red text and its description disappear again.
        f.edit(box)->setText("12345678A");
        f.edit(box)->clear();
        f.edit(box)->insert(typed);
        QCOMPARE(shown->text(), note);
        // The box's description leaves out the part that names the box, as a screen reader already
        // says that. For "dni" it starts after the first ": "; for an issuer's line it starts
        // after the second ", ", so "Tus datos, línea 5, 12345678A: letra…" keeps "12345678A:
        // letra…".
        const QString reason = box == QLatin1String("dni") ? note.section(QStringLiteral(": "), 1)
                                                           : note.section(QStringLiteral(", "), 2);
        QCOMPARE(f.edit(box)->accessibleDescription(), note.isEmpty() ? QString() : reason);
        QCOMPARE(f.edit(box)->palette().color(QPalette::Text) == QColor(Qt::red), !note.isEmpty());
        // The check never interrupts typing with a message.
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // A wrong number is marked, never held back: the page prints it as typed.
    void wrongTaxIdStillPrints()
    {
        Fixture f;
        f.window->show();
        f.edit("dni")->setText("12345678A");
        QPrinter printer(QPrinter::HighResolution);
        // Printing to a PDF file lets the test run without a printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(f.dir.filePath("factura.pdf"));
        QVERIFY(f.window->printTo(printer));
        QVERIFY(QFileInfo(f.dir.filePath("factura.pdf")).size() > 0);
        QCOMPARE(f.window->page().taxId, QStringLiteral("12345678A"));
    }

    void calculate()
    {
        Fixture f;
        f.window->show();
        // The lines are 3,45 and 10,01, which make 13,46. The rate is the form's default of 21 %,
        // so the tax is 2,8266, shown as 2,83, and the total 16,29.
        f.edit("cant1")->setText("3");
        f.edit("precio1")->setText("1,15");
        f.edit("cant2")->setText("1");
        f.edit("precio2")->setText("10,01");
        f.edit("precio5")->clear();
        f.press("Calcular");
        QCOMPARE(f.edit("final1")->text(), QStringLiteral("3,45"));
        QCOMPARE(f.edit("final2")->text(), QStringLiteral("10,01"));
        QCOMPARE(f.edit("precio5")->text(), QStringLiteral("0"));
        QCOMPARE(f.edit("final3")->text(), QStringLiteral("0,00"));
        QCOMPARE(f.edit("suma")->text(), QStringLiteral("13,46"));
        QCOMPARE(f.edit("ivatotal")->text(), QStringLiteral("2,83"));
        QCOMPARE(f.edit("total")->text(), QStringLiteral("16,29"));
        QVERIFY(f.prompter.messages.isEmpty());

        // A bad rate: the sum is new, the tax and the total keep their texts.
        f.edit("precio1")->setText("2");
        // The percent sign makes the rate unreadable. The lines are stored before the rate is
        // read, so 3 x 2 gives 6,00 and the sum 16,01, next to the tax and total of the previous
        // calculation.
        f.edit("iva")->setText("16%");
        f.press("Calcular");
        QCOMPARE(f.prompter.messages,
                 QStringList{"Error:\r(ConvertError) '16%' is not a valid floating point value"});
        QCOMPARE(f.edit("final1")->text(), QStringLiteral("6,00"));
        QCOMPARE(f.edit("suma")->text(), QStringLiteral("16,01"));
        QCOMPARE(f.edit("ivatotal")->text(), QStringLiteral("2,83"));
        QCOMPARE(f.edit("total")->text(), QStringLiteral("16,29"));
    }

    void newInvoice()
    {
        Fixture f;
        f.window->show();
        const QString date = f.edit("fecha")->text();
        // One client box, concept or line stands for the rest of its group; row 4 is used so that
        // a reset limited to the first row would fail.
        for (const char *name : {"d", "direccion", "tlf", "poblacion", "dni", "concepto4"})
            f.edit(name)->setText("x");
        for (const char *name : {"cant4", "precio4", "final4", "suma", "ivatotal", "total"})
            f.edit(name)->setText("5");
        f.edit("dats2")->setText("Calle Mayor 1");
        f.edit("iva")->setText("7");
        f.currency()->setCurrentIndex(1);
        f.edit("factura")->setText("41");
        f.press("Nueva Factura");
        for (const char *name : {"d", "direccion", "tlf", "poblacion", "dni", "concepto4"})
            QCOMPARE(f.edit(name)->text(), QString());
        // The amounts go back to "0", the text of an untouched form, and not to the "0,00" that
        // calculating would write.
        for (const char *name : {"cant4", "precio4", "final4", "suma", "ivatotal", "total"})
            QCOMPARE(f.edit(name)->text(), QStringLiteral("0"));
        QCOMPARE(f.edit("factura")->text(), QStringLiteral("42"));
        // What belongs to the issuer and not to one client stays: address line, rate, date and
        // currency.
        QCOMPARE(f.edit("dats2")->text(), QStringLiteral("Calle Mayor 1"));
        QCOMPARE(f.edit("iva")->text(), QStringLiteral("7"));
        QCOMPARE(f.edit("fecha")->text(), date);
        QCOMPARE(f.currency()->currentText(), QStringLiteral("Pesos"));

        // A number that is no number: the form is cleared all the same.
        f.edit("d")->setText("Ana");
        f.edit("factura")->setText("F-7");
        f.press("Nueva Factura");
        QCOMPARE(f.prompter.messages,
                 QStringList{"Error:\r(ConvertError) 'F-7' is not a valid integer value"});
        // The clearing comes before the number is read, so the failure leaves an empty form with
        // the bad number still in its box.
        QCOMPARE(f.edit("d")->text(), QString());
        QCOMPARE(f.edit("factura")->text(), QStringLiteral("F-7"));
    }

    void rememberedRoundTrip()
    {
        Fixture f;
        f.window->show();
        // A real click is used here, as ticking also has to bring up the explanation.
        QTest::mouseClick(f.box(), Qt::LeftButton);
        QVERIFY(f.box()->isChecked());
        QCOMPARE(f.prompter.messages, QStringList{RememberOnExit::explanation()});
        QVERIFY2(!QFile::exists(f.host.path), "ticking the box writes nothing yet");

        for (int i = 1; i <= 5; ++i)
            f.edit(QStringLiteral("dats%1").arg(i))->setText(QStringLiteral("Línea %1 €").arg(i));
        f.edit("factura")->setText("7");
        f.currency()->setCurrentIndex(1);
        f.edit("iva")->setText("10");
        f.window->close();
        QCOMPARE(f.stored("recuerda"), QStringLiteral("1"));
        QCOMPARE(f.stored("iva"), QStringLiteral("10"));
        // The keys differ from the box names: box dats3 is stored as datos3 and factura as numfac.
        QCOMPARE(f.stored("datos3"), QStringLiteral("Línea 3 €"));
        QCOMPARE(f.stored("numfac"), QStringLiteral("7"));
        // The currency is stored by its place in the list, not by its text.
        QCOMPARE(f.stored("moneda"), QStringLiteral("1"));

        f.reopen();
        QVERIFY(f.box()->isChecked());
        QCOMPARE(f.edit("dats5")->text(), QStringLiteral("Línea 5 €"));
        // The number in the box is stored as it stands, 7, and advanced on the next showing, so
        // the user starts with the next free one.
        QCOMPARE(f.edit("factura")->text(), QStringLiteral("8"));
        QCOMPARE(f.currency()->currentText(), QStringLiteral("Pesos"));
        QCOMPARE(f.edit("iva")->text(), QStringLiteral("10"));

        // Every showing advances the number, even without a new invoice.
        f.window->close();
        f.window->show();
        QCOMPARE(f.edit("factura")->text(), QStringLiteral("9"));

        // A typed currency is none of the entries.
        f.currency()->setEditText("Dólares");
        f.window->close();
        // Since only the index is saved, the typed text is lost: after reopening, the currency is
        // empty.
        QCOMPARE(f.stored("moneda"), QStringLiteral("-1"));
        f.reopen();
        QCOMPARE(f.currency()->currentIndex(), -1);
        QCOMPARE(f.currency()->currentText(), QString());
        // A rate that is no number keeps the last one that was.
        f.edit("iva")->setText("diez");
        f.window->close();
        QCOMPARE(f.stored("iva"), QStringLiteral("10"));
    }

    void unsavableTextIsNamedOnce()
    {
        Fixture f;
        f.window->show();
        QTest::mouseClick(f.box(), Qt::LeftButton);
        // Drops the explanation that ticking the box brought up, so that the list below holds only
        // what closing adds.
        f.prompter.messages.clear();
        f.edit("dats2")->setText(QStringLiteral("Calle Ñandú 3 €")); // all in the code page
        f.edit("dats4")->setText(QStringLiteral("Łódź, Polska"));    // Ł and ź are not
        f.edit("factura")->setText(QStringLiteral("99999999999999"));
        f.window->close();
        QCOMPARE(f.stored("datos2"), QStringLiteral("Calle Ñandú 3 €"));
        // Each letter outside the code page becomes a question mark, while the ó is kept. The save
        // still goes through, and the message names only the line that lost letters.
        QCOMPARE(f.stored("datos4"), QStringLiteral("?ód?, Polska"));
        QCOMPARE(f.prompter.messages,
                 QStringList{Tcobrix::unsavableTextMessage({"Tus datos, línea 4"})});
        // Fourteen digits and more are a number like any other.
        f.reopen();
        QCOMPARE(f.edit("factura")->text(), QStringLiteral("100000000000000"));
    }

    void untickingWritesAtOnce()
    {
        Fixture f;
        // The window already exists at this point, but it reads the file only when shown, so these
        // values still reach it: 30 is shown as 31.
        IniFile ini(f.host.path);
        ini.writeBool(Section, "recuerda", true);
        ini.writeString(Section, "datos1", "Ferretería Pérez");
        ini.writeString(Section, "numfac", "30");
        f.window->show();
        QCOMPARE(f.edit("factura")->text(), QStringLiteral("31"));

        QTest::mouseClick(f.box(), Qt::LeftButton);
        QVERIFY(!f.box()->isChecked());
        // Unticking changes only the flag; the remembered texts stay in the file but are no longer
        // loaded.
        QCOMPARE(f.stored("recuerda"), QStringLiteral("0"));
        QCOMPARE(f.stored("datos1"), QStringLiteral("Ferretería Pérez"));
        QVERIFY(f.prompter.messages.isEmpty());

        // Within the run the form keeps what it shows; closing writes nothing more.
        f.window->close();
        f.window->show();
        QCOMPARE(f.edit("dats1")->text(), QStringLiteral("Ferretería Pérez"));
        // The form showed 31, and the file still says 30: with the box unticked, neither closing
        // nor showing again touches it.
        QCOMPARE(f.stored("numfac"), QStringLiteral("30"));

        f.reopen();
        QVERIFY(!f.box()->isChecked());
        // The flag is now off, so a new window starts with its own defaults although datos1 is
        // still stored.
        QCOMPARE(f.edit("dats1")->text(), QStringLiteral("Tusdatos"));
        QCOMPARE(f.edit("factura")->text(), QStringLiteral("1"));
    }

    void storedValues_data()
    {
        QTest::addColumn<QString>("numfac");
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<QString>("factura");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("message");

        QTest::newRow("missing keys") << ""
                                      << ""
                                      << "1" << 0 << "";
        QTest::newRow("pesos") << "99"
                               << "1"
                               << "100" << 1 << "";
        // An index with no entry selects none, giving -1, and raises no message. The number is
        // advanced as usual.
        QTest::newRow("index outside the list") << "3"
                                                << "5"
                                                << "4" << -1 << "";
        QTest::newRow("negative index") << "3"
                                        << "-1"
                                        << "4" << -1 << "";
        // The currency stays at 0 although 1 is stored: the number is read first, and its failure
        // ends the load.
        QTest::newRow("bad numfac")
            << "F7"
            << "1"
            << "1" << 0 << "Error:\r(ConvertError) 'F7' is not a valid integer value";
        // The number was read before the currency failed, so it has already gone from 7 to 8.
        QTest::newRow("bad moneda")
            << "7"
            << "uno"
            << "8" << 0 << "Error:\r(ConvertError) 'uno' is not a valid integer value";
    }

    void storedValues()
    {
        QFETCH(QString, numfac);
        QFETCH(QString, moneda);
        QFETCH(QString, factura);
        QFETCH(int, index);
        QFETCH(QString, message);

        Fixture f;
        IniFile ini(f.host.path);
        ini.writeBool(Section, "recuerda", true);
        // An empty column means that the key is not written at all, which is not the same as a key
        // with an empty value.
        if (!numfac.isEmpty())
            ini.writeString(Section, "numfac", numfac);
        if (!moneda.isEmpty())
            ini.writeString(Section, "moneda", moneda);
        f.window->show();
        QCOMPARE(f.edit("factura")->text(), factura);
        QCOMPARE(f.currency()->currentIndex(), index);
        // With the box remembered but no datos1 stored, the line reads "Tus datos", with a blank,
        // unlike the "Tusdatos" of a form that remembers nothing. It holds for the failing rows
        // too, so the issuer's lines are loaded before the number.
        QCOMPARE(f.edit("dats1")->text(), QStringLiteral("Tus datos"));
        QCOMPARE(f.prompter.messages, message.isEmpty() ? QStringList() : QStringList{message});
        // A failed load skips the date as well.
        QCOMPARE(f.edit("fecha")->text().isEmpty(), !message.isEmpty());
    }

    void refusedWrite()
    {
        Fixture f;
        // The window is already built when the path changes, so this relies on it asking the host
        // for the path later. The folder does not exist, which makes the write fail.
        f.host.path = f.dir.filePath(QStringLiteral("missing-folder/korvanix.kvo"));
        f.window->show();
        QTest::mouseClick(f.box(), Qt::LeftButton);
        f.prompter.messages.clear();
        f.window->close();
        QCOMPARE(f.prompter.messages,
                 QStringList{
                     QStringLiteral("Error:\r(IniError) Unable to write to %1").arg(f.host.path)});
        // A failed save is reported but does not keep the window open.
        QVERIFY(!f.window->isVisible());
    }

    void arrowsMoveFocus()
    {
        Fixture f;
        f.window->show();
        // Keyboard focus belongs to the active window; until this one is active, focusWidget()
        // would not return its boxes.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.edit("dats1")->setFocus();
        QTest::keyClick(f.edit("dats1"), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.edit("dats2"));
        QTest::keyClick(f.edit("dats2"), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), f.edit("dats1"));

        // Down goes on along the row, through its amount, to the next quantity.
        f.edit("precio1")->setFocus();
        QTest::keyClick(f.edit("precio1"), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.edit("final1"));
        QTest::keyClick(f.edit("final1"), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.edit("cant2"));

        // The currency box keeps its entry: the form takes the key first.
        f.currency()->setFocus();
        // The key is sent to the combo box itself, yet the focus must leave it, just as it would
        // leave a plain edit box.
        QTest::keyClick(f.currency(), Qt::Key_Up);
        QCOMPARE(f.currency()->currentIndex(), 0);
        QVERIFY(QApplication::focusWidget() != f.currency());
    }
};

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(TestTcobrix)
#include "tst_Tcobrix.moc"
