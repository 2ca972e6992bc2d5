#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// An error that ends the current event handler and reaches the error guard, which shows
// "(" + className + ") " + message.
class KorError : public std::exception
{
public:
    KorError(QString className, QString message);

    const QString &className() const { return m_className; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_className;
    QString m_message;
    QByteArray m_what;
};

// A text that is not a number (or a date) of the expected kind.
class ConvertError : public KorError
{
public:
    explicit ConvertError(const QString &message);
    /// "'%s' is not a valid integer value"
    static ConvertError notInteger(const QString &text);
    /// "'%s' is not a valid floating point value"
    static ConvertError notFloat(const QString &text);
    /// "'%s' is not a valid date"
    static ConvertError notDate(const QString &text);
};

// "List index out of bounds (%d)"
class ListError : public KorError
{
public:
    explicit ListError(qint64 index);
};

// "File not found" or "I/O error %d" (errno of the failed call).
class InOutError : public KorError
{
public:
    explicit InOutError(int code);
    static InOutError fileNotFound();

private:
    explicit InOutError(const QString &message);
};

// "Unable to write to %s"
class IniError : public KorError
{
public:
    explicit IniError(const QString &path);
};
