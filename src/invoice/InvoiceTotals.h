#pragma once

struct InvoiceLines;

// "Calcular": each row's amount, the sum, the IVA and the total, in extended precision and
// written back in the general format.
namespace InvoiceTotals {
/// Updates `lines` step by step. Empty quantities, prices and amounts become "0" first. A text
/// that is not a number throws ConvertError and leaves the later steps undone: a bad price or
/// quantity changes no amount, a bad rate leaves the tax and the total as they were.
void calculate(InvoiceLines &lines);
} // namespace InvoiceTotals
