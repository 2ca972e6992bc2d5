/*
 * Turns whatever exception is in flight into a KorError and shows its text through the Prompter.
 */
#include "common/ErrorGuard.h"

#include "common/Prompter.h"

#include <new>

namespace ErrorGuard {

QString text(const KorError &error)
{
    // The two-argument arg() fills both places in one pass, so a "%1" inside the message stays as
    // it is.
    return QStringLiteral("Error:\r(%1) %2").arg(error.className(), error.message());
}

void report(const KorError &error)
{
    Prompter::instance().message(text(error));
}

void reportCurrent() noexcept
{
    try {
        try {
            // Rethrowing recovers the type; the handlers for derived classes must stand before
            // std::exception.
            throw;
        } catch (const KorError &error) {
            report(error);
        } catch (const std::bad_alloc &) {
            report(KorError(QStringLiteral("OutOfMemory"), QStringLiteral("Out of memory")));
        } catch (const std::exception &error) {
            report(KorError(QStringLiteral("Exception"), QString::fromLocal8Bit(error.what())));
        } catch (...) {
            report(KorError(QStringLiteral("Exception"), QStringLiteral("Unknown error")));
        }
    } catch (...) {
        // Showing the message itself failed: nothing more can be done safely.
    }
}

} // namespace ErrorGuard
