#pragma once
// The values that the Barobill services exchange, one record type each: public fields only. Every
// field is named like the element of the service type it stands for; Fields() lets the SOAP layer
// write and fill a record by those names. The two factories hand the SOAP layer new empty records
// for the type-map entries it meets.
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace pugi {
class xml_node;
}

namespace barobill {

class Record;
using RecordPtr = std::shared_ptr<Record>;

// A list as the service sends it: every item a record of a mapped type, or else a text.
struct ListItem {
    RecordPtr record;
    QString text;
    template <class T> std::shared_ptr<T> As() const { return std::dynamic_pointer_cast<T>(record); }
};
using List = std::vector<ListItem>;

enum class FieldKind { Text, Long, Integer, Record, List };

// One field of a record object, seen by name.
struct Field {
    const char* name;
    FieldKind kind;
    void* value;                          // QString, int32_t, int16_t, std::shared_ptr<T> or List
    const char* recordType = nullptr;     // FieldKind::Record: the record type's name
    RecordPtr (*getRecord)(void*) = nullptr;
    bool (*setRecord)(void*, const RecordPtr&) = nullptr; // false: the record is of another type
};

class Record {
public:
    virtual ~Record() = default;
    virtual const char* TypeName() const = 0;
    virtual std::vector<Field> Fields() = 0;
};

struct InvoiceParty final : Record {
    static constexpr const char* kTypeName = "InvoiceParty";
    QString ContactID, CorpNum, MgtNum, CorpName, TaxRegID, CEOName, Addr, BizClass, BizType, ContactName, TEL,
        HP, Email;
    const char* TypeName() const override { return kTypeName; }
    std::vector<Field> Fields() override;
};

struct TaxInvoiceTradeLineItem final : Record {
    static constexpr const char* kTypeName = "TaxInvoiceTradeLineItem";
    QString PurchaseExpiry, Name, Information, ChargeableUnit, UnitPrice, Amount, Tax, Description;
    const char* TypeName() const override { return kTypeName; }
    std::vector<Field> Fields() override;
};

struct TaxInvoice final : Record {
    static constexpr const char* kTypeName = "TaxInvoice";
    QString InvoiceKey;
    std::shared_ptr<InvoiceParty> InvoicerParty;
    std::shared_ptr<InvoiceParty> InvoiceeParty;
    std::shared_ptr<InvoiceParty> BrokerParty;
    QString InvoiceeASPEmail;
    int32_t IssueDirection = 0;
    int32_t TaxInvoiceType = 0;
    int32_t TaxType = 0;
    int32_t TaxCalcType = 0;
    int32_t PurposeType = 0;
    QString ModifyCode, Kwon, Ho, SerialNum, Cash, ChkBill, Note, Credit, WriteDate, AmountTotal, TaxTotal,
        TotalAmount, Remark1, Remark2, Remark3;
    List TaxInvoiceTradeLineItems; // TaxInvoiceTradeLineItem records
    const char* TypeName() const override { return kTypeName; }
    std::vector<Field> Fields() override;
};

struct TaxInvoiceState final : Record {
    static constexpr const char* kTypeName = "TaxInvoiceState";
    int32_t NTSSendState = 0;
    QString NTSSendKey, NTSSendResult, NTSSendDT, NTSResultDT, MgtKey, Remark1, Remark2;
    int16_t BaroBillState = 0;
    int16_t IsOpened = 0;
    QString InvoiceKey;
    const char* TypeName() const override { return kTypeName; }
    std::vector<Field> Fields() override;
};

struct InvoiceLog final : Record {
    static constexpr const char* kTypeName = "InvoiceLog";
    int32_t Seq = 0;
    QString LogType, ProcCorpName, ProcContactName, LogDateTime, Memo;
    const char* TypeName() const override { return kTypeName; }
    std::vector<Field> Fields() override;
};

struct AttachedFile final : Record {
    static constexpr const char* kTypeName = "AttachedFile";
    int32_t FileIndex = 0;
    QString filename;
    QString DisplayFileName;
    const char* TypeName() const override { return kTypeName; }
    std::vector<Field> Fields() override;
};

struct NTSSendOption final : Record {
    static constexpr const char* kTypeName = "NTSSendOption";
    int32_t NTSSendCloseDay = 0;
    int32_t NoAcceptNTSSendYN = 0;
    int32_t OnCancelNTSSendYN = 0;
    const char* TypeName() const override { return kTypeName; }
    std::vector<Field> Fields() override;
};

struct LinkedDoc final : Record {
    static constexpr const char* kTypeName = "LinkedDoc";
    int32_t DocType = 0;
    QString InvoiceKey, MgtKey;
    const char* TypeName() const override { return kTypeName; }
    std::vector<Field> Fields() override;
};

struct EMAILPUBLICKEY final : Record {
    static constexpr const char* kTypeName = "EMAILPUBLICKEY";
    QString Email, NTSCertNum, PK;
    const char* TypeName() const override { return kTypeName; }
    std::vector<Field> Fields() override;
};

struct Contact final : Record {
    static constexpr const char* kTypeName = "Contact";
    QString ID, ContactName, Grade, Email, TEL, HP;
    const char* TypeName() const override { return kTypeName; }
    std::vector<Field> Fields() override;
};

struct SMSMessage final : Record {
    static constexpr const char* kTypeName = "SMSMessage";
    QString SendKey, ID, SenderNum, ReceiverName, ReceiverNum, Message, SendDT, RefKey;
    int32_t SendState = 0;
    const char* TypeName() const override { return kTypeName; }
    std::vector<Field> Fields() override;
};

// The type mapper's factory: given the type map's `type` element, a new empty record or none.
class IGCTMObjectFactory {
public:
    virtual ~IGCTMObjectFactory() = default;
    virtual RecordPtr IGCTMObjectFactory_CreateObject(const pugi::xml_node& par_WSMLNode) = 0;
};

// AttachedFile, Contact, EMAILPUBLICKEY, InvoiceLog, InvoiceParty, LinkedDoc, NTSSendOption, TaxInvoice,
// TaxInvoiceState, TaxInvoiceTradeLineItem, by the node's targetClassName (exact, case significant).
class Factory_BaroService_TI final : public IGCTMObjectFactory {
public:
    RecordPtr IGCTMObjectFactory_CreateObject(const pugi::xml_node& par_WSMLNode) override;
};

// Contact, SMSMessage.
class Ftry_BS_SMS final : public IGCTMObjectFactory {
public:
    RecordPtr IGCTMObjectFactory_CreateObject(const pugi::xml_node& par_WSMLNode) override;
};

} // namespace barobill
