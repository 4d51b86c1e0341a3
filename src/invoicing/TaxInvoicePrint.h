#pragma once
// The paper tax invoice printed from frm세금계산서: the drawn two-copy form of modPrint with the stored
// invoice written into both copies, moved by the user's fifteen print offsets (millimetres, in the
// order of frm세금계산서::MarginKeys): offsets 0-12 move their field group to the right (negative: to
// the left), 13 and 14 move all written text of the upper and the lower copy down. The form itself
// stays where it is. The payment word (영수/청구) goes into "이 금액을 … 함".
#include <array>
#include <cstdint>

namespace TaxInvoicePrint {

// Prints invoice `id` on the program's current printer (A4 portrait); false when the row could not
// be read or the job failed. The caller has asked modPrint::TaxInvoiceFits first.
bool Print(int32_t id, const std::array<double, 15>& offsets);

} // namespace TaxInvoicePrint
