/*
 * Fills in an invoice window, prints it to PDF and reads the texts back with pdftotext, so the
 * layout is checked on the finished page. FilledInvoice holds both the input and the texts and
 * places it must give, and comparePage() matches these one to one with what readBack() finds. The
 * same expectations serve the print dialog, the PDF button, several resolutions and a plain
 * QPdfWriter. Tests with long texts use readBack() directly, because rows move there. Expected
 * places are 300-dpi dots from the printable area's corner, while boxes read back are points from
 * the paper's corner.
 */
#include "common/FileChoice.h"
#include "common/FileErrors.h"
#include "FakeToolHost.h"
#include "invoice/AmountInWords.h"
#include "invoice/InvoicePrintout.h"
#include "invoice/Tcobrix.h"
#include "ScriptedPrompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// One text of the page as pdftotext reads it back: words on one line, close together.
struct PrintedText
{
    QString text;
    QRectF box; // points from the page's top-left corner
    int page = 1;
};

// Asks pdftotext for every word with its box and joins neighbouring words into texts again. If the
// tool cannot start, fails or takes over 30 seconds, the list is empty, and comparePage() then
// reports all expected texts as missing.
QList<PrintedText> readBack(const QString &pdf)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                  {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    static const QRegularExpression pageStart(QStringLiteral("<page "));
    // A word's page is the number of page tags before it: with tags at 200 and 5000, a word at
    // 6000 is on page 2.
    QList<qsizetype> pageStarts;
    for (const auto &match : pageStart.globalMatch(html))
        pageStarts << match.capturedStart();
    QList<PrintedText> texts;
    for (const auto &match : word.globalMatch(html)) {
        const int page =
            int(std::count_if(pageStarts.cbegin(), pageStarts.cend(),
                              [&](qsizetype at) { return at < match.capturedStart(); }));
        const QRectF box(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                         QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
        const QString text = match.captured(5)
                                 .replace(QLatin1String("&amp;"), QLatin1String("&"))
                                 .replace(QLatin1String("&lt;"), QLatin1String("<"))
                                 .replace(QLatin1String("&gt;"), QLatin1String(">"));
        // Words join when their tops differ by less than 1 point and the gap is under 8 points. A
        // word starting at 63 after one ending at 60 continues the text, while one starting at 70
        // opens a new one. Table columns lie much further apart, so their cells stay separate
        // texts. Only the last text is looked at, so this relies on the words of a line coming one
        // after another.
        const bool sameText = !texts.isEmpty() && texts.last().page == page &&
                              qAbs(texts.last().box.top() - box.top()) < 1 &&
                              box.left() > texts.last().box.right() &&
                              box.left() - texts.last().box.right() < 8;
        if (sameText) {
            texts.last().text += QLatin1Char(' ') + text;
            // The box grows to the right with each word, while its left edge stays that of the
            // first word, which is what the checks compare.
            texts.last().box |= box;
        } else {
            texts.append({text, box, page});
        }
    }
    return texts;
}

// A text expected on the page at its place in 300-dpi dots.
struct ExpectedText
{
    QString text;
    int x;
    int y;
};

// An invoice with concepts in rows 1 and 3 only, row 2 priced but without a concept, and the
// client's name as the only client box filled in.
struct FilledInvoice
{
    FilledInvoice()
    {
        window.show();
        const QStringList issuer{"Ferretería Pérez", "Calle Mayor 1", "28013 Madrid",
                                 "Tel. 910000000", "NIF B12345678"};
        for (int i = 0; i < issuer.size(); ++i)
            edit(QStringLiteral("dats%1").arg(i + 1))->setText(issuer[i]);
        edit("d")->setText("Ana García");
        edit("factura")->setText("7");
        edit("cant1")->setText("3");
        edit("concepto1")->setText("Tornillos");
        edit("precio1")->setText("1,15");
        edit("cant2")->setText("2");
        edit("precio2")->setText("5");
        edit("cant3")->setText("1");
        edit("concepto3")->setText("Martillo");
        edit("precio3")->setText("10,01");
        window.findChild<QComboBox *>("moneda")->setEditText("Dólares");
        // This press works out the amounts: 3 x 1,15 = 3,45, 2 x 5 = 10 and 1 x 10,01 add up to
        // 23,46. The 21% of that is 4,9266, shown as 4,93, and the total is 28,39.
        QTest::mouseClick(window.findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);
    }

    QLineEdit *edit(const QString &name) { return window.findChild<QLineEdit *>(name); }

    // Lists the whole page for the form as filled in above, so any change to the input or the
    // layout has to be repeated here. The date is taken from the form because it is not fixed by
    // the test.
    QList<ExpectedText> expected()
    {
        // Client boxes left empty still print their label. Rows are 73 dots apart, and the
        // unprinted second row keeps its space: the third is at 1230 + 2 x 73 = 1376.
        return {
            {"FACTURA Nº: 7", 1655, 66},
            {"FECHA: " + edit("fecha")->text(), 1655, 153},
            {"Ferretería Pérez", 100, 100},
            {"Calle Mayor 1", 100, 173},
            {"28013 Madrid", 100, 246},
            {"Tel. 910000000", 100, 319},
            {"NIF B12345678", 100, 392},
            {"DATOS DEL CLIENTE", 100, 532},
            {"Ana García", 100, 612},
            {"DIRECCIÓN:", 100, 685},
            {"TELÉFONO:", 100, 758},
            {"POBLACIÓN:", 100, 831},
            {"C.I.F Ó N.I.F:", 100, 904},
            {"CUADRO DE CONCEPTOS", 100, 1077},
            {"CONCEPTO", 100, 1150},
            {"CANTIDAD", 1388, 1150},
            {"PRECIO", 1762, 1150},
            {"IMPORTE", 2060, 1150},
            {"Tornillos", 100, 1230},
            {"3", 1388, 1230},
            {"1,15", 1762, 1230},
            {"3,45", 2060, 1230},
            {"Martillo", 100, 1376},
            {"1", 1388, 1376},
            {"10,01", 1762, 1376},
            {"10,01", 2060, 1376},
            // Row 2 is not printed, but its amount of 10 is part of the sum.
            {"SUMA: 23,46 Dólares", 1388, 1960},
            {"+I.V.A:21% =4,93 Dólares", 1388, 2033},
            {"TOTAL: 28,39 Dólares", 1388, 2106},
            // The total shown, the currency as typed.
            {"Son: veintiocho Dólares con treinta y nueve céntimos", 100, 2179},
        };
    }

    // Members are destroyed in reverse order, so the host and the prompter, declared first,
    // outlive the window that uses the host.
    FakeToolHost host;
    ScriptedPrompter prompter;
    Tcobrix window{host};
};

// Every expected text at its place (dots turned into points from the printable area's corner)
// and nothing else on the page.
void comparePage(const QString &pdf, const QPointF &origin, const QList<ExpectedText> &expected)
{
    QList<PrintedText> printed = readBack(pdf);
    QStringList missing;
    for (const ExpectedText &item : expected) {
        // A dot is 72/300 = 0.24 points, so x = 1655 lies 397.2 points right of the origin. The
        // allowance of 0.2 points below is less than one dot.
        const QPointF place = origin + QPointF(item.x, item.y) * 72.0 / 300.0;
        const auto found = std::find_if(printed.begin(), printed.end(), [&](const PrintedText &t) {
            return t.text == item.text && qAbs(t.box.left() - place.x()) < 0.2 &&
                   qAbs(t.box.top() - place.y()) < 0.2;
        });
        // A matched text is taken out of the list, so each printed text can satisfy one
        // expectation only. The two "10,01" of the third row therefore both have to be there, and
        // what remains at the end is unexpected.
        if (found == printed.end())
            missing << QStringLiteral("%1 at %2,%3").arg(item.text).arg(item.x).arg(item.y);
        else
            printed.erase(found);
    }
    QStringList extra;
    for (const PrintedText &t : printed)
        extra << QStringLiteral("%1 at %2,%3 pt").arg(t.text).arg(t.box.left()).arg(t.box.top());
    // A text that has moved is both missing and unexpected. The missing ones are reported first,
    // with their place in dots.
    QVERIFY2(missing.isEmpty(), qPrintable("missing: " + missing.join(" | ")));
    QVERIFY2(extra.isEmpty(), qPrintable("unexpected: " + extra.join(" | ")));
}

// Answers the print dialog that "Imprimir" opens with printing to the file `pdf`, or with Cancel.
// The printer path of the window, into a PDF file instead of paper.
void toPdf(QPrinter &printer, const QString &pdf)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
}

// The window printed into a PDF file of a fresh folder through the printer path.
struct PrintedPdf
{
    explicit PrintedPdf(const Tcobrix &window)
    {
        toPdf(printer, path);
        printed = window.printTo(printer);
    }
    // The whole sheet, margins included; area() is the part inside the margins, from whose corner
    // the layout is measured.
    QRectF paper() const { return printer.pageLayout().fullRect(QPageLayout::Point); }
    QRectF area() const { return printer.pageLayout().paintRect(QPageLayout::Point); }

    // The order of these members matters: the path is built from the folder, and the constructor's
    // body needs both the path and the printer. The folder and the PDF vanish with this object, so
    // read the file back while it lives.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("factura.pdf"));
    QPrinter printer{QPrinter::HighResolution};
    bool printed = false;
};

// Must be called before the click that opens the dialog, because the click does not return until
// the dialog is closed. The zero timer fires inside the dialog's own event loop and answers it
// there. The origin is written only when printing, so it must be given then and must still exist
// when the timer fires; cancelling needs none.
void answerPrintDialog(const QString &pdf, bool print, QPointF *origin = nullptr)
{
    QTimer::singleShot(0, [pdf, print, origin] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("PrintDialog1"));
        // Print to file is the last choice, after any real printer.
        auto *printers = dialog->findChild<QComboBox *>("printers");
        QVERIFY(printers);
        printers->setCurrentIndex(printers->count() - 1);
        // Like "printers" above, this is the name of a widget inside Qt's own dialog, not one of
        // the program's.
        auto *fileName = dialog->findChild<QLineEdit *>("filename");
        QVERIFY(fileName);
        fileName->setText(pdf);
        // The file name is filled in for a cancel as well, so a missing file afterwards shows that
        // Cancel was obeyed.
        if (!print) {
            dialog->reject();
            return;
        }
        // The dialog's loop ends only after this function returns, so the dialog and its printer
        // can still be asked for the margins in use.
        dialog->accept();
        *origin = dialog->printer()->pageLayout().paintRect(QPageLayout::Point).topLeft();
    });
}

} // namespace

// Each test that prints builds its own form and its own temporary folder, so files and typed texts
// do not pass from one test to another.
class TestInvoicePrintout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before any window is built, so that whatever uses the default locale gives the same
        // texts on every machine.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        // Failing here stops the run with a clear reason. Without the tool, readBack() would only
        // give empty lists.
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
                 "pdftotext (poppler-utils) reads the printout back");
    }

    void printThroughDialog()
    {
        FilledInvoice invoice;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("factura.pdf");
        QPointF origin;
        answerPrintDialog(pdf, true, &origin);
        // Returns once the dialog has been answered and the printing is over, so both the file and
        // the origin are ready below.
        QTest::mouseClick(invoice.window.findChild<QPushButton *>("SpeedButton2"), Qt::LeftButton);
        QVERIFY(QFile::exists(pdf));
        comparePage(pdf, origin, invoice.expected());
        QVERIFY(invoice.prompter.messages.isEmpty());
    }

    void cancelledDialogPrintsNothing()
    {
        FilledInvoice invoice;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("factura.pdf");
        // The dialog still gets the path of the PDF, but is rejected.
        answerPrintDialog(pdf, false);
        QTest::mouseClick(invoice.window.findChild<QPushButton *>("SpeedButton2"), Qt::LeftButton);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(invoice.prompter.messages.isEmpty());
    }

    // Presses the same button three times: with a name to save under, with no answer queued, which
    // counts as a cancel, and with a folder that does not exist.
    void saveAsPdf()
    {
        FilledInvoice invoice;
        QTemporaryDir dir;
        // The extension is added to a name typed without it.
        const QString saved = dir.filePath("guardada.pdf");
        invoice.prompter.fileAnswers.enqueue(dir.filePath("guardada"));
        QPushButton *button = invoice.window.findChild<QPushButton *>("SpeedButton4");
        QCOMPARE(button->text(), QStringLiteral("Guardar PDF"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(invoice.prompter.messages.isEmpty());
        QVERIFY(QFile::exists(saved));
        QCOMPARE(FileChoice::startFolder(), dir.path()); // the next dialog starts there

        // Word for word and place for place what the printer path makes.
        const QString printed = dir.filePath("impresa.pdf");
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, printed);
        QVERIFY(invoice.window.printTo(printer));
        // The saved file is measured from the printer's margins, so this also fails if the two
        // ways of making a PDF use different printable areas.
        comparePage(saved, printer.pageLayout().paintRect(QPageLayout::Point).topLeft(),
                    invoice.expected());
        QList<PrintedText> fromPrinter = readBack(printed);
        QList<PrintedText> fromFile = readBack(saved);
        // The sizes are compared first because the loop uses one index for both lists.
        QCOMPARE(fromFile.size(), fromPrinter.size());
        for (int i = 0; i < fromFile.size(); ++i) {
            QCOMPARE(fromFile[i].text, fromPrinter[i].text);
            // Here the boxes must agree without the 0.2 points that comparePage() allows.
            QCOMPARE(fromFile[i].box, fromPrinter[i].box);
        }

        QTest::mouseClick(button, Qt::LeftButton); // cancelled
        QVERIFY(invoice.prompter.messages.isEmpty());
        // The message names the file and says why, in Spanish.
        const QString unwritable = dir.filePath("no/factura.pdf");
        invoice.prompter.fileAnswers.enqueue(unwritable);
        QTest::mouseClick(button, Qt::LeftButton);
        // The expected message is built with FileErrors itself, so the next check looks for the
        // Spanish words directly; otherwise a wrong wording would be on both sides and go
        // unnoticed.
        QCOMPARE(invoice.prompter.messages,
                 QStringList{"Error:\r(InOutError) " + FileErrors::saveFailed(unwritable, ENOENT)});
        QVERIFY(invoice.prompter.messages[0].contains(": la carpeta no existe"));
        QVERIFY(!QFile::exists(unwritable));
        // The two files are guardada.pdf and impresa.pdf.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no leftovers
    }

    // Root writes into any folder of a writable disk: the permission is only refused to others.
    void saveIntoReadOnlyFolder()
    {
        if (geteuid() == 0)
            QSKIP("a read-only folder does not stop root");
        FilledInvoice invoice;
        QTemporaryDir dir;
        const QString folder = dir.filePath("solo-lectura");
        QVERIFY(QDir().mkdir(folder));
        // The owner may list and enter the folder, but cannot create a file in it.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        const QString path = folder + "/factura.pdf";
        invoice.prompter.fileAnswers.enqueue(path);
        QTest::mouseClick(invoice.window.findChild<QPushButton *>("SpeedButton4"), Qt::LeftButton);
        // Write permission comes back before the check, because a failed QCOMPARE leaves the test
        // at once and the temporary folder still has to be removed.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(invoice.prompter.messages,
                 QStringList{"Error:\r(InOutError) No se ha podido guardar " + path +
                             ": no hay permiso para escribir en esa carpeta"});
    }

    void sameLayoutAtEveryResolution_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("72 dpi") << 72;
        QTest::newRow("300 dpi") << 300;
        QTest::newRow("600 dpi") << 600;
        QTest::newRow("1200 dpi") << 1200;
    }

    // The expected places stay in 300-dpi dots whatever the device uses. At 1200 dpi, 100 of them
    // are 400 device dots, but still 24 points on the paper.
    void sameLayoutAtEveryResolution()
    {
        QFETCH(int, dpi);
        FilledInvoice invoice;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("factura.pdf");
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        printer.setResolution(dpi);
        QVERIFY(invoice.window.printTo(printer));
        comparePage(pdf, printer.pageLayout().paintRect(QPageLayout::Point).topLeft(),
                    invoice.expected());
    }

    void drawsOnAnyPagedDevice()
    {
        FilledInvoice invoice;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("factura.pdf");
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        const InvoicePrintout::PrintFont plain{QFont("DejaVu Sans", 13), Qt::black};
        // One font for all four kinds of text is enough here, since comparePage() looks at words
        // and places and not at fonts or colours.
        const InvoicePrintout printout({plain, plain, plain, plain});
        {
            // The block ends the painter, which completes the PDF; until then the file cannot be
            // read back.
            QPainter painter(&writer);
            printout.draw(painter, invoice.window.page());
        }
        comparePage(pdf, writer.pageLayout().paintRect(QPageLayout::Point).topLeft(),
                    invoice.expected());
    }

    // A long concept wraps in its column and a long amount is never cut: the row grows, the
    // rows below it move down, and nothing reaches the paper's last centimetre.
    void longTextsStayInTheirColumns()
    {
        FilledInvoice invoice;
        const QString description = QStringLiteral(
            "Tornillos de cabeza hexagonal galvanizados en caliente para exteriores, acero "
            "inoxidable de calidad A4, caja de doscientas unidades con teclado completo");
        invoice.edit("concepto1")->setText(description);
        invoice.edit("cant1")->setText("1000,25");
        invoice.edit("precio1")->setText("999999,99");
        QTest::mouseClick(invoice.window.findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);
        // 1000,25 x 999999,99 is 1000249989,9975, which rounds to the amount shown. Thirteen
        // characters are what makes the last column too narrow.
        QCOMPARE(invoice.edit("final1")->text(), QStringLiteral("1000249990,00"));
        const PrintedPdf pdf(invoice.window);
        QVERIFY(pdf.printed);
        const QRectF paper = pdf.paper();
        const QRectF area = pdf.area();
        // An inch is 25.4 mm or 72 points, so a margin of 10 mm would be 28.3 points.
        const qreal margin = InvoicePrintout::MinimumMarginMm * 72 / 25.4;
        // These turn layout dots into points on the paper: column(100) is 24 points right of the
        // printable area's left edge.
        const auto column = [&](int dots) { return area.left() + dots * 72.0 / 300.0; };
        const auto row = [&](int dots) { return area.top() + dots * 72.0 / 300.0; };

        // Lines at one column's place, top to bottom, from the first row to `below`.
        const QList<PrintedText> printed = readBack(pdf.path);
        const auto linesAt = [&](int x, qreal below) {
            QList<PrintedText> lines;
            for (const PrintedText &t : printed) {
                if (qAbs(t.box.left() - column(x)) < 0.5 && t.box.top() > row(1230) - 1 &&
                    t.box.top() < below)
                    lines << t;
            }
            return lines;
        };
        // Looks for a whole text, not a part of one. If it is not on the page the box is null,
        // with its top at 0, and the checks that use it fail.
        const auto found = [&](const QString &text) {
            const auto at = std::find_if(printed.cbegin(), printed.cend(),
                                         [&](const PrintedText &t) { return t.text == text; });
            return at == printed.cend() ? QRectF() : at->box;
        };
        for (const PrintedText &t : printed) {
            QVERIFY2(t.box.right() <= paper.right() - margin + 0.5, qPrintable(t.text));
            QVERIFY2(t.box.bottom() <= paper.bottom() - margin + 0.5, qPrintable(t.text));
        }
        // One point above the third row's concept. As the second row is not printed, everything
        // between the first row's top and this belongs to the first row.
        const qreal nextRow = found("Martillo").top() - 1;
        const QList<PrintedText> conceptLines = linesAt(100, nextRow);
        QVERIFY(conceptLines.size() > 1);
        QStringList words;
        for (const PrintedText &t : conceptLines) {
            // The concept has to end before the quantity column begins at 1388.
            QVERIFY2(t.box.right() < column(1388), qPrintable(t.text));
            words << t.text;
        }
        // Joining the lines with spaces gives the description back only if it was broken between
        // words and none was lost or repeated.
        QCOMPARE(words.join(' '), description);

        // The amount, shrunk and then broken, holds every digit.
        const QList<PrintedText> amount = linesAt(2060, nextRow);
        QString digits;
        // Joined without spaces, because the amount may be broken between two digits.
        for (const PrintedText &t : amount)
            digits += t.text;
        QCOMPARE(digits, QStringLiteral("1000249990,00"));
        const QList<PrintedText> price = linesAt(1762, nextRow);
        // The price still fits on a single line and must not run into the amount beside it.
        QCOMPARE(price.size(), 1);
        QCOMPARE(price[0].text, QStringLiteral("999999,99"));
        QVERIFY(price[0].box.right() < column(2060));

        // The third row comes after the grown first one, still 73 dots of the second row
        // apart, and the sum as far below the rows as before.
        const qreal grown = (conceptLines.size() - 1) * 73 * 72.0 / 300.0;
        // A concept of three lines adds two, or 146 dots, which is 35.04 points. Everything below
        // the first row moves by that much.
        QVERIFY(qAbs(found("Martillo").top() - (row(1376) + grown)) < 0.2);
        // The sum is 1000249990,00 + 10 + 10,01, so the unprinted second row counts here too.
        QVERIFY(qAbs(found("SUMA: 1000250010,01 Dólares").top() - (row(1960) + grown)) < 0.2);
    }

    // Rows that outgrow the page go on on a second one; nothing is drawn near the paper's edge.
    void rowsGoOnOnAnotherPage()
    {
        FilledInvoice invoice;
        QString description;
        // Sixty numbered words make each concept take many lines, and all nine rows get the same
        // one.
        for (int i = 0; i < 60; ++i)
            description += QStringLiteral("palabra%1 ").arg(i);
        for (int i = 1; i <= 9; ++i) {
            invoice.edit(QStringLiteral("concepto%1").arg(i))->setText(description.trimmed());
            invoice.edit(QStringLiteral("cant%1").arg(i))->setText("1");
        }
        const PrintedPdf pdf(invoice.window);
        QVERIFY(pdf.printed);
        const QRectF paper = pdf.paper();
        const qreal margin = InvoicePrintout::MinimumMarginMm * 72 / 25.4;
        int words = 0;
        int lastPage = 1;
        for (const PrintedText &t : readBack(pdf.path)) {
            QVERIFY2(t.box.bottom() <= paper.bottom() - margin + 0.5, qPrintable(t.text));
            QVERIFY2(t.box.right() <= paper.right() - margin + 0.5, qPrintable(t.text));
            // Several words are joined in one text, so the occurrences are counted rather than the
            // texts.
            words += int(t.text.count(QStringLiteral("palabra")));
            lastPage = qMax(lastPage, t.page);
            // The totals follow the rows, so they have to move to a later page with them.
            if (t.text.startsWith(QLatin1String("TOTAL: ")))
                QVERIFY(t.page > 1);
        }
        // Nine rows of 60 words make 540. A word lost or drawn twice at the page break would
        // change the count.
        QCOMPARE(words, 9 * 60);
        QVERIFY(lastPage > 1);
    }

    // The longest total in words takes further lines under the first, all on the paper.
    void longTotalInWords()
    {
        FilledInvoice invoice;
        // Typed straight into the total without working out the amounts again, so the printout has
        // to use what the box shows.
        invoice.edit("total")->setText("999999999999,99");
        invoice.window.findChild<QComboBox *>("moneda")->setCurrentIndex(0);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("factura.pdf");
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        QVERIFY(invoice.window.printTo(printer));
        const QRectF paper = printer.pageLayout().paintRect(QPageLayout::Point);
        QStringList lines;
        // Starts at the place of the sentence in words and goes down one line, 73 dots or 17.52
        // points, for each text found.
        qreal nextTop = paper.top() + 2179 * 72.0 / 300.0;
        for (const PrintedText &t : readBack(pdf)) {
            // Everything above the sentence is skipped. Nothing else may be printed below it,
            // since each later text must be at the next line's place.
            if (t.box.top() < nextTop - 0.2)
                continue;
            QVERIFY2(qAbs(t.box.top() - nextTop) < 0.2, qPrintable(t.text));
            QVERIFY(qAbs(t.box.left() - (paper.left() + 100 * 72.0 / 300.0)) < 0.2);
            QVERIFY2(t.box.right() <= paper.right(), qPrintable(t.text));
            lines << t.text;
            nextTop += 73 * 72.0 / 300.0;
        }
        QVERIFY(lines.size() > 1);
        // The wrapped lines joined with spaces must give the full sentence, so no word may be lost
        // at a break.
        QCOMPARE(lines.join(' '),
                 *AmountInWords::sentence(QStringLiteral("999999999999,99"), "Euros"));
    }

    void untouchedFormPrintsZeros()
    {
        FakeToolHost host;
        ScriptedPrompter prompter;
        Tcobrix window(host);
        window.show();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("factura.pdf");
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        QVERIFY(window.printTo(printer));
        const QList<PrintedText> printed = readBack(pdf);
        QStringList texts;
        for (const PrintedText &t : printed)
            texts << t.text;
        // The list compares whole texts, so "SUMA: 0 Euros" does not count as the lone "0" that an
        // empty row would print.
        QVERIFY(texts.contains("SUMA: 0 Euros"));
        QVERIFY(texts.contains("+I.V.A:21% =0 Euros"));
        QVERIFY(texts.contains("TOTAL: 0 Euros"));
        QVERIFY(texts.contains("Son: cero euros"));
        // No concept, no row.
        QVERIFY(!texts.contains("0"));
    }

    void fontsOfTheTexts()
    {
        FilledInvoice invoice;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("factura.pdf");
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        QVERIFY(invoice.window.printTo(printer));

        // Rendered at 144 dpi: two pixels a point.
        QProcess render;
        // With -singlefile the picture is called page.png, with no page number added to the name.
        render.start(QStandardPaths::findExecutable("pdftoppm"),
                     {"-r", "144", "-png", "-singlefile", pdf, dir.filePath("page")});
        QVERIFY(render.waitForFinished(30000) && render.exitCode() == 0);
        const QImage image(dir.filePath("page.png"));
        QVERIFY(!image.isNull());

        QHash<QString, QRectF> boxes;
        // A text printed twice, such as "10,01", keeps only its last box, so the checks below ask
        // for texts that occur once.
        for (const PrintedText &t : readBack(pdf))
            boxes.insert(t.text, t.box);
        // The darkest pixel of a text is its colour at full coverage.
        const auto inkOf = [&](const QString &text) {
            // Points times two are pixels at 144 dpi. The rectangle is widened to whole pixels so
            // that no edge of a letter is cut off.
            const QRect area =
                QRectF(boxes.value(text).topLeft() * 2, boxes.value(text).bottomRight() * 2)
                    .toAlignedRect();
            QColor darkest = Qt::white;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.lightness() < darkest.lightness())
                        darkest = c;
                }
            }
            return darkest;
        };
        const auto near = [](const QColor &a, const QColor &b) {
            // The allowance of 40 takes in softened letter edges but still tells the colours
            // apart: navy and black differ by 128 in blue.
            return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
                   qAbs(a.blue() - b.blue()) < 40;
        };
        QVERIFY(near(inkOf("Ana García"), Qt::black));
        QVERIFY(near(inkOf("Ferretería Pérez"), QColor(0, 0, 128)));
        QVERIFY(near(inkOf("DATOS DEL CLIENTE"), QColor(0, 0, 128)));
        QVERIFY(near(inkOf("CONCEPTO"), QColor(0, 128, 0)));
        QVERIFY(near(inkOf("TOTAL: 28,39 Dólares"), Qt::black));

        // The issuer's lines are 12 points high, the others 13.
        const qreal ratio =
            boxes.value("Ferretería Pérez").height() / boxes.value("Ana García").height();
        // A text's box grows with its font size, so the ratio should be 12/13, about 0.923. Equal
        // sizes would give 1 and fail.
        QVERIFY2(qAbs(ratio - 12.0 / 13.0) < 0.01, qPrintable(QString::number(ratio)));
        QCOMPARE(boxes.value("CONCEPTO").height(), boxes.value("Ana García").height());
    }

    void failedJobIsDroppedQuietly()
    {
        FilledInvoice invoice;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("missing-folder/factura.pdf");
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        // The folder does not exist, so the job cannot write its file. The caller learns this from
        // the result alone: no message appears and the form keeps its texts.
        QVERIFY(!invoice.window.printTo(printer));
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(invoice.prompter.messages.isEmpty());
        QCOMPARE(invoice.edit("concepto1")->text(), QStringLiteral("Tornillos"));
    }
};

// Creates the QApplication that the widgets need before it runs the tests.
QTEST_MAIN(TestInvoicePrintout)
#include "tst_InvoicePrintout.moc"
