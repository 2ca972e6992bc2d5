#pragma once

#include <QString>

// An INI file in Windows-1252, opened by path at every call and never cached.
// Section and key names match without regard to case; a missing file, section or key reads as
// the caller's default. A write replaces one value in place, keeps every other line byte for
// byte, creates the file and section when missing, and replaces the file atomically.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    bool exists() const;

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const;
    /// True for a non-zero integer, false for 0, `defaultValue` when missing or not an integer.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    /// The value of `key` in `section` of INI text `bytes`, as readString() reads a file.
    static QString valueIn(const QByteArray &bytes, const QString &section, const QString &key,
                           const QString &defaultValue = QString());

    /// Throws IniError when the file cannot be written, or when the section, the key or the
    /// value holds a line break (it would start a line of its own): then nothing is written.
    void writeString(const QString &section, const QString &key, const QString &value);
    /// Writes "1" or "0".
    void writeBool(const QString &section, const QString &key, bool value);

private:
    QString m_path;
};
