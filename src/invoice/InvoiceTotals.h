#pragma once

struct InvoiceLines;

// "Calcular": each row's amount, the sum, the IVA and the total, to the cent.
namespace InvoiceTotals {
/// Updates `lines` step by step: each amount is price × quantity rounded to the cent, the sum
/// adds the amounts, the IVA is the sum's share rounded to the cent and the total adds the two,
/// so the total in words is the total shown. Empty quantities, prices and amounts become "0"
/// first. A text that is not a number, or an amount beyond Money::LargestCents, throws
/// ConvertError and leaves the later steps undone: a bad price or quantity or too large a line
/// or sum changes no amount, a bad rate or too large a tax leaves the tax and the total as they
/// were.
void calculate(InvoiceLines &lines);
} // namespace InvoiceTotals
