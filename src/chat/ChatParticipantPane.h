#pragma once

class QAction;
class QCheckBox;
class QFrame;
class QSpinBox;
class QListWidget;
class QMenu;
class QWidget;

// The participant list on the right, with the moderator's "Control" / "Expulsar" menu.
struct ChatParticipantPane
{
    QFrame *Panel2 = nullptr;
    QListWidget *conectaus = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *expel = nullptr;     // "Expulsar"
    QCheckBox *ausente = nullptr; // show the user as away after `minutos` without activity
    QSpinBox *minutos = nullptr;

    /// Makes the pane and its menu inside `window`.
    static ChatParticipantPane build(QWidget *window);
};
