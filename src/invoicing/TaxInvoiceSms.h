#pragma once
// The shell's SMS service through the tax-invoice provider's SMS web service (Barobill), on the
// company's account with that provider (gTaxInvoiceCorpNo, gTaxInvoiceUserId).
//
// Settings (see invoicing/barobill/BaroService.h): barobill/sms_wsdl, barobill/certkey (secret, no
// built-in value), barobill/sms_refkey (the reference label of every message, default "qbyc9841").
#include <QString>

#include <memory>

class BaroService_SMS;

namespace modMain {

// Sends one SMS. Returns an empty text when the message was accepted, or when nothing was sent
// because the company has no provider account or no certificate key is set; otherwise a text to
// show: the provider's negative code, two line breaks and the provider's explanation; why the message
// was not sent (a fault, a client that could not be set up); or, when no answer or one that is no
// result code came back, that the message may have been sent and where to check.
QString SendSmsThroughTaxInvoiceService(const QString& message, const QString& fromNumber, const QString& toNumber,
                                        const QString& toName);

// The client the shell sends through (frmMain.mBaroService_SMS): made at first use and kept; a client
// whose service description could not be read is made again at the next use. The main window may
// take it over later through SetTaxInvoiceSmsClient; null lets the next use make a new one.
std::shared_ptr<BaroService_SMS> TaxInvoiceSmsClient();
void SetTaxInvoiceSmsClient(std::shared_ptr<BaroService_SMS> client);

} // namespace modMain
