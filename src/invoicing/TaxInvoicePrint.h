#pragma once
// The paper tax invoice printed from frm세금계산서: the drawn two-copy form of modPrint with the stored
// invoice written into both copies, moved by the user's fifteen print offsets (millimetres, in the
// order of frm세금계산서::MarginKeys): offsets 0-12 move their field group to the right (negative: to
// the left) inside its cells, 13 and 14 move the upper and the lower copy down, form and text
// together, as far as the page and the other copy allow. The payment word (영수/청구) goes into
// "이 금액을 … 함".
#include <array>
#include <cstdint>

namespace TaxInvoicePrint {

// Prints invoice `id` on the program's current printer (A4 portrait); false when the row could not
// be read or the job failed. The caller has asked modPrint::TaxInvoiceFits first.
bool Print(int32_t id, const std::array<double, 15>& offsets);

} // namespace TaxInvoicePrint
