#include "schedule/ActionHistory.h"

#include "common/ShutdownHistory.h"
#include "dialup/CsvText.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QByteArray Header = "fecha,suceso,acción,hora,detalle\r\n";
constexpr std::array Events{ActionHistory::Event::Armed, ActionHistory::Event::Fired,
                            ActionHistory::Event::Refused, ActionHistory::Event::Cancelled};
// A detail may hold a line break (a program's own message); more is damage.
constexpr int RecordLines = 4;

std::optional<ActionHistory::Record> toRecord(const QStringList &fields)
{
    if (fields.size() != 5)
        return std::nullopt;
    ActionHistory::Record record;
    record.at = QDateTime::fromString(fields[0], TimeFormat);
    const auto event = std::find_if(Events.begin(), Events.end(), [&fields](auto event) {
        return ActionHistory::eventName(event) == fields[1];
    });
    if (!record.at.isValid() || event == Events.end())
        return std::nullopt;
    record.event = *event;
    record.action = fields[2];
    record.target = fields[3];
    record.detail = fields[4];
    return record;
}

} // namespace

ActionHistory::ActionHistory(QString path) : m_path(std::move(path))
{}

QString ActionHistory::defaultPath()
{
    return ShutdownHistory::stateFolder() + QStringLiteral("/vigilia.csv");
}

QString ActionHistory::eventName(Event event)
{
    switch (event) {
    case Event::Armed:
        return QStringLiteral("activada");
    case Event::Fired:
        return QStringLiteral("ejecutada");
    case Event::Refused:
        return QStringLiteral("rechazada");
    case Event::Cancelled:
        break;
    }
    return QStringLiteral("cancelada");
}

QByteArray ActionHistory::csv(const QList<Record> &records, bool inert)
{
    const auto cell = [inert](const QString &text) {
        return CsvText::field(inert ? CsvText::inert(text) : text);
    };
    QByteArray bytes = Header;
    for (const Record &record : records)
        bytes += cell(record.at.toString(TimeFormat)) + ',' + cell(eventName(record.event)) + ',' +
                 cell(record.action) + ',' + cell(record.target) + ',' + cell(record.detail) +
                 "\r\n";
    return bytes;
}

QByteArray ActionHistory::spreadsheetCsv(const QList<Record> &records)
{
    return csv(records, true);
}

QList<ActionHistory::Record> ActionHistory::records() const
{
    return CsvText::readRecords<Record>(m_path, ReadLimit, RecordLines, RecordLimit, toRecord);
}

bool ActionHistory::append(const Record &record)
{
    QList<Record> all = records();
    all << record;
    if (all.size() > RecordLimit)
        all.remove(0, all.size() - RecordLimit);
    return CsvText::replace(m_path, csv(all, false));
}
