#pragma once

#include <QString>

#include <optional>

// The tax numbers on the form, checked as they are typed: the client's box holds one, and the
// issuer writes his own somewhere in his five lines ("NIF B12345674").
namespace TaxIdCheck {

/// Why the client's NIF, NIE or CIF is wrong; empty when it is right or the box is empty.
QString clientProblem(const QString &text);

struct Finding
{
    QString number; // as written in the line
    QString problem;
};
/// The tax number an issuer line holds, when it is wrong: the word after "NIF", "CIF" or "NIE"
/// (with or without points and a colon), else the first word shaped like one (nine letters and
/// digits, seven digits in the middle).
std::optional<Finding> issuerProblem(const QString &line);

} // namespace TaxIdCheck
