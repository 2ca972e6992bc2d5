/*
 * Turns raw message bytes into a ReceivedMessage with GMime. The parser class fills the header
 * fields first, then walks the MIME tree with a callback that appends text parts and attachments
 * to one shared list. That list is also what the attachment search runs over, so its order decides
 * which of two equal names is found.
 */
#include "mail/ReceivedMessage.h"

#include "mail/GMimeHandle.h"
#include "mail/GMimeText.h"
#include "mail/Uudecode.h"

using GMimeHandle::adopt;

namespace {

QString header(GMimeMessage *message, const char *name)
{
    const char *raw = g_mime_object_get_header(GMIME_OBJECT(message), name);
    if (!raw)
        return QString();
    return GMimeText::take(g_mime_utils_header_decode_text(nullptr, raw)).trimmed();
}

// X-Priority wins when its first character is 1 to 5, so "2 (High)" gives 2. Otherwise Importance
// and Priority are consulted, with the high values tested before the low ones, and a message with
// none of these is normal, 3.
int priorityOf(GMimeMessage *message)
{
    const QString xPriority = header(message, "X-Priority");
    if (!xPriority.isEmpty() && xPriority.at(0) >= QLatin1Char('1') &&
        xPriority.at(0) <= QLatin1Char('5'))
        return xPriority.at(0).digitValue();
    const QString importance = header(message, "Importance").toLower();
    const QString priority = header(message, "Priority").toLower();
    if (importance == QLatin1String("high") || priority == QLatin1String("urgent"))
        return 1;
    if (importance == QLatin1String("low") || priority == QLatin1String("non-urgent"))
        return 5;
    return 3;
}

QByteArray decodedContent(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return QByteArray();
    // Writing the wrapper to a stream undoes the transfer encoding, such as base64. The byte array
    // belongs to the memory stream, so its bytes are copied into the result before the stream is
    // released.
    auto memory = adopt(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, memory.get());
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

QString contentTypeOf(GMimeObject *object)
{
    GMimeContentType *type = g_mime_object_get_content_type(object);
    if (!type)
        return QStringLiteral("text/plain");
    return QString::fromUtf8(g_mime_content_type_get_media_type(type)).toLower() +
           QLatin1Char('/') +
           QString::fromUtf8(g_mime_content_type_get_media_subtype(type)).toLower();
}

// Called by GMime for the objects in the message; `data` is the part list being filled. Containers
// such as multiparts are not GMimePart and are passed over here, since GMime visits their children
// itself.
void collectPart(GMimeObject *, GMimeObject *object, gpointer data)
{
    auto &parts = *static_cast<QVector<ReceivedMessage::Part> *>(data);
    if (!GMIME_IS_PART(object))
        return;
    GMimePart *part = GMIME_PART(object);
    const QString type = contentTypeOf(object);
    const char *fileName = g_mime_part_get_filename(part);
    // This test comes before the text test, so a text file sent with a name becomes an attachment
    // and not displayed text. An attachment without a name is kept with an empty fileName.
    if (fileName || g_mime_part_is_attachment(part)) {
        ReceivedMessage::Part attachment;
        attachment.kind = ReceivedMessage::Part::Kind::Attachment;
        attachment.contentType = type;
        attachment.fileName = QString::fromUtf8(fileName);
        attachment.data = decodedContent(part);
        parts.append(attachment);
        return;
    }
    // Whatever is neither named, marked as an attachment nor text, such as an inline image without
    // a name, is left out of the list.
    if (!GMIME_IS_TEXT_PART(object))
        return;
    ReceivedMessage::Part text;
    text.contentType = type;
    text.text = GMimeText::take(g_mime_text_part_get_text(GMIME_TEXT_PART(object)));
    const QVector<Uudecode::File> files = Uudecode::extract(text.text);
    parts.append(text);
    // Files found uuencoded in the text follow their text part as attachments of their own, so
    // findAttachment treats them like MIME ones.
    for (const Uudecode::File &file : files) {
        ReceivedMessage::Part attachment;
        attachment.kind = ReceivedMessage::Part::Kind::Attachment;
        attachment.contentType = QStringLiteral("application/octet-stream");
        attachment.fileName = file.name;
        attachment.data = file.data;
        parts.append(attachment);
    }
}

} // namespace

// A class and not a free function because ReceivedMessage names it as a friend, which lets it fill
// the private fields.
class ReceivedMessageParser
{
public:
    static ReceivedMessage parse(const QByteArray &raw)
    {
        GMimeHandle::ensureInitialized();
        ReceivedMessage result;
        auto stream = adopt(g_mime_stream_mem_new_with_buffer(raw.constData(), raw.size()));
        auto parser = adopt(g_mime_parser_new_with_stream(stream.get()));
        auto message = adopt(g_mime_parser_construct_message(parser.get(), nullptr));
        // Without a message the result keeps its defaults: empty fields, no parts and priority 3.
        if (!message)
            return result;
        GMimeMessage *m = message.get();
        result.m_from = GMimeText::addresses(g_mime_message_get_from(m)).join(QStringLiteral(", "));
        result.m_to = GMimeText::addresses(g_mime_message_get_to(m));
        result.m_cc = GMimeText::addresses(g_mime_message_get_cc(m));
        result.m_subject = QString::fromUtf8(g_mime_message_get_subject(m));
        result.m_date = GMimeText::dateTime(g_mime_message_get_date(m));
        result.m_priority = priorityOf(m);
        const QString receipt = header(m, "Disposition-Notification-To");
        // The address list is rebuilt in the same form as the other address fields. When no
        // address can be read from it, the decoded header text is kept, so a receipt request does
        // not vanish.
        result.m_receiptTo = receipt.isEmpty() ? receipt : [&] {
            auto list = adopt(internet_address_list_parse(nullptr, receipt.toUtf8().constData()));
            const QStringList texts = GMimeText::addresses(list.get());
            return texts.isEmpty() ? receipt : texts.join(QStringLiteral(", "));
        }();
        result.m_organization = header(m, "Organization");
        g_mime_message_foreach(m, collectPart, &result.m_parts);
        return result;
    }
};

ReceivedMessage ReceivedMessage::parse(const QByteArray &raw)
{
    return ReceivedMessageParser::parse(raw);
}

int ReceivedMessage::findAttachment(const QString &name) const
{
    // Only a to z are folded, by subtracting 32 ('a' 97 becomes 'A' 65). "foto.JPG" therefore
    // matches "FOTO.jpg", but "ñ" and "Ñ" stay different.
    const auto upper = [](const QString &text) {
        QString result = text;
        for (QChar &c : result) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 32);
        }
        return result;
    };
    const QString wanted = upper(name);
    for (int i = 0; i < m_parts.size(); ++i) {
        if (m_parts[i].kind == Part::Kind::Attachment && upper(m_parts[i].fileName) == wanted)
            return i;
    }
    return -1;
}
