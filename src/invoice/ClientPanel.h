#pragma once

class QFrame;
class QLineEdit;
class QWidget;

// The client's name, address, telephone, town and tax number, each beside its caption.
struct ClientPanel
{
    QFrame *frame = nullptr;
    QLineEdit *name = nullptr;
    QLineEdit *address = nullptr;
    QLineEdit *phone = nullptr;
    QLineEdit *town = nullptr;
    QLineEdit *taxId = nullptr;

    static ClientPanel build(QWidget *window);
};
