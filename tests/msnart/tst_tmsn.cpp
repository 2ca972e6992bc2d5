/*
 * Drives a Tmsn window through its own widgets and checks the text it puts on the clipboard, the
 * slot selectors, the preview, the hint and the screen reader texts. init() builds a fresh
 * prompter and window for each test and cleanup() destroys them, so no selection carries over. A
 * typical test picks entries with real mouse clicks through pick(), then reads back captions,
 * selections and clipboard. The clipboard is shared by the whole process, so tests overwrite it
 * with a marker, "antes", before checking that a particular action writes to it.
 */
#include "msnart/EmoticonSelector.h"
#include "msnart/EmoticonTable.h"
#include "msnart/Tmsn.h"

#include "FakeToolHost.h"
#include "ScreenReaderWalk.h"
#include "ScriptedPrompter.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// hintButton() compares this with the prompter's message as a whole, so a change to accents,
// spaces or punctuation in the window's text must be repeated here.
const QString hint = QStringLiteral(
    "Una vez seleccionado el dibujo o texto que quieres crear, ve al messenger y donde se escribe "
    "haz clic con el botón secundario del ratón, selecciona pegar y ya tienes el código del "
    "dibujo preparado para enviarse.");

QString clipboardText()
{
    return QApplication::clipboard()->text();
}

} // namespace

class TestTmsn : public QObject
{
    Q_OBJECT

private:
    // The names are object names set on the widgets. findChild() gives null for an unknown name or
    // another widget type, so a renamed widget has to be renamed here too.
    QComboBox *combo(const char *name) const { return m_window->findChild<QComboBox *>(name); }
    QLabel *label(const char *name) const { return m_window->findChild<QLabel *>(name); }

    // Opens the list and clicks the item, as the user does.
    static void pick(QComboBox *selector, int index)
    {
        // The item rectangles used below belong to the open list, so the popup must be on screen
        // before a click can be aimed.
        selector->showPopup();
        QAbstractItemView *list = selector->view();
        QTRY_VERIFY(list->isVisible());
        const QModelIndex item = list->model()->index(index, 0);
        // The slot lists have 43 rows, so a row such as 37 may lie outside the viewport. Scrolling
        // first brings its rectangle to where the click can reach it.
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        QTRY_VERIFY(!list->isVisible());
    }

    // A hidden label gives "-" instead of its text. isVisibleTo() asks about the label's state
    // relative to the window, so the answer does not depend on the window being on screen.
    QStringList slotCaptions() const
    {
        QStringList captions;
        for (const char *name : {"Label1", "Label2", "Label3", "Label4"})
            captions << (label(name)->isVisibleTo(m_window.get()) ? label(name)->text() : "-");
        return captions;
    }

    // Reads hidden selectors as well as visible ones, which is how a test sees what a hidden slot
    // has kept. -1 means that nothing is selected.
    QList<int> slotSelections() const
    {
        QList<int> selections;
        for (const char *name :
             {"FlatComboBox1", "FlatComboBox2", "FlatComboBox3", "FlatComboBox4"})
            selections << combo(name)->currentIndex();
        return selections;
    }

private slots:
    // Qt Test calls init() before and cleanup() after each test function by their names; they are
    // not tests themselves.
    void init();
    void cleanup();

    void startsEmpty();
    void pictureClearsBannerAndBack();
    void hiddenSlotsKeepSelectionAndCaption();
    void slotChangeRecomposes();
    void openingSlotListCopies();
    void previewShowsComposition();
    void selectorItemLayout();
    void hintButton();
    void screenReaderHearsThePictures();
    void targetAppCountsAndSplits();

private:
    // Members are destroyed in reverse order, so the window goes before the host it was built
    // with.
    std::unique_ptr<ScriptedPrompter> m_prompter;
    FakeToolHost m_host;
    std::unique_ptr<Tmsn> m_window;
};

void TestTmsn::init()
{
    // The counts expected further down have a dot between thousands, as in "2.000" and "65.536",
    // so the locale is fixed before the window is built.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    // Created before the window so that a message shown during construction would be recorded too;
    // startsEmpty() expects none.
    m_prompter = std::make_unique<ScriptedPrompter>();
    // A marker set before construction: when startsEmpty() then finds an empty clipboard, it was
    // the window that replaced the text.
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    m_window = std::make_unique<Tmsn>(m_host);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestTmsn::cleanup()
{
    // The window goes first, so the prompter is still there while the window is being destroyed.
    m_window.reset();
    m_prompter.reset();
}

void TestTmsn::startsEmpty()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("KorMSN 1.1"));
    // 381 x 372 for the art and the row of the target app below it.
    QCOMPARE(m_window->size(), QSize(381, 452));
    QCOMPARE(combo("destino")->currentText(), QStringLiteral("Messenger (códigos)"));
    QCOMPARE(label("cuenta")->text(), QStringLiteral("Messenger: 0 caracteres"));
    QCOMPARE(combo("tipo")->currentIndex(), -1);
    QCOMPARE(combo("tipo2")->currentIndex(), -1);
    QCOMPARE(combo("tipo")->count(), 7);
    QCOMPARE(combo("tipo2")->count(), 14);
    QCOMPARE(slotCaptions(), QStringList({"Fondo", "Letras", "-", "-"}));
    QCOMPARE(slotSelections(), QList<int>({-1, -1, -1, -1}));
    QComboBox *first = combo("FlatComboBox1");
    // Row and number coincide, padded to two digits: row 4 reads "04", and row 42, the last of the
    // 43, reads "42".
    QCOMPARE(first->count(), 43);
    QCOMPARE(first->itemText(4), QStringLiteral("04"));
    QCOMPARE(first->itemText(42), QStringLiteral("42"));
    // Building the window composes the starting grid with no slot chosen: nothing.
    QCOMPARE(clipboardText(), QString());
    QCOMPARE(m_prompter->messages, QStringList());
}

void TestTmsn::pictureClearsBannerAndBack()
{
    pick(combo("tipo2"), 7); // Love
    QCOMPARE(combo("tipo2")->currentText(), QStringLiteral("Love"));
    QCOMPARE(slotCaptions(), QStringList({"Fondo", "Letras", "-", "-"}));
    // The entry sets the two slots it uses, 36 for the background and 23 for the letters. The
    // other two have not been set by any entry yet and stay at -1.
    QCOMPARE(slotSelections(), QList<int>({36, 23, -1, -1}));
    QVERIFY(clipboardText().startsWith(QStringLiteral("(S)(S)(S)")));

    pick(combo("tipo"), 2); // Rosa
    // The two lists exclude each other: a choice in one puts the other back to -1, here and in the
    // opposite direction below.
    QCOMPARE(combo("tipo2")->currentIndex(), -1);
    QCOMPARE(combo("tipo")->currentText(), QStringLiteral("Rosa"));
    QCOMPARE(slotCaptions(), QStringList({"Flor", "Hojas", "Tallo", "Fondo"}));
    QCOMPARE(slotSelections(), QList<int>({23, 4, 42, 3}));
    QVERIFY(clipboardText().startsWith(QStringLiteral("(D)(L)(D)(L)")));

    pick(combo("tipo2"), 0); // HI
    QCOMPARE(combo("tipo")->currentIndex(), -1);
    QCOMPARE(slotCaptions(), QStringList({"Fondo", "Letras", "-", "-"}));
    QVERIFY(clipboardText().startsWith(QStringLiteral("(X)(X)(X)(X)(X)(X)(X)(X)(X)(X)(X)(X)(X)(X)"
                                                      "(X)\r\n(X)(P)(X)(X)(X)(P)")));
}

void TestTmsn::hiddenSlotsKeepSelectionAndCaption()
{
    pick(combo("tipo"), 2); // Rosa sets all four
    pick(combo("tipo"), 3); // Corazón hides three and four
    QCOMPARE(slotCaptions(), QStringList({QString::fromUtf16(u"Corazón"), "Fondo", "-", "-"}));
    // 23 and 27 are the heart's own values, while 42 and 3 are what Rosa left in the slots that
    // are now hidden.
    QCOMPARE(slotSelections(), QList<int>({23, 27, 42, 3}));
    pick(combo("tipo2"), 8); // I Love YOU shows them again with its own set-up
    QCOMPARE(slotCaptions(),
             QStringList({"Superior", "Texto", "Fondo", QString::fromUtf16(u"Corazón")}));
    QCOMPARE(slotSelections(), QList<int>({4, 23, 37, 23}));
}

void TestTmsn::slotChangeRecomposes()
{
    pick(combo("tipo"), 3); // Corazón: (L) on (F)
    pick(combo("FlatComboBox2"), 37);
    QCOMPARE(combo("FlatComboBox2")->currentText(), QStringLiteral("37"));
    // Sections count from zero, so this is the second row. Slot 2 is the background, and its new
    // picture (*) now surrounds the hearts, which are unchanged.
    QCOMPARE(clipboardText().section(QStringLiteral("\r\n"), 1, 1),
             QStringLiteral("(*)(*)(L)(L)(*)(*)(*)(L)(L)(*)(*)"));

    // Changing a slot before any entry is chosen composes nothing but still hands over the text.
    m_window = std::make_unique<Tmsn>(m_host);
    // The marker is set after construction, because building the window empties the clipboard by
    // itself. Only then does the empty text below come from the slot change.
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    m_window->show();
    pick(combo("FlatComboBox1"), 9);
    QCOMPARE(clipboardText(), QString());
}

void TestTmsn::openingSlotListCopies()
{
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    auto *selector = m_window->findChild<EmoticonSelector *>("FlatComboBox1");
    selector->showPopup();
    // Checked without waiting, so the copy has to happen inside showPopup(). With no entry chosen
    // the text is empty, but it still replaces the marker.
    QCOMPARE(clipboardText(), QString());
    selector->hidePopup();

    pick(combo("tipo"), 5); // Luna
    const QString luna = clipboardText();
    // Puts the marker back, so that finding Luna's text again proves that opening the list copied
    // it, not the earlier pick.
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    selector->showPopup();
    QCOMPARE(clipboardText(), luna);
    selector->hidePopup();
}

void TestTmsn::previewShowsComposition()
{
    auto *image = label("Image1");
    QCOMPARE(image->size(), QSize(355, 247));
    QImage shown = image->pixmap().toImage();
    QCOMPARE(shown.pixel(8, 8), qRgb(255, 255, 255));
    pick(combo("tipo2"), 3); // OK: the background is (X)
    // Brought to the same format as the expected image, so that the comparison is about pixels and
    // not about how they are stored.
    shown = image->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage expected(16, 16, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is compared. Painting over white gives transparent parts the colour of the
    // preview's ground.
    QPainter(&expected).drawImage(0, 0, EmoticonTable::picture(4));
    QCOMPARE(shown.copy(19, 0, 16, 16), expected);
}

void TestTmsn::selectorItemLayout()
{
    QImage item(60, 16, QImage::Format_ARGB32_Premultiplied);
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, Qt::blue);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    for (const bool selected : {false, true}) {
        // Red is neither of the expected backgrounds, so a pixel that paintItem() leaves untouched
        // shows up in the checks.
        item.fill(Qt::red);
        {
            // The inner block ends the painter before the pixels of the image are read.
            QPainter painter(&item);
            EmoticonItemDelegate::paintItem(painter, item.rect(), 23, QStringLiteral("23"),
                                            selected, palette);
        }
        const QRgb background = selected ? qRgb(0, 0, 255) : qRgb(255, 255, 255);
        QImage expected(16, 16, QImage::Format_ARGB32_Premultiplied);
        expected.fill(background);
        QPainter(&expected).drawImage(0, 0, EmoticonTable::picture(23));
        QCOMPARE(item.copy(0, 0, 16, 16), expected);
        // Column 17 lies just right of the 16-pixel picture and column 59 is the last one, so the
        // background must fill the gap and reach the far edge.
        QCOMPARE(item.pixel(17, 15), background);
        QCOMPARE(item.pixel(59, 15), background);
        bool text = false;
        // Any pixel that differs from the background counts as text, so the check does not depend
        // on a font's exact glyphs.
        for (int x = 18; x < 40 && !text; ++x) {
            for (int y = 0; y < 16 && !text; ++y)
                text = item.pixel(x, y) != background;
        }
        QVERIFY(text);
    }
}

void TestTmsn::hintButton()
{
    m_window->findChild<QPushButton *>("FlatButton2")->click();
    QCOMPARE(m_prompter->messages, QStringList{hint});
}

// For Discord the banner is written in :codes:, counted against 2,000 characters and split at
// its rows; the next message goes to the clipboard on request.
void TestTmsn::targetAppCountsAndSplits()
{
    // If every cell were background, a row would take 34 x 23 = 782 characters. Two rows fit in
    // 2,000 but three need 2,346, so five rows go out as 2 + 2 + 1, the three messages expected
    // below.
    pick(combo("tipo2"), 9);         // "FUCK YOU", 5 rows of 34
    pick(combo("FlatComboBox1"), 9); // its background :slightly_smiling_face:, 23 characters
    // Kept to show at the end that going through the other apps and back gives the same Messenger
    // text.
    const QString classic = clipboardText();
    QVERIFY(label("cuenta")->text().startsWith(QStringLiteral("Messenger: ")));
    auto *next = m_window->findChild<QPushButton *>("siguiente");
    // With a single message there is nothing to move on to, so the button is enabled only once the
    // text has been split.
    QVERIFY(!next->isEnabled());
    pick(combo("destino"), 4);
    QVERIFY2(label("cuenta")->text().contains(QStringLiteral("más de 2.000: en 3 mensajes; el 1 "
                                                             "está en el portapapeles")),
             qPrintable(label("cuenta")->text()));
    QVERIFY(clipboardText().startsWith(QStringLiteral("(1/3)\n:slightly_smiling_face:")));
    QVERIFY(next->isEnabled());
    next->click();
    QVERIFY(clipboardText().startsWith(QStringLiteral("(2/3)\n")));
    QVERIFY(label("cuenta")->text().endsWith(QStringLiteral("el 2 está en el portapapeles")));
    pick(combo("destino"), 1); // WhatsApp: all in one message of emoji
    QVERIFY(label("cuenta")->text().endsWith(QStringLiteral("caracteres de 65.536 como máximo")));
    QVERIFY(clipboardText().startsWith(QStringLiteral("🙂")));
    pick(combo("destino"), 0);
    QCOMPARE(clipboardText(), classic);
}

// The slot lists show a code beside each picture; a screen reader says what the picture shows.
void TestTmsn::screenReaderHearsThePictures()
{
    const QComboBox *selector = combo("FlatComboBox1");
    QCOMPARE(selector->itemData(4, Qt::AccessibleTextRole).toString(),
             QStringLiteral("04, figura azul"));
    QCOMPARE(selector->itemData(23, Qt::AccessibleTextRole).toString(),
             QStringLiteral("23, corazón rojo"));
    QCOMPARE(m_window->findChild<QLabel *>("Image1")->accessibleName(),
             QStringLiteral("Vista previa del dibujo"));
    // Accessibility is on just for the walk. It is switched off before the check because a failing
    // QVERIFY2 returns at once and would leave it on for later tests.
    QAccessible::setActive(true);
    const QStringList faults = ScreenReaderWalk::faults(*m_window);
    QAccessible::setActive(false);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
}

QTEST_MAIN(TestTmsn)
#include "tst_tmsn.moc"
