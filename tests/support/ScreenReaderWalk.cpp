#include "ScreenReaderWalk.h"

#include "common/ControlNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>

namespace ScreenReaderWalk {

namespace {

// Controls that show no text of their own: a screen reader knows them only by their name.
bool showsNoTextOfItsOwn(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QAbstractItemView *>(widget) ||
           qobject_cast<const QProgressBar *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           (qobject_cast<const QAbstractSlider *>(widget) &&
            !qobject_cast<const QScrollBar *>(widget));
}

// Parts of a composite control (a combo box's editor and list, a spin box's editor, a list's
// header, a scroll area's bars): the control they belong to speaks for them.
bool isPartOfAnother(const QWidget *widget)
{
    if (qobject_cast<const QScrollBar *>(widget))
        return true;
    for (const QWidget *owner = widget->parentWidget(); owner && !owner->isWindow();
         owner = owner->parentWidget()) {
        if (qobject_cast<const QComboBox *>(owner) ||
            qobject_cast<const QAbstractSpinBox *>(owner) ||
            qobject_cast<const QAbstractItemView *>(owner))
            return true;
    }
    return false;
}

// What a person gives a value to: boxes typed into or chosen in, lists, check boxes, radios.
bool isInput(const QWidget *widget)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return !edit->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *view = qobject_cast<const QAbstractItemView *>(widget))
        return view->selectionMode() != QAbstractItemView::NoSelection;
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QCheckBox *>(widget) ||
           qobject_cast<const QRadioButton *>(widget) ||
           (qobject_cast<const QAbstractSlider *>(widget) &&
            !qobject_cast<const QScrollBar *>(widget));
}

QString shownAs(const QWidget *widget, const QWidget &window)
{
    if (widget == &window)
        return QStringLiteral("window");
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    // An unnamed control is found through the nearest named one around it.
    QString shown = QString::fromLatin1(widget->metaObject()->className());
    for (const QWidget *at = widget->parentWidget(); at && at != &window; at = at->parentWidget()) {
        if (!at->objectName().isEmpty() && !at->objectName().startsWith(QLatin1String("qt_")))
            return shown + QStringLiteral(" in ") + at->objectName();
    }
    return shown;
}

// A word no person would say: a control's objectName, a class name, a designer's default name
// ("Memo1", "LabeledEdit7"), a joined or underscored word ("StatusBar", "rich_edit").
bool isIdentifier(const QString &heard, const QSet<QString> &objectNames,
                  const QSet<QString> &texts)
{
    const QString name = heard.trimmed();
    // What a person reads in the window is no identifier, however it is spelt ("KorMSN").
    if (name.isEmpty() || texts.contains(name) ||
        name.contains(QRegularExpression(QStringLiteral("\\s"))))
        return false;
    static const QRegularExpression designerName(QStringLiteral("^[A-Za-z_]+[0-9]+$"));
    static const QRegularExpression joined(QStringLiteral("[a-z][A-Z]|_|^Q[A-Z]"));
    return objectNames.contains(name) || designerName.match(name).hasMatch() ||
           joined.match(name).hasMatch();
}

// Shown, or shown once its page of a tab or stacked widget is the current one.
bool visibleOnItsPage(const QWidget *widget, const QWidget &window)
{
    for (const QWidget *at = widget; at && at != &window; at = at->parentWidget()) {
        if (at->isHidden() && !qobject_cast<const QStackedWidget *>(at->parentWidget()))
            return false;
    }
    return true;
}

// The page of a tab or stacked widget a control stands on, nullptr outside any.
const QWidget *pageOf(const QWidget *widget)
{
    for (const QWidget *at = widget; at && !at->isWindow(); at = at->parentWidget()) {
        if (qobject_cast<const QStackedWidget *>(at->parentWidget()))
            return at;
    }
    return nullptr;
}

QRect placeIn(const QWidget *widget, const QWidget &window)
{
    // Window coordinates make widgets with different parents comparable.
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

// The label a person reads as the control's caption: its buddy, else a label on its row just
// left of it, or just above it and starting where it starts.
const QLabel *captionBeside(const QWidget *control, const QWidget &window)
{
    const QList<QLabel *> labels = window.findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->buddy() == control && visibleOnItsPage(label, window))
            return label;
    }
    if (!visibleOnItsPage(control, window))
        return nullptr;
    const QRect box = placeIn(control, window);
    for (const QLabel *label : labels) {
        // A caption has words; a label of digits beside a control is a value it shows.
        const QString caption = captionText(*label);
        if (!visibleOnItsPage(label, window) || pageOf(label) != pageOf(control) ||
            std::none_of(caption.cbegin(), caption.cend(), [](QChar c) { return c.isLetter(); }) ||
            !label->pixmap().isNull() || label->window() != control->window())
            continue;
        const QRect text = placeIn(label, window);
        const bool onItsLeft = text.right() <= box.left() && box.left() - text.right() <= 24 &&
                               qAbs(text.center().y() - box.center().y()) <= box.height() / 2;
        const bool above = text.bottom() <= box.top() && box.top() - text.bottom() <= 8 &&
                           qAbs(text.left() - box.left()) <= 8;
        if (onItsLeft || above)
            return label;
    }
    return nullptr;
}

// The name a screen reader says: the one given, else the buddy caption Qt falls back on.
QString heardName(const QWidget *widget, const QWidget &window)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (label->buddy() == widget)
            return captionText(*label);
    }
    return QString();
}

bool isPicture(const QLabel *label)
{
    return !label->pixmap().isNull() || label->movie() ||
           (label->text().isEmpty() && !label->accessibleName().isEmpty());
}

// List items that show only a picture (an emoticon strip) must say what it shows.
void checkItems(const QAbstractItemView *view, const QString &shown, QStringList &found)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    int unnamed = 0;
    int first = -1;
    const int rows = std::min(model->rowCount(view->rootIndex()), 500);
    const int columns = std::min(model->columnCount(view->rootIndex()), 20);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            if (index.data(Qt::DecorationRole).isNull() ||
                !index.data(Qt::DisplayRole).toString().isEmpty() ||
                !index.data(Qt::AccessibleTextRole).toString().isEmpty())
                continue;
            if (unnamed++ == 0)
                first = row;
        }
    }
    if (unnamed > 0)
        found << shown + QStringLiteral(": %1 item(s) showing a picture without a name (row %2)")
                             .arg(unnamed)
                             .arg(first);
}

void checkNames(QWidget &window, QStringList &found)
{
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    widgets.prepend(&window);
    // An objectName is an identifier unless a person also sees it as a text ("Korvanix").
    QSet<QString> objectNames;
    QSet<QString> texts;
    for (const QWidget *widget : widgets) {
        if (!widget->objectName().isEmpty())
            objectNames.insert(widget->objectName());
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts.insert(captionText(*label));
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts.insert(button->text().remove(QLatin1Char('&')).trimmed());
        else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            texts.insert(group->title().trimmed());
        else if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts.insert(tabs->tabText(i).remove(QLatin1Char('&')).trimmed());
        }
    }
    objectNames -= texts;
    const auto isIdentifier = [&](const QString &name) {
        return ScreenReaderWalk::isIdentifier(name, objectNames, texts);
    };

    const QString title = window.windowTitle().trimmed();
    if (title.isEmpty())
        found << QStringLiteral("window: no title");
    else if (isIdentifier(title))
        found << QStringLiteral("window: titled by an identifier \"%1\"").arg(title);

    for (QWidget *widget : widgets) {
        const QString objectName = widget->objectName();
        if (objectName.startsWith(QLatin1String("qt_")) || widget->window() != &window)
            continue;
        const QString shown = shownAs(widget, window);
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
        const QAccessible::Role role = interface ? interface->role() : QAccessible::NoRole;
        if (!widget->isWindow() && (role == QAccessible::Window || role == QAccessible::Dialog))
            found << shown + QStringLiteral(": window role inside a window");
        if (widget == &window)
            continue;

        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            if (isPicture(label)) {
                const QString name = label->accessibleName();
                if (name.trimmed().isEmpty())
                    found << shown + QStringLiteral(": picture without a name");
                else if (isIdentifier(name))
                    found << shown + QStringLiteral(": picture named by an identifier \"%1\"")
                                         .arg(name);
            } else if (!label->accessibleName().isEmpty() &&
                       label->accessibleName() != label->text()) {
                found << shown + QStringLiteral(": label named \"%1\", its text is \"%2\"")
                                     .arg(label->accessibleName(), label->text());
            }
            continue;
        }
        if (isPartOfAnother(widget))
            continue;

        const QLabel *caption =
            showsNoTextOfItsOwn(widget) ? captionBeside(widget, window) : nullptr;
        const QString heard = heardName(widget, window);
        if (const auto *bar = qobject_cast<const QStatusBar *>(widget)) {
            // Qt reads a status bar's message as its name, unless a name was given.
            if (!bar->accessibleName().isEmpty() && bar->findChildren<QLabel *>().isEmpty())
                found << shown + QStringLiteral(": status bar named \"%1\" hides its messages")
                                     .arg(bar->accessibleName());
            else if (isIdentifier(bar->accessibleName()))
                found << shown + QStringLiteral(": status bar named by an identifier \"%1\"")
                                     .arg(bar->accessibleName());
            continue;
        }
        if (caption && !captionText(*caption).isEmpty() && heard != captionText(*caption)) {
            found << shown + QStringLiteral(": named \"%1\", the caption beside it is \"%2\"")
                                 .arg(heard, captionText(*caption));
        } else if (!caption && isIdentifier(widget->accessibleName())) {
            found << shown + QStringLiteral(": named by an identifier \"%1\"")
                                 .arg(widget->accessibleName());
        } else if (showsNoTextOfItsOwn(widget) && heard.trimmed().isEmpty()) {
            found << shown + QStringLiteral(": no name");
        }
        if (const auto *combo = qobject_cast<const QComboBox *>(widget);
            combo && combo->lineEdit() && combo->lineEdit()->accessibleName().trimmed().isEmpty())
            found << shown + QStringLiteral(": its edit box has no name");
        if (const auto *view = qobject_cast<const QAbstractItemView *>(widget))
            checkItems(view, shown, found);
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        if (button && button->text().isEmpty() && heard.isEmpty())
            found << shown + QStringLiteral(": button without a caption or name");
    }
}

// Where keyboard focus goes for `focused`: the input it belongs to (a combo box's editor, a
// spin box's editor, a list's viewport).
const QWidget *inputHolding(const QWidget *focused, const QList<QWidget *> &inputs)
{
    for (const QWidget *at = focused; at; at = at->parentWidget()) {
        if (inputs.contains(at))
            return at;
        if (at->isWindow())
            break;
    }
    return nullptr;
}

// The radio buttons Tab treats as one stop: those that exclude each other in one parent.
QList<QWidget *> radioGroup(QRadioButton *radio)
{
    QList<QWidget *> group;
    if (!radio->autoExclusive() || !radio->parentWidget()) {
        group << radio;
        return group;
    }
    const auto siblings =
        radio->parentWidget()->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (QRadioButton *sibling : siblings) {
        if (sibling->autoExclusive() && sibling->group() == radio->group())
            group << sibling;
    }
    return group;
}

// Presses Tab through the window once round and lists the inputs in view that it never reached.
QStringList unreachedInView(QWidget &window, const QString &where)
{
    QList<QWidget *> inputs;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (widget->window() == &window && !widget->objectName().startsWith(QLatin1String("qt_")) &&
            !isPartOfAnother(widget) && isInput(widget) && widget->isVisibleTo(&window) &&
            widget->isEnabled())
            inputs << widget;
    }
    QSet<const QWidget *> reached;
    const int presses = int(window.findChildren<QWidget *>().size()) + 2;
    const QWidget *start = nullptr;
    for (int i = 0; i < presses; ++i) {
        // Sent to the window itself, so a box that takes Tab as text does not stop the walk.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &tab);
        const QWidget *focused = window.focusWidget();
        if (!focused || (focused == start && i > 0))
            break;
        if (!start)
            start = focused;
        if (const QWidget *input = inputHolding(focused, inputs))
            reached.insert(input);
    }
    QStringList found;
    QSet<const QWidget *> told;
    for (QWidget *input : inputs) {
        if (reached.contains(input) || told.contains(input))
            continue;
        if (auto *radio = qobject_cast<QRadioButton *>(input)) {
            const QList<QWidget *> group = radioGroup(radio);
            for (const QWidget *member : group)
                told.insert(member);
            if (std::any_of(group.cbegin(), group.cend(),
                            [&](const QWidget *member) { return reached.contains(member); }))
                continue;
        }
        found << shownAs(input, window) + QStringLiteral(": Tab never reaches it") + where;
    }
    return found;
}

void checkTabStops(QWidget &window, QStringList &found)
{
    QList<QTabWidget *> tabWidgets;
    for (QTabWidget *tabs : window.findChildren<QTabWidget *>()) {
        if (tabs->window() == &window)
            tabWidgets << tabs;
    }
    std::vector<std::pair<QTabWidget *, int>> was;
    for (QTabWidget *tabs : tabWidgets)
        was.emplace_back(tabs, tabs->currentIndex());

    QStringList unreached = unreachedInView(window, QString());
    for (QTabWidget *tabs : tabWidgets) {
        // Bring the tab widget into view on the pages of the tab widgets around it.
        for (QWidget *child = tabs; child && child != &window; child = child->parentWidget()) {
            if (auto *outer = qobject_cast<QTabWidget *>(
                    child->parentWidget() ? child->parentWidget()->parentWidget() : nullptr);
                outer && outer->indexOf(child) >= 0)
                outer->setCurrentWidget(child);
        }
        for (int page = 0; page < tabs->count(); ++page) {
            if (!tabs->isTabEnabled(page))
                continue;
            tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            unreached << unreachedInView(window,
                                         QStringLiteral(" (page \"%1\")").arg(tabs->tabText(page)));
        }
    }
    for (const auto &[tabs, index] : was)
        tabs->setCurrentIndex(index);
    // An input seen on several pages is told once, the first time.
    QSet<QString> controls;
    for (const QString &fault : std::as_const(unreached)) {
        const QString control = fault.section(QLatin1Char(':'), 0, 0);
        if (!controls.contains(control)) {
            controls.insert(control);
            found << fault;
        }
    }
}

} // namespace

QStringList faults(QWidget &window)
{
    window.show();
    QCoreApplication::processEvents();
    QStringList found;
    checkNames(window, found);
    checkTabStops(window, found);
    return found;
}

} // namespace ScreenReaderWalk
