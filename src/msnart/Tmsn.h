#pragma once

#include "msnart/ArtComposer.h"

#include <QWidget>

#include <array>

class EmoticonSelector;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class ToolHost;

// The messenger-art composer: pick a picture or a banner and the emoticon of each colour slot;
// the preview shows the mosaic and the clipboard holds its text.
class Tmsn : public QWidget
{
    Q_OBJECT
public:
    explicit Tmsn(ToolHost &host, QWidget *owner = nullptr);

private:
    void ComboBox1Change(int index);
    void tipo2Change(int index);
    void FlatComboBox1Change(int slot, int index);
    void SpeedButton2Click();
    void destinoChange(int index);
    void siguienteClick();
    /// The count of the composition as the target writes it, against the target's limit.
    void showCount();

    /// Shows, hides and captions the slot selectors as `name` asks, then composes it.
    void chooseEntry(const QString &name);
    /// Brings the selectors and the preview up to the composer's state.
    void showComposition();

    ArtComposer m_composer;
    QLabel *Label5;
    QComboBox *tipo;
    QLabel *Label7;
    QComboBox *tipo2;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    EmoticonSelector *FlatComboBox1;
    EmoticonSelector *FlatComboBox2;
    EmoticonSelector *FlatComboBox3;
    EmoticonSelector *FlatComboBox4;
    QPushButton *FlatButton2;
    QFrame *Panel1;
    QLabel *Image1;
    // The app the art is for, its count, its next message.
    QLabel *Label8;
    QComboBox *destino;
    QPushButton *siguiente;
    QLabel *cuenta;
    std::array<QLabel *, slotCount> m_slotLabels;
    std::array<EmoticonSelector *, slotCount> m_slotSelectors;
};
