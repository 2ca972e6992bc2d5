#include "mail/GMimeHandle.h"
#include "mail/MailAddress.h"

namespace {

// Semicolons end groups in RFC 5322, but users type them between addresses.
QString semicolonsAsCommas(const QString &text)
{
    QString result = text;
    bool quoted = false;
    int angle = 0;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c == QLatin1Char('\\') && quoted) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('<')) {
            ++angle;
        } else if (!quoted && c == QLatin1Char('>') && angle > 0) {
            --angle;
        } else if (!quoted && angle == 0 && c == QLatin1Char(';')) {
            result[i] = QLatin1Char(',');
        }
    }
    return result;
}

void collect(InternetAddressList *list, QVector<MailAddress> &out)
{
    const int count = internet_address_list_length(list);
    for (int i = 0; i < count; ++i) {
        InternetAddress *entry = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_GROUP(entry)) {
            collect(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(entry)), out);
            continue;
        }
        const char *address = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(entry));
        if (!address || !*address)
            continue;
        out.append(
            {QString::fromUtf8(internet_address_get_name(entry)), QString::fromUtf8(address)});
    }
}

} // namespace

namespace AddressList {

QVector<MailAddress> parse(const QString &text)
{
    GMimeHandle::ensureInitialized();
    QVector<MailAddress> result;
    const QByteArray utf8 = semicolonsAsCommas(text).toUtf8();
    auto list = GMimeHandle::adopt(internet_address_list_parse(nullptr, utf8.constData()));
    if (list)
        collect(list.get(), result);
    return result;
}

} // namespace AddressList
