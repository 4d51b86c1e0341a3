/*
 * Ties the members of the record types to their service names and makes empty records by type
 * name. A record's Fields() builds a list of descriptors through the F overloads, which take the
 * field kind from the member's C++ type and point straight at the member. Reading or writing
 * through a descriptor therefore works on the record itself, without a copy. The two factories
 * look up a type-map node's class name in a fixed table and return a new record, or null when
 * nothing matches.
 */
#include "invoicing/barobill/BaroRecords.h"

#include <pugixml.hpp>

#include <cstring>

namespace barobill {

namespace {

// The descriptor holds the member's address, so it is valid only while the record lives and stays
// in place.
Field F(const char* name, QString& v) { return {name, FieldKind::Text, &v}; }
Field F(const char* name, int32_t& v) { return {name, FieldKind::Long, &v}; }
Field F(const char* name, int16_t& v) { return {name, FieldKind::Integer, &v}; }
Field F(const char* name, List& v) { return {name, FieldKind::List, &v}; }

// The descriptor keeps a bare void pointer, so the two lambdas carry the knowledge of T and cast
// it back. They capture nothing, which lets them convert to the plain function pointers of Field.
template <class T> Field F(const char* name, std::shared_ptr<T>& v)
{
    return {name, FieldKind::Record, &v, T::kTypeName,
            [](void* p) -> RecordPtr { return *static_cast<std::shared_ptr<T>*>(p); },
            [](void* p, const RecordPtr& r) {
                // The cast yields null both for a null record and for one of another type, and the
                // next test tells them apart. Null clears the field and returns true; a Contact
                // offered to an InvoiceParty field returns false and leaves the old value in
                // place.
                auto typed = std::dynamic_pointer_cast<T>(r);
                if (r && !typed)
                    return false;
                *static_cast<std::shared_ptr<T>*>(p) = typed;
                return true;
            }};
}

// A plain function for each type, so that its address fits Maker::make; the new record is returned
// as a pointer to the base class.
template <class T> RecordPtr Make() { return std::make_shared<T>(); }

struct Maker {
    const char* name;
    RecordPtr (*make)();
};

// The table is taken by reference to an array, so N follows from its length and the loop needs no
// separate count.
template <size_t N> RecordPtr CreateByClassName(const pugi::xml_node& node, const Maker (&makers)[N])
{
    const pugi::xml_attribute a = node.attribute("targetClassName");
    // Callers must expect null: it is the answer for a node without the attribute as well as for a
    // name that is not in the table.
    if (!a)
        return nullptr;
    for (const Maker& m : makers)
        if (std::strcmp(a.value(), m.name) == 0)
            return m.make();
    return nullptr;
}

} // namespace

// The quoted names are what the SOAP layer sees. Renaming a C++ member leaves them alone, but
// changing a string changes the name exchanged with the service.
std::vector<Field> InvoiceParty::Fields()
{
    return {F("ContactID", ContactID), F("CorpNum", CorpNum), F("MgtNum", MgtNum),   F("CorpName", CorpName),
            F("TaxRegID", TaxRegID),   F("CEOName", CEOName), F("Addr", Addr),       F("BizClass", BizClass),
            F("BizType", BizType),     F("ContactName", ContactName), F("TEL", TEL), F("HP", HP),
            F("Email", Email)};
}

// Quantity, price and tax are texts like the rest, so their digits are kept as written, with no
// rounding here.
std::vector<Field> TaxInvoiceTradeLineItem::Fields()
{
    return {F("PurchaseExpiry", PurchaseExpiry), F("Name", Name),   F("Information", Information),
            F("ChargeableUnit", ChargeableUnit), F("UnitPrice", UnitPrice), F("Amount", Amount),
            F("Tax", Tax),                       F("Description", Description)};
}

// The party fields are records and start out null, so they have to be set before use. The line
// items go in as a list, the five type and direction codes as Long, and the totals as text.
std::vector<Field> TaxInvoice::Fields()
{
    return {F("InvoiceKey", InvoiceKey),
            F("InvoicerParty", InvoicerParty),
            F("InvoiceeParty", InvoiceeParty),
            F("BrokerParty", BrokerParty),
            F("InvoiceeASPEmail", InvoiceeASPEmail),
            F("IssueDirection", IssueDirection),
            F("TaxInvoiceType", TaxInvoiceType),
            F("TaxType", TaxType),
            F("TaxCalcType", TaxCalcType),
            F("PurposeType", PurposeType),
            F("ModifyCode", ModifyCode),
            F("Kwon", Kwon),
            F("Ho", Ho),
            F("SerialNum", SerialNum),
            F("Cash", Cash),
            F("ChkBill", ChkBill),
            F("Note", Note),
            F("Credit", Credit),
            F("WriteDate", WriteDate),
            F("AmountTotal", AmountTotal),
            F("TaxTotal", TaxTotal),
            F("TotalAmount", TotalAmount),
            F("Remark1", Remark1),
            F("Remark2", Remark2),
            F("Remark3", Remark3),
            F("TaxInvoiceTradeLineItems", TaxInvoiceTradeLineItems)};
}

// BaroBillState and IsOpened are int16_t and so become Integer fields, while NTSSendState is a
// Long. Changing a member's type here silently changes its field kind.
std::vector<Field> TaxInvoiceState::Fields()
{
    return {F("NTSSendState", NTSSendState), F("NTSSendKey", NTSSendKey), F("NTSSendResult", NTSSendResult),
            F("NTSSendDT", NTSSendDT),       F("NTSResultDT", NTSResultDT), F("MgtKey", MgtKey),
            F("Remark1", Remark1),           F("Remark2", Remark2),       F("BaroBillState", BaroBillState),
            F("IsOpened", IsOpened),         F("InvoiceKey", InvoiceKey)};
}

std::vector<Field> InvoiceLog::Fields()
{
    return {F("Seq", Seq),
            F("LogType", LogType),
            F("ProcCorpName", ProcCorpName),
            F("ProcContactName", ProcContactName),
            F("LogDateTime", LogDateTime),
            F("Memo", Memo)};
}

std::vector<Field> AttachedFile::Fields()
{
    return {F("FileIndex", FileIndex), F("filename", filename), F("DisplayFileName", DisplayFileName)};
}

// The two YN fields are Long like the day, so they carry numbers and not letters.
std::vector<Field> NTSSendOption::Fields()
{
    return {F("NTSSendCloseDay", NTSSendCloseDay), F("NoAcceptNTSSendYN", NoAcceptNTSSendYN),
            F("OnCancelNTSSendYN", OnCancelNTSSendYN)};
}

std::vector<Field> LinkedDoc::Fields()
{
    return {F("DocType", DocType), F("InvoiceKey", InvoiceKey), F("MgtKey", MgtKey)};
}

std::vector<Field> EMAILPUBLICKEY::Fields() { return {F("Email", Email), F("NTSCertNum", NTSCertNum), F("PK", PK)}; }

std::vector<Field> Contact::Fields()
{
    return {F("ID", ID),   F("ContactName", ContactName), F("Grade", Grade),
            F("Email", Email), F("TEL", TEL),             F("HP", HP)};
}

// SendState is the one number; the phone numbers and SendDT stay text, which keeps leading zeros.
std::vector<Field> SMSMessage::Fields()
{
    return {F("SendKey", SendKey),       F("ID", ID),           F("SenderNum", SenderNum),
            F("ReceiverName", ReceiverName), F("ReceiverNum", ReceiverNum), F("Message", Message),
            F("SendDT", SendDT),         F("RefKey", RefKey),   F("SendState", SendState)};
}

RecordPtr Factory_BaroService_TI::IGCTMObjectFactory_CreateObject(const pugi::xml_node& par_WSMLNode)
{
    // Built once and shared by later calls. A record type added to the service's type map needs a
    // row here too, or its nodes yield null.
    static const Maker makers[] = {
        {AttachedFile::kTypeName, Make<AttachedFile>},
        {Contact::kTypeName, Make<Contact>},
        {EMAILPUBLICKEY::kTypeName, Make<EMAILPUBLICKEY>},
        {InvoiceLog::kTypeName, Make<InvoiceLog>},
        {InvoiceParty::kTypeName, Make<InvoiceParty>},
        {LinkedDoc::kTypeName, Make<LinkedDoc>},
        {NTSSendOption::kTypeName, Make<NTSSendOption>},
        {TaxInvoice::kTypeName, Make<TaxInvoice>},
        {TaxInvoiceState::kTypeName, Make<TaxInvoiceState>},
        {TaxInvoiceTradeLineItem::kTypeName, Make<TaxInvoiceTradeLineItem>},
    };
    return CreateByClassName(par_WSMLNode, makers);
}

// Knows two types, so a node naming InvoiceParty gives null here although the other factory makes
// one.
RecordPtr Ftry_BS_SMS::IGCTMObjectFactory_CreateObject(const pugi::xml_node& par_WSMLNode)
{
    static const Maker makers[] = {
        {Contact::kTypeName, Make<Contact>},
        {SMSMessage::kTypeName, Make<SMSMessage>},
    };
    return CreateByClassName(par_WSMLNode, makers);
}

} // namespace barobill
