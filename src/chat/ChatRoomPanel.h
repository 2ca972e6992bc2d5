#pragma once

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The row a host sees under the top bar: where the others connect, and a button to copy it.
struct ChatRoomPanel
{
    QFrame *sala = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *salaip = nullptr;
    QPushButton *copiasala = nullptr;
    QCheckBox *historial = nullptr; // the last lines for those who join

    /// Makes the row inside `window`, hidden.
    static ChatRoomPanel build(QWidget *window);
};
