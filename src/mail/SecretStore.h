#pragma once

#include <QString>

#include <optional>

// Passwords kept in the settings file in a protected form: "kvx1:" + base64(nonce + secretbox
// ciphertext) under a 32-byte key of this user ($XDG_DATA_HOME/korvanix/key, mode 0600, made
// on first use). A value without the prefix is a password stored in the clear by older files.
class SecretStore
{
public:
    /// The key file of the current user.
    static QString defaultKeyPath();

    explicit SecretStore(QString keyPath = defaultKeyPath());

    /// The protected form of `plain`; an empty password stays empty. Throws InOutError when the
    /// key cannot be made or read.
    QString protect(const QString &plain) const;
    /// The password behind `stored`; nullopt when it is protected with a key we do not have.
    std::optional<QString> reveal(const QString &stored) const;

private:
    /// The key, made first when there is none; empty when `create` is false and there is none.
    QByteArray key(bool create) const;

    QString m_keyPath;
};
