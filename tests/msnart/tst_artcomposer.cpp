/*
 * Checks the emoticon mosaics layer by layer: the emoticon table, the catalogue of grids and
 * slots, the composer that joins them, and the splitting into messages for chat apps. A catalogue
 * grid is made of two-letter tokens that name slots; the composer swaps each for the two-digit
 * code of that slot's emoticon, and the preview, the text and the clipboard follow from the
 * result. Choosing an entry composes at once, while the tests follow select() with cambiaimagen()
 * to compose again. The clipboard is shared by all the tests, so it is read right after the step
 * that fills it.
 */
#include "msnart/ArtCatalogue.h"
#include "msnart/ArtComposer.h"
#include "msnart/ArtTargets.h"
#include "msnart/EmoticonTable.h"

#include "ScriptedPrompter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Compared letter by letter with the message the composer shows, so the wording and the missing
// accent have to stay in step with it.
const QString badGrid = QStringLiteral("ERROR: el dibujo esta mal creado y no se puede pintar");

// Starts with the grid of HI but with nothing chosen: no slot has an emoticon until choose() or
// select() gives it one. The entry is used unchecked, so HI must stay in the catalogue.
ArtComposer standardComposer()
{
    return ArtComposer(ArtCatalogue::standard(),
                       ArtCatalogue::standard().find(QStringLiteral("HI"))->rows);
}

// Cuts out one 16 by 16 picture; the pitch is 19, so cell 2 of row 1 starts at (38, 19). The
// conversion matters because images of different formats do not compare as equal, and onWhite()
// uses this one.
QImage cellAt(const QImage &preview, int row, int cell)
{
    return preview.copy(ArtComposer::cellPitch * cell, ArtComposer::cellPitch * row, 16, 16)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The picture as the preview shows it: drawn over white.
QImage onWhite(int emoticon, const QRect &part = QRect(0, 0, 16, 16))
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is copied.
    QPainter(&image).drawImage(0, 0, EmoticonTable::picture(emoticon));
    return image.copy(part);
}

// right() and bottom() are the last pixels inside a QRect, hence the <=. The area must lie within
// the image, as pixel() has no valid answer outside it.
bool isWhite(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    }
    return true;
}

// Composed text ends each line with a line break, so splitting leaves one empty piece at the end:
// "(L)\r\n(F)\r\n" gives three pieces, and the last is dropped. An empty line further up would
// stay and be noticed, and empty text gives no lines.
QStringList lines(const QString &text)
{
    QStringList result = text.split(QStringLiteral("\r\n"));
    if (result.last().isEmpty())
        result.removeLast();
    return result;
}

} // namespace

// A slot whose name ends in _data fills the table for the test of the same name, which QtTest then
// runs once for each row.
class TestArtComposer : public QObject
{
    Q_OBJECT

private slots:
    void emoticonCodes_data();
    void emoticonCodes();
    void emoticonPictures();

    void catalogueNames();
    void catalogueGrids_data();
    void catalogueGrids();
    void slotSetups_data();
    void slotSetups();

    void nothingBeforeTheFirstChoice();
    void hiStartsWithTheTwoLines();
    void corazonHasNineLinesOfEleven();
    void wideEntriesKeepTheirWholeText();
    void unselectedSlotRemovesItsCells();
    void chooseKeepsSlotsTheEntryHides();
    void previewPitchAndEdge();
    void clipboardAfterEveryComposition();
    void badCellShowsErrorAndStillBuildsText();

    void targetSymbols_data();
    void targetSymbols();
    void messagesSplitAtRows_data();
    void messagesSplitAtRows();
    void everyBannerFitsEveryApp();
    void targetOnTheClipboard();
};

// A code is exactly two ASCII digits from 00 to 42, and -1 marks one that must be refused. The
// space, the sign and the Arabic digits are here because looser checks let them through:
// QString::toInt() takes " 4" and "+4" as 4, and QChar::isDigit() accepts digits of other scripts.
void TestArtComposer::emoticonCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("first") << "00" << 0 << "(Y)";
    QTest::newRow("leading zero") << "04" << 4 << "(X)";
    QTest::newRow("disappointed") << "16" << 16 << ":|";
    QTest::newRow("crying") << "17" << 17 << ":'(";
    QTest::newRow("last") << "42" << 42 << "(M)";
    QTest::newRow("past the table") << "43" << -1 << "";
    QTest::newRow("one digit") << "4" << -1 << "";
    QTest::newRow("letter") << "x1" << -1 << "";
    QTest::newRow("space") << " 4" << -1 << "";
    QTest::newRow("sign") << "+4" << -1 << "";
    QTest::newRow("arabic digits") << QString::fromUtf16(u"\u0661\u0662") << -1 << "";
}

void TestArtComposer::emoticonCodes()
{
    QFETCH(QString, code);
    QFETCH(int, index);
    QFETCH(QString, shortcut);
    // The lookup gives an empty optional for a refused code, turned into -1 to fit the table.
    QCOMPARE(EmoticonTable::indexOfCode(code).value_or(-1), index);
    if (index >= 0) {
        // The way back must give the same two digits, leading zero included.
        QCOMPARE(EmoticonTable::code(index), code);
        QCOMPARE(EmoticonTable::shortcut(index), shortcut);
    }
}

// The preview tests count on this size: a 16 pixel picture in a 19 pixel pitch leaves the gap of
// 3.
void TestArtComposer::emoticonPictures()
{
    for (int index = 0; index < EmoticonTable::count; ++index) {
        const QImage &picture = EmoticonTable::picture(index);
        QVERIFY2(!picture.isNull(), qPrintable(EmoticonTable::code(index)));
        QCOMPARE(picture.size(), QSize(16, 16));
    }
}

// Lists compare in order, so this fixes the order of the names as well as their spelling.
void TestArtComposer::catalogueNames()
{
    const ArtCatalogue &catalogue = ArtCatalogue::standard();
    QCOMPARE(
        catalogue.names(ArtKind::Picture),
        QStringList({"!!!", "?", "Rosa", QString::fromUtf16(u"Corazón"), "Cara", "Luna", "Beso"}));
    QCOMPARE(catalogue.names(ArtKind::Banner),
             QStringList({"HI", "HOLA", "BYE", "OK", "NO", "TU", "GOL!", "Love", "I Love YOU",
                          "FUCK YOU", "BOO!", "HEY", "HEHEH", "I Love YOU2"}));
    // The empty name is what currentEntry() gives before the first choice; it must find no entry.
    QCOMPARE(catalogue.find(QString()), nullptr);
}

// Each digit of thirdRow is a slot counted from 1, so "12" stands for the tokens "abcd". The
// number of digits equals the cells column.
void TestArtComposer::catalogueGrids_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QString>("thirdRow"); // as slot digits
    QTest::newRow("!!!") << "!!!" << 13 << 12 << "321121121123";
    QTest::newRow("?") << "?" << 13 << 8 << "31211213";
    QTest::newRow("Rosa") << "Rosa" << 13 << 9 << "411111114";
    QTest::newRow("Corazon") << QString::fromUtf16(u"Corazón") << 9 << 11 << "21111211112";
    QTest::newRow("Cara") << "Cara" << 12 << 19 << "1123333322233333211";
    QTest::newRow("Luna") << "Luna" << 9 << 13 << "1112221111111";
    QTest::newRow("Beso") << "Beso" << 9 << 12 << "111222222111";
    QTest::newRow("HI") << "HI" << 7 << 15 << "121112111112111";
    QTest::newRow("HOLA") << "HOLA" << 7 << 18 << "112121212121112121";
    QTest::newRow("BYE") << "BYE" << 7 << 15 << "211212111212111";
    QTest::newRow("OK") << "OK" << 8 << 12 << "121121121211";
    QTest::newRow("NO") << "NO" << 8 << 14 << "12211211211121";
    QTest::newRow("TU") << "TU" << 7 << 13 << "1112111211121";
    QTest::newRow("GOL!") << "GOL!" << 7 << 18 << "121111211212111121";
    QTest::newRow("Love") << "Love" << 7 << 21 << "121112112112112112111";
    QTest::newRow("I Love YOU") << "I Love YOU" << 7 << 16 << "3323344444323323";
    QTest::newRow("FUCK YOU") << "FUCK YOU" << 5 << 34 << "1222111211212111112211111121121121";
    QTest::newRow("BOO!") << "BOO!" << 7 << 20 << "12112121112121112121";
    QTest::newRow("HEY") << "HEY" << 5 << 21 << "122222112222111112111";
    QTest::newRow("HEHEH") << "HEHEH" << 5 << 26 << "22221222122221222122221222";
    QTest::newRow("I Love YOU2") << "I Love YOU2" << 7 << 18 << "212333333333212221";
}

void TestArtComposer::catalogueGrids()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(int, cells);
    QFETCH(QString, thirdRow);
    const ArtEntry *entry = ArtCatalogue::standard().find(name);
    QVERIFY(entry);
    QCOMPARE(entry->rows.size(), rows);
    // Anchored and matched in pairs from the left, so a row with a stray letter or a token shifted
    // by one fails even when its length is right.
    const QRegularExpression tokens(QStringLiteral("^(ab|cd|ef|gh)*$"));
    for (const QString &row : entry->rows) {
        // Two letters make one cell: the 15 cells of HI are 30 characters. Every row of an entry
        // has to be equally wide.
        QCOMPARE(row.size(), cells * 2);
        QVERIFY2(tokens.match(row).hasMatch(), qPrintable(row));
    }
    // The other rows are checked for shape only; this one is also checked for content.
    QCOMPARE(entry->rows[2], ArtCatalogue::tokenRows({thirdRow}).constFirst());
}

// Four captions and four emoticons for each entry, in slot order; a hidden slot has "" and -1. Two
// slots may share a caption, as in Beso, or an emoticon, as in I Love YOU, so neither identifies a
// slot.
void TestArtComposer::slotSetups_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("captions"); // "" = hidden
    QTest::addColumn<QList<int>>("emoticons");
    QTest::newRow("!!!") << "!!!" << QStringList{"Signo", "Espacio", "Marco", ""}
                         << QList<int>{20, 35, 15, -1};
    QTest::newRow("?") << "?" << QStringList{"Fondo", "Signo", "Marco", "Punto"}
                       << QList<int>{3, 10, 41, 9};
    QTest::newRow("Rosa") << "Rosa" << QStringList{"Flor", "Hojas", "Tallo", "Fondo"}
                          << QList<int>{23, 4, 42, 3};
    QTest::newRow("Corazon") << QString::fromUtf16(u"Corazón")
                             << QStringList{QString::fromUtf16(u"Corazón"), "Fondo", "", ""}
                             << QList<int>{23, 27, -1, -1};
    QTest::newRow("Cara") << "Cara" << QStringList{"Fondo", "Piel", "Rasgos", ""}
                          << QList<int>{5, 11, 23, -1};
    QTest::newRow("Luna") << "Luna" << QStringList{"Fondo", "Luna", "", ""}
                          << QList<int>{37, 36, -1, -1};
    QTest::newRow("Beso") << "Beso" << QStringList{"Fondo", "Labios", "Fondo", ""}
                          << QList<int>{36, 25, 38, -1};
    QTest::newRow("default banner")
        << "GOL!" << QStringList{"Fondo", "Letras", "", ""} << QList<int>{4, 29, -1, -1};
    QTest::newRow("Love") << "Love" << QStringList{"Fondo", "Letras", "", ""}
                          << QList<int>{36, 23, -1, -1};
    QTest::newRow("I Love YOU") << "I Love YOU"
                                << QStringList{"Superior", "Texto", "Fondo",
                                               QString::fromUtf16(u"Corazón")}
                                << QList<int>{4, 23, 37, 23};
    QTest::newRow("FUCK YOU") << "FUCK YOU" << QStringList{"Fondo", "Letras", "", ""}
                              << QList<int>{20, 12, -1, -1};
    QTest::newRow("I Love YOU2") << "I Love YOU2"
                                 << QStringList{"Texto", "Fondo", QString::fromUtf16(u"Corazón"),
                                                ""}
                                 << QList<int>{25, 28, 23, -1};
}

void TestArtComposer::slotSetups()
{
    QFETCH(QString, name);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, emoticons);
    const ArtEntry *entry = ArtCatalogue::standard().find(name);
    QVERIFY(entry);
    for (int slot = 0; slot < slotCount; ++slot) {
        const std::optional<SlotSetup> &setup = entry->setups[slot];
        // A slot without a setup gives a null string, which compares equal to the "" in the table.
        QCOMPARE(setup ? setup->caption : QString(), captions[slot]);
        QCOMPARE(setup ? setup->emoticon : -1, emoticons[slot]);
    }
}

// Composing without a choice must give nothing at all, and selecting an emoticon for one slot does
// not count as a choice.
void TestArtComposer::nothingBeforeTheFirstChoice()
{
    ArtComposer composer = standardComposer();
    QCOMPARE(composer.workingGrid().size(), 7);
    // The seven rows remain as empty strings, so the grid keeps its height, yet they add no line
    // breaks to the text.
    composer.generar();
    // No slot has a selection: every cell of the starting grid vanishes.
    QCOMPARE(composer.workingGrid(), QStringList(7, QString()));
    QCOMPARE(composer.composedText(), QString());
    QVERIFY(isWhite(composer.preview(), composer.preview().rect()));

    composer.select(0, 9);
    composer.cambiaimagen();
    QCOMPARE(composer.composedText(), QString());
    QCOMPARE(composer.currentEntry(), QString());
}

// HI brings emoticon 4, written (X), for the background and 29, written (P), for the letters.
void TestArtComposer::hiStartsWithTheTwoLines()
{
    ArtComposer composer = standardComposer();
    composer.choose(QStringLiteral("HI"));
    QCOMPARE(composer.selection(0), 4);
    QCOMPARE(composer.selection(1), 29);
    QVERIFY(composer.composedText().startsWith(
        QStringLiteral("(X)(X)(X)(X)(X)(X)(X)(X)(X)(X)(X)(X)(X)(X)(X)\r\n"
                       "(X)(P)(X)(X)(X)(P)(X)(X)(X)(P)(P)(P)(P)(P)(X)\r\n")));
    QCOMPARE(lines(composer.composedText()).size(), 7);
    // After composing, the grid holds emoticon codes in place of slot tokens: 15 background cells
    // become "04" fifteen times.
    QCOMPARE(composer.workingGrid().constFirst(), QStringLiteral("04").repeated(15));
}

void TestArtComposer::corazonHasNineLinesOfEleven()
{
    ArtComposer composer = standardComposer();
    composer.choose(QString::fromUtf16(u"Corazón"));
    const QString text = composer.composedText();
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    // Nine breaks for nine rows: the last line is closed as well.
    QCOMPARE(text.count(QStringLiteral("\r\n")), 9);
    const QStringList rows = lines(text);
    QCOMPARE(rows.size(), 9);
    const QRegularExpression eleven(QStringLiteral("^(\\(L\\)|\\(F\\)){11}$"));
    for (const QString &row : rows)
        QVERIFY2(eleven.match(row).hasMatch(), qPrintable(row));
    QCOMPARE(rows[1], QStringLiteral("(F)(F)(L)(L)(F)(F)(F)(L)(L)(F)(F)"));
    // An empty line between rows would read "\r\n\r\n", which contains "\n\r".
    QVERIFY(!text.contains(QLatin1Char('\n') + QStringLiteral("\r")));
}

// The preview is 355 pixels wide and has room for 18 whole pictures and part of another, while
// these rows have 34. The text must not be cut where the picture is.
void TestArtComposer::wideEntriesKeepTheirWholeText()
{
    ArtComposer composer = standardComposer();
    composer.choose(QStringLiteral("FUCK YOU"));
    const QStringList rows = lines(composer.composedText());
    QCOMPARE(rows.size(), 5);
    // :@ for slot 1, :p for slot 2: all 34 shortcuts on every line, past the preview's edge.
    for (const QString &row : rows)
        QCOMPARE(row.count(QStringLiteral(":@")) + row.count(QStringLiteral(":p")), 34);
}

void TestArtComposer::unselectedSlotRemovesItsCells()
{
    ArtComposer composer = standardComposer();
    composer.choose(QStringLiteral("HI"));
    // An empty selection takes the slot's cells out of the grid, unlike a blank that would hold
    // their place.
    composer.select(0, std::nullopt);
    composer.cambiaimagen();
    // The all-background rows vanish; the letters close up to the left.
    const QStringList rows = lines(composer.composedText());
    QCOMPARE(rows, QStringList({"(P)(P)(P)(P)(P)(P)(P)", "(P)(P)(P)", "(P)(P)(P)(P)(P)(P)",
                                "(P)(P)(P)", "(P)(P)(P)(P)(P)(P)(P)"}));
    const QImage &preview = composer.preview();
    // The text drops an emptied row, but the preview keeps its height: row 0 stays blank and the
    // letters still begin at row 1, 19 pixels down.
    QVERIFY(isWhite(preview, QRect(0, 0, 355, 19)));
    QCOMPARE(cellAt(preview, 1, 0), onWhite(29));
    QCOMPARE(cellAt(preview, 1, 6), onWhite(29));
    // Row 1 keeps 7 letters out of 15 cells, drawn in cells 0 to 6, so from x = 133 on it is
    // white.
    QVERIFY(isWhite(preview, QRect(19 * 7, 19, 355 - 19 * 7, 16)));
}

// Rosa fills all four slots with 23, 4, 42 and 3. Luna has only two, so it replaces the first two
// with 37 and 36 and leaves 42 and 3 as they were.
void TestArtComposer::chooseKeepsSlotsTheEntryHides()
{
    ArtComposer composer = standardComposer();
    composer.choose(QStringLiteral("Rosa"));
    composer.choose(QStringLiteral("Luna"));
    QCOMPARE(composer.selection(0), 37);
    QCOMPARE(composer.selection(1), 36);
    QCOMPARE(composer.selection(2), 42);
    QCOMPARE(composer.selection(3), 3);
    // Choosing the same emoticon twice is allowed: both kinds of cell look alike.
    composer.select(1, 37);
    composer.cambiaimagen();
    for (const QString &row : lines(composer.composedText()))
        QCOMPARE(row, QStringLiteral("(*)").repeated(13));
}

void TestArtComposer::previewPitchAndEdge()
{
    ArtComposer composer = standardComposer();
    composer.choose(QStringLiteral("Cara"));
    const QImage &preview = composer.preview();
    // 18 pitches of 19 are 342, and 13 more pixels make 355; 13 pitches make the height of 247.
    QCOMPARE(preview.size(), QSize(355, 247));
    QCOMPARE(cellAt(preview, 0, 0), onWhite(5));
    QCOMPARE(cellAt(preview, 1, 2), onWhite(11));
    // Column 17 is the last one that fits whole, ending at pixel 338.
    QCOMPARE(cellAt(preview, 11, 17), onWhite(5));
    // Three white pixels between pictures, across and down.
    QVERIFY(isWhite(preview, QRect(16, 0, 3, 19 * 12)));
    QVERIFY(isWhite(preview, QRect(0, 16, 355, 3)));
    // The 19th column keeps 13 of its 16 pixels; below the 12 rows all is white.
    QCOMPARE(preview.copy(342, 0, 13, 16).convertToFormat(QImage::Format_ARGB32_Premultiplied),
             onWhite(5, QRect(0, 0, 13, 16)));
    QVERIFY(isWhite(preview, QRect(0, 19 * 12, 355, 247 - 19 * 12)));
    // The column cut off in the preview is complete in the text: 19 times (Z).
    QCOMPARE(lines(composer.composedText()).constFirst().count(QStringLiteral("(Z)")), 19);
}

// "antes" is written before each step, so a composition that leaves the clipboard alone cannot
// pass on what an earlier one put there.
void TestArtComposer::clipboardAfterEveryComposition()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    ArtComposer composer = standardComposer();
    clipboard->setText(QStringLiteral("antes"));
    composer.generar();
    // An empty composition empties the clipboard too; it does not keep the old text.
    QCOMPARE(clipboard->text(), QString());

    clipboard->setText(QStringLiteral("antes"));
    composer.choose(QStringLiteral("Beso"));
    QVERIFY(!composer.composedText().isEmpty());
    QCOMPARE(clipboard->text(), composer.composedText());

    clipboard->setText(QStringLiteral("antes"));
    composer.choose(QStringLiteral("OK"));
    QCOMPARE(clipboard->text(), composer.composedText());

    clipboard->setText(QStringLiteral("antes"));
    composer.select(1, 23);
    composer.cambiaimagen();
    QVERIFY(composer.composedText().contains(QStringLiteral("(L)")));
    QCOMPARE(clipboard->text(), composer.composedText());
}

void TestArtComposer::badCellShowsErrorAndStillBuildsText()
{
    // Not handed to the composer: it has to exist before choose() runs in order to collect the
    // message.
    ScriptedPrompter prompter;
    // "zz" names no slot. It sits in the middle of the second row, so there are valid cells before
    // it, after it and in the row below.
    const ArtCatalogue catalogue(
        {{QStringLiteral("Roto"),
          ArtKind::Picture,
          {QStringLiteral("abcd"), QStringLiteral("abzzab"), QStringLiteral("abab")},
          {{SlotSetup{QStringLiteral("Fondo"), 9}, SlotSetup{QStringLiteral("Letras"), 23},
            std::nullopt, std::nullopt}}}});
    ArtComposer composer(catalogue, {});
    composer.choose(QStringLiteral("Roto"));
    QCOMPARE(prompter.messages, QStringList{badGrid});
    // What came before the bad cell stays; the rest of the preview is white.
    const QImage &preview = composer.preview();
    QCOMPARE(cellAt(preview, 0, 0), onWhite(9));
    QCOMPARE(cellAt(preview, 0, 1), onWhite(23));
    QCOMPARE(cellAt(preview, 1, 0), onWhite(9));
    // Drawing stops at the bad cell, row 1 cell 1, which starts at (19, 19). The valid "ab" after
    // it and the whole third row are not drawn.
    QVERIFY(isWhite(preview, QRect(19, 19, 355 - 19, 247 - 19)));
    // The text skips the cell that names no emoticon.
    QCOMPARE(composer.composedText(), QStringLiteral(":)(L)\r\n:):)\r\n:):)\r\n"));
    QCOMPARE(QGuiApplication::clipboard()->text(), composer.composedText());
}

// Unicode's code points and the names Slack and Discord both know.
void TestArtComposer::targetSymbols_data()
{
    QTest::addColumn<int>("emoticon");
    QTest::addColumn<QList<uint>>("emoji");
    QTest::addColumn<QString>("shortcode");
    QTest::newRow("thumb up") << 0 << QList<uint>{0x1F44D} << ":thumbsup:";
    QTest::newRow("smiling face") << 9 << QList<uint>{0x1F642} << ":slightly_smiling_face:";
    // Two code points, the heart and a variation selector, so this symbol counts as 2 characters.
    QTest::newRow("red heart") << 23 << QList<uint>{0x2764, 0xFE0F} << ":heart:";
    QTest::newRow("wilted rose") << 28 << QList<uint>{0x1F940} << ":wilted_flower:";
    QTest::newRow("clock") << 41 << QList<uint>{0x1F552} << ":clock3:";
    QTest::newRow("two figures") << 42 << QList<uint>{0x1F46B} << ":couple:";
}

void TestArtComposer::targetSymbols()
{
    QFETCH(int, emoticon);
    QFETCH(QList<uint>, emoji);
    QFETCH(QString, shortcode);
    // toUcs4() gives whole code points, so an emoji held as two UTF-16 units is compared as one
    // number.
    QCOMPARE(ArtTargets::symbol(emoticon, ArtTargets::Writing::Emoji).toUcs4(), emoji);
    QCOMPARE(ArtTargets::symbol(emoticon, ArtTargets::Writing::Shortcodes), shortcode);
    QCOMPARE(ArtTargets::symbol(emoticon, ArtTargets::Writing::Shortcuts),
             EmoticonTable::shortcut(emoticon));
    // Length counts code points too: the thumb is 1, although QString::size() gives 2.
    QCOMPARE(ArtTargets::length(ArtTargets::symbol(emoticon, ArtTargets::Writing::Emoji)),
             int(emoji.size()));
}

// Breaks between rows count towards the limit, and so does the "(1/2)" line that heads each part
// when there are several.
void TestArtComposer::messagesSplitAtRows_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("messages");
    const QStringList three{"aaa", "bbb", "ccc"};
    // Three rows of 3 and two breaks make exactly 11, so a message may fill its limit.
    QTest::newRow("fits") << three << 11 << QStringList{"aaa\nbbb\nccc"};
    // A limit of 0 means no limit.
    QTest::newRow("no limit") << three << 0 << QStringList{"aaa\nbbb\nccc"};
    // Four rows need 15, over the limit. With the heading, two rows take 5 + 1 + 3 + 1 + 3 = 13,
    // which just fits.
    QTest::newRow("two rows a message") << QStringList{"aaa", "bbb", "ccc", "ddd"} << 13
                                        << QStringList{"(1/2)\naaa\nbbb", "(2/2)\nccc\nddd"};
    // Without a heading the rows need 11, one too many. With it, one row takes 9 and two would
    // take 13.
    QTest::newRow("a row a message")
        << three << 10 << QStringList{"(1/3)\naaa", "(2/3)\nbbb", "(3/3)\nccc"};
    // Heading and row need 9 characters. A row is never broken, so the answer is an empty list and
    // not a damaged mosaic.
    QTest::newRow("a row longer than a message") << three << 8 << QStringList();
    // An emoji is one character, although it takes two UTF-16 units.
    QTest::newRow("emoji") << QStringList{"👍👍", "👎👎"} << 5 << QStringList{"👍👍\n👎👎"};
}

void TestArtComposer::messagesSplitAtRows()
{
    QFETCH(QStringList, lines);
    QFETCH(int, limit);
    QFETCH(QStringList, messages);
    QCOMPARE(ArtTargets::messages(lines, limit), messages);
}

// Every banner and picture for every app: messages within the limit, numbered in order, and
// together the whole mosaic, row by row.
void TestArtComposer::everyBannerFitsEveryApp()
{
    ArtComposer composer = standardComposer();
    QStringList names = ArtCatalogue::standard().names(ArtKind::Banner);
    names << ArtCatalogue::standard().names(ArtKind::Picture);
    // Target 0 is the classic one, which has its own text, so the loop starts after it.
    for (int target = 1; target < int(ArtTargets::all().size()); ++target) {
        const ArtTargets::Target &app = ArtTargets::all()[std::size_t(target)];
        // A small limit makes every mosaic run over, so the split is really tried.
        for (const int limit : {app.limit, 1000}) {
            for (const QString &name : std::as_const(names)) {
                // The target is set before the choice, so the composer's own messages are already
                // the ones for this app.
                composer.setTarget(target);
                composer.choose(name);
                const QStringList rows = ArtTargets::lines(composer.workingGrid(), app.writing);
                const QStringList messages = ArtTargets::messages(rows, limit);
                // An empty list would mean that some row does not fit in a message even by itself.
                QVERIFY2(!messages.isEmpty(), qPrintable(name));
                QStringList joined;
                for (int i = 0; i < messages.size(); ++i) {
                    QVERIFY(ArtTargets::length(messages[i]) <= limit);
                    QStringList lines = messages[i].split(QLatin1Char('\n'));
                    // Only a split mosaic has headings. Each is taken off here, so what is left
                    // can be compared with the rows.
                    if (messages.size() > 1)
                        QCOMPARE(lines.takeFirst(),
                                 QStringLiteral("(%1/%2)").arg(i + 1).arg(messages.size()));
                    joined << lines;
                }
                QCOMPARE(joined, rows);
                // The composer knows only the app's own limit, so its messages are not compared
                // for the limit of 1000.
                if (limit == app.limit)
                    QCOMPARE(composer.messages(), messages);
            }
        }
    }
}

// The classic target keeps the classic text; another puts its first message on the clipboard,
// the next one on request.
void TestArtComposer::targetOnTheClipboard()
{
    ArtComposer composer = standardComposer();
    composer.choose(QStringLiteral("FUCK YOU"));
    // The long name makes the mosaic run over the limit: the third row alone, with 23 background
    // cells and 11 letters of 18 characters, takes 529 + 198 = 727.
    composer.select(0, 9); // :slightly_smiling_face: as the background, 23 characters
    composer.cambiaimagen();
    const QString classic = composer.composedText();
    QCOMPARE(QGuiApplication::clipboard()->text(), classic);
    composer.setTarget(4); // Discord, 2,000 characters
    // Changing the target leaves the classic text as it was; only the messages and the clipboard
    // change.
    QCOMPARE(composer.composedText(), classic);
    // Must hold before the second message is read below.
    QVERIFY(composer.messages().size() > 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), composer.messages()[0]);
    QVERIFY(composer.messages()[0].startsWith(QStringLiteral("(1/")));
    QVERIFY(composer.messages()[0].contains(QStringLiteral(":stuck_out_tongue:")));
    composer.nextMessage();
    QCOMPARE(QGuiApplication::clipboard()->text(), composer.messages()[1]);
    // Going back to the classic target fills the clipboard again without a new composition.
    composer.setTarget(0);
    QCOMPARE(QGuiApplication::clipboard()->text(), classic);
}

// The clipboard and the pictures need the application object that this macro creates. The moc file
// is included after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestArtComposer)
#include "tst_artcomposer.moc"
