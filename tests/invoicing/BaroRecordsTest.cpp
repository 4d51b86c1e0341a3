// Record types, the object factories and the type map of the Barobill clients.
#include "invoicing/barobill/BaroRecords.h"
#include "invoicing/barobill/BaroService.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

using namespace barobill;

namespace {

// A type-map node as the clients build it, with the given targetClassName (none when null).
struct TypeNode {
    // The document owns the tree and node is only a handle into it, so a TypeNode has to stay
    // alive for as long as its node is in use.
    pugi::xml_document doc;
    pugi::xml_node node;
    explicit TypeNode(const char* className)
    {
        node = doc.append_child("type");
        node.append_attribute("name") = "X";
        node.append_attribute("uses") = "GCTM";
        // A null name leaves the attribute out altogether, while "" adds it with an empty value;
        // the factory test tries both.
        if (className)
            node.append_attribute("targetClassName") = className;
    }
};

// Folds a null record into the text "(none)", so one table column can hold either a type name or a
// refusal.
QString Made(IGCTMObjectFactory& f, const char* className)
{
    TypeNode n(className);
    RecordPtr r = f.IGCTMObjectFactory_CreateObject(n.node);
    return r ? QString::fromUtf8(r->TypeName()) : QStringLiteral("(none)");
}

} // namespace

// Each name goes to both factories. Contact is the one name both accept; "taxinvoice" and
// "TaxInvoice " show that neither case nor trailing blanks are forgiven.
TEST(BaroFactory, MakesOnlyItsOwnTypesByExactName)
{
    Factory_BaroService_TI ti;
    Ftry_BS_SMS sms;
    struct Case {
        const char* className;
        const char* ti;
        const char* sms;
    } cases[] = {
        {"AttachedFile", "AttachedFile", "(none)"},
        {"Contact", "Contact", "Contact"},
        {"EMAILPUBLICKEY", "EMAILPUBLICKEY", "(none)"},
        {"InvoiceLog", "InvoiceLog", "(none)"},
        {"InvoiceParty", "InvoiceParty", "(none)"},
        {"LinkedDoc", "LinkedDoc", "(none)"},
        {"NTSSendOption", "NTSSendOption", "(none)"},
        {"TaxInvoice", "TaxInvoice", "(none)"},
        {"TaxInvoiceState", "TaxInvoiceState", "(none)"},
        {"TaxInvoiceTradeLineItem", "TaxInvoiceTradeLineItem", "(none)"},
        {"SMSMessage", "(none)", "SMSMessage"},
        {"taxinvoice", "(none)", "(none)"},
        {"TaxInvoice ", "(none)", "(none)"},
        {"", "(none)", "(none)"},
        {nullptr, "(none)", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className ? c.className : "no attribute");
        EXPECT_EQ(Made(ti, c.className), c.ti);
        EXPECT_EQ(Made(sms, c.className), c.sms);
    }
    // Here the node handle itself is empty, which must also give no record instead of a crash.
    EXPECT_EQ(ti.IGCTMObjectFactory_CreateObject(pugi::xml_node()), nullptr);
}

TEST(BaroFactory, NewTaxInvoiceIsEmpty)
{
    Factory_BaroService_TI f;
    TypeNode n("TaxInvoice");
    RecordPtr r = f.IGCTMObjectFactory_CreateObject(n.node);
    auto inv = std::dynamic_pointer_cast<TaxInvoice>(r);
    ASSERT_TRUE(inv);
    EXPECT_FALSE(inv->InvoicerParty || inv->InvoiceeParty || inv->BrokerParty);
    EXPECT_TRUE(inv->TaxInvoiceTradeLineItems.empty());
    // Field::value is an untyped pointer, so kind decides the cast: QString for Text, int32_t for
    // Long. Other kinds pass through unchecked here.
    for (const Field& field : inv->Fields()) {
        SCOPED_TRACE(field.name);
        if (field.kind == FieldKind::Text) {
            EXPECT_TRUE(static_cast<QString*>(field.value)->isEmpty());
        } else if (field.kind == FieldKind::Long) {
            EXPECT_EQ(*static_cast<int32_t*>(field.value), 0);
        }
    }
    // Adding a field to TaxInvoice or dropping one changes this count.
    EXPECT_EQ(inv->Fields().size(), 26u);
    // Every call makes a record of its own.
    EXPECT_NE(f.IGCTMObjectFactory_CreateObject(n.node), r);
}

TEST(BaroRecords, RecordFieldTakesOnlyItsOwnType)
{
    TaxInvoice inv;
    // The index relies on the declared field order. The name is asserted next, so a reordering
    // stops the test before it works on another field.
    Field invoicer = inv.Fields()[1];
    ASSERT_STREQ(invoicer.name, "InvoicerParty");
    // A refused setRecord reports false and must leave the member as it was, still null here.
    EXPECT_FALSE(invoicer.setRecord(invoicer.value, std::make_shared<Contact>()));
    EXPECT_FALSE(inv.InvoicerParty);
    auto party = std::make_shared<InvoiceParty>();
    EXPECT_TRUE(invoicer.setRecord(invoicer.value, party));
    EXPECT_EQ(inv.InvoicerParty, party);
    EXPECT_EQ(invoicer.getRecord(invoicer.value), party);
}

TEST(BaroSettings, NamespaceIsTheHttpRootOfTheDescriptionHost)
{
    // The path and query are dropped and the scheme becomes http even for an https address. A port
    // is kept unless it is 80, and an empty address gives an empty namespace.
    const std::pair<const char*, const char*> cases[] = {
        {"http://ws.example.co.kr/TI.asmx?WSDL", "http://ws.example.co.kr/"},
        {"https://ws.example.co.kr/SMS.asmx?WSDL", "http://ws.example.co.kr/"},
        {"http://127.0.0.1:5123/TI.asmx?WSDL", "http://127.0.0.1:5123/"},
        {"http://ws.example.co.kr:80/TI.asmx?WSDL", "http://ws.example.co.kr/"},
        {"", ""},
    };
    for (const auto& [address, ns] : cases)
        EXPECT_EQ(ServiceNamespace(address), ns) << address;
}

TEST(BaroSettings, TypeMapText)
{
    // The text is compared exactly, so quotes, attribute order and the order of the given type
    // names all count.
    EXPECT_EQ(BuildTypeMap("BaroService_SMS", "http://h/", {"Contact", "SMSMessage"}),
              "<servicemapping><service name='BaroService_SMS'>"
              "<using PROGID='MSSOAP.GenericCustomTypeMapper30' cachable='0' ID='GCTM'/><types>"
              "<type name='Contact' targetNamespace='http://h/' uses='GCTM' targetClassName='Contact'/>"
              "<type name='SMSMessage' targetNamespace='http://h/' uses='GCTM' targetClassName='SMSMessage'/>"
              "</types></service></servicemapping>");
}
