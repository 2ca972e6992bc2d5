#include "mail/GMimeText.h"

#include <algorithm>

namespace GMimeText {

QString take(char *text)
{
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

namespace {

// A mailbox as GMime writes it for display, without asking the IDN library about an address
// that is plain ASCII (it is its own IDN form): that question costs more than the rest of a
// header row.
QString mailboxText(InternetAddress *address)
{
    InternetAddressMailbox *mailbox = INTERNET_ADDRESS_MAILBOX(address);
    const char *addr = internet_address_mailbox_get_addr(mailbox);
    const QByteArray plain = addr ? QByteArray(addr) : QByteArray();
    const bool ascii = std::all_of(plain.cbegin(), plain.cend(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const QString shown = ascii ? QString::fromUtf8(plain)
                                : QString::fromUtf8(internet_address_mailbox_get_idn_addr(mailbox));
    const char *name = internet_address_get_name(address);
    if (!name || !*name)
        return shown;
    return take(g_mime_utils_quote_string(name)) + QStringLiteral(" <") + shown + QLatin1Char('>');
}

} // namespace

QStringList addresses(InternetAddressList *list)
{
    QStringList texts;
    if (!list)
        return texts;
    const int count = internet_address_list_length(list);
    for (int i = 0; i < count; ++i) {
        InternetAddress *address = internet_address_list_get_address(list, i);
        texts << (INTERNET_ADDRESS_IS_MAILBOX(address)
                      ? mailboxText(address)
                      : take(internet_address_to_string(address, nullptr, FALSE)));
    }
    return texts;
}

QDateTime dateTime(GDateTime *date)
{
    if (!date)
        return QDateTime();
    // An offset, not a time zone object: one is made for every header listed.
    return QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(date), Qt::OffsetFromUTC,
                                         int(g_date_time_get_utc_offset(date) / G_USEC_PER_SEC));
}

} // namespace GMimeText
