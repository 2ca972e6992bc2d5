/*
 * Turns an OutgoingMessage into a MIME file with GMime. MessageComposer::write() sets the headers,
 * builds the text part, puts it into a multipart with the attachments if there are some, and then
 * streams the whole to disk. GMime containers take their own reference to what they are given, so
 * the handles from adopt() hold just the reference this code got on creation. writeResponsively()
 * runs the same work on a second thread and brings its exceptions back.
 */
#include "mail/OutgoingMessage.h"

#include "common/KorError.h"
#include "mail/GMimeHandle.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <thread>

using GMimeHandle::adopt;

void OutgoingMessage::addFile(const QString &path)
{
    // A missing path or a directory throws before the list is touched. The absolute path keeps the
    // entry valid if the working directory changes, but the file is opened only on writing, so it
    // must still exist then.
    const QFileInfo info(path);
    if (!info.isFile())
        throw InOutError::fileNotFound();
    parts.append(
        {info.absoluteFilePath(), info.fileName(), QMimeDatabase().mimeTypeForFile(info).name()});
}

QStringList OutgoingMessage::recipients() const
{
    QStringList addresses;
    // Bare addresses without names. Duplicates are kept: an address in both To and CC is listed
    // twice. BCC addresses appear here and not in the written message.
    for (const auto *list : {&to, &cc, &bcc}) {
        for (const MailAddress &entry : *list)
            addresses << entry.address;
    }
    return addresses;
}

namespace {

void addMailboxes(GMimeMessage *message, GMimeAddressType type,
                  const QVector<MailAddress> &addresses)
{
    for (const MailAddress &entry : addresses) {
        g_mime_message_add_mailbox(message, type, entry.name.toUtf8().constData(),
                                   entry.address.toUtf8().constData());
    }
}

QByteArray messageId(const MailAddress &sender)
{
    // What follows the first "@" of the sender, so a sender at "casa" gives an ID that ends in
    // "@casa"; an address without a domain gets the fixed name instead.
    const QString domain = sender.address.section(QLatin1Char('@'), 1);
    const quint64 token = QRandomGenerator::global()->generate64();
    // Base 36 keeps both numbers short (71 becomes "1z"), and the random part tells apart messages
    // made in the same millisecond. GMime expects the ID without angle brackets.
    return QByteArray::number(token, 36) + '.' +
           QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36) + '@' +
           (domain.isEmpty() ? QByteArrayLiteral("korvanix") : domain.toUtf8());
}

GMimeObject *textPart(const QString &body)
{
    // Always UTF-8: g_mime_text_part_set_text would pick the smallest charset that fits.
    const QByteArray utf8 = body.toUtf8();
    GMimeTextPart *text = g_mime_text_part_new_with_subtype("plain");
    // The stream copies the bytes, so `utf8` may end with this function. The size is in bytes, not
    // characters: "año" takes 4.
    auto stream = adopt(g_mime_stream_mem_new_with_buffer(utf8.constData(), utf8.size()));
    auto content =
        adopt(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(GMIME_PART(text), content.get());
    g_mime_text_part_set_charset(text, "utf-8");
    // Must come after the content is set, because GMime examines it to choose a transfer encoding
    // that fits 7-bit transport. The caller receives the only reference and has to adopt it.
    g_mime_object_encode(GMIME_OBJECT(text), GMIME_ENCODING_CONSTRAINT_7BIT);
    return GMIME_OBJECT(text);
}

GMimeObject *filePart(const OutgoingMessage::Attachment &attachment)
{
    GError *error = nullptr;
    // Opens the file without reading it; the bytes are pulled while the message is written. Each
    // attachment thus keeps a descriptor open until the message is released.
    GMimeStream *file =
        g_mime_stream_fs_open(QFile::encodeName(attachment.path).constData(), O_RDONLY, 0, &error);
    if (!file) {
        // The GError carries the errno value. A missing file gets the same exception as in
        // addFile(), other codes are passed on as they are.
        const int code = error ? error->code : ENOENT;
        g_clear_error(&error);
        throw code == ENOENT ? InOutError::fileNotFound() : InOutError(code);
    }
    auto stream = adopt(file);
    const QString type = attachment.contentType.isEmpty()
                             ? QStringLiteral("application/octet-stream")
                             : attachment.contentType;
    // Splits at the slash: "image/png" gives "image" and "png".
    GMimePart *part = g_mime_part_new_with_type(type.section(QLatin1Char('/'), 0, 0).toUtf8(),
                                                type.section(QLatin1Char('/'), 1).toUtf8());
    auto content =
        adopt(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, content.get());
    g_mime_part_set_filename(part, attachment.fileName.toUtf8().constData());
    // Lets binary data pass as text lines, at the price of 4 characters for every 3 bytes.
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    return GMIME_OBJECT(part);
}

} // namespace

namespace MessageComposer {

void write(const OutgoingMessage &source, const QString &path)
{
    GMimeHandle::ensureInitialized();
    auto message = adopt(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM,
                               source.sender.name.toUtf8().constData(),
                               source.sender.address.toUtf8().constData());
    addMailboxes(message.get(), GMIME_ADDRESS_TYPE_TO, source.to);
    addMailboxes(message.get(), GMIME_ADDRESS_TYPE_CC, source.cc);
    g_mime_message_set_subject(message.get(), source.subject.toUtf8().constData(), "utf-8");
    GDateTime *now = g_date_time_new_now_local();
    g_mime_message_set_date(message.get(), now);
    g_date_time_unref(now);
    g_mime_message_set_message_id(message.get(), messageId(source.sender).constData());

    auto body = adopt(textPart(source.body));
    // Without attachments the text is the whole body, with no multipart around it.
    if (source.parts.isEmpty()) {
        g_mime_message_set_mime_part(message.get(), body.get());
    } else {
        auto mixed = adopt(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), body.get());
        for (const OutgoingMessage::Attachment &attachment : source.parts) {
            // A file that cannot be opened throws here, before the output is opened, so an
            // existing file at `path` is not truncated in that case.
            auto part = adopt(filePart(attachment));
            g_mime_multipart_add(mixed.get(), part.get());
        }
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));
    }

    GError *error = nullptr;
    // O_NOFOLLOW makes the open fail when `path` itself is a symbolic link. The owner-only mode
    // applies to a newly created file; an existing one is emptied and keeps its mode.
    GMimeStream *file =
        g_mime_stream_fs_open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600, &error);
    if (!file) {
        const int code = error ? error->code : EIO;
        g_clear_error(&error);
        throw InOutError(code);
    }
    auto stream = adopt(file);
    GMimeFormatOptions *options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    const gint64 written =
        g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), options, stream.get());
    g_mime_format_options_free(options);
    // GMime can fail without setting errno, and EIO then stands in so that the exception does not
    // carry code 0.
    if (written < 0 || g_mime_stream_flush(stream.get()) != 0)
        throw InOutError(errno ? errno : EIO);
}

void writeResponsively(OutgoingMessage message, const QString &path)
{
    GMimeHandle::ensureInitialized();
    std::exception_ptr failure;
    QEventLoop loop;
    // The worker has its own copy of the message: the window may change its own meanwhile.
    std::thread worker([&] {
        try {
            write(message, path);
        } catch (...) {
            // An exception leaving a std::thread would end the program, so it is carried over and
            // rethrown in the calling thread.
            failure = std::current_exception();
        }
        // Queued, so that a worker that finishes before exec() starts is not missed: the event
        // waits until the loop runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // Joining comes before `failure` is read, and before the locals the worker uses by reference
    // go away.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace MessageComposer
