#pragma once

#include "converter/ConversionRegistry.h"

#include <QWidget>

class NumberSpinEdit;
class QComboBox;
class QPlainTextEdit;
class QTabBar;
class ToolHost;

// The unit converter: one value in one unit, shown in every unit of the same family.
class Tconvertt : public QWidget
{
    Q_OBJECT
public:
    explicit Tconvertt(ToolHost &host, QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildFamilies();
    void fillTypes();
    void recompute();
    int widthForTexts() const;

    const ConversionRegistry &m_registry;
    QTabBar *ConvFamilies;
    NumberSpinEdit *ConvValue;
    QComboBox *ConvTypes;
    QPlainTextEdit *ConvResults;
};
