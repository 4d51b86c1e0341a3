#pragma once
// What popDM and popDMLabel share of an address label: the five fields with their dm.ini
// sections and switches, a field's layout (twips from the label's corner, font, alignment code), the
// value texts of dm.ini, the handle places, and the label records of clients and vehicles.
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class Spread;

// The texts of one label, blanks trimmed.
struct DmLabelRecord {
    QString company;
    QString recipient;
    QString postal;
    QString address;      // the two parts joined by one blank
    QString addressFirst; // the first address column (the editor's sample falls back when it is blank)
};

namespace DmLabel {

// The fields in the order of the file: address, company, recipient, postal code, honorific.
enum Field { Address = 0, Company = 1, Recipient = 2, Postal = 3, Title = 4 };
constexpr int kFields = 5;
constexpr int kHandles = 8;
constexpr float kHandleSize = 70; // twips

struct FieldInfo {
    QString section;       // 라벨주소 ...
    QString switchKey;     // [옵션] 주소인쇄 ...
    QString checkCaption;  // "주소" ...
    QString designCaption; // the editor's sample text before a record is shown
    QString sampleText;    // the sample when the first record's text is blank
};
const FieldInfo& Info(int field);
// The order of the check boxes in [옵션]: address, company, recipient, honorific, postal code.
const std::vector<int>& SwitchOrder();

// Alignment codes of a field's text.
constexpr int kAlignLeft = 1, kAlignCentre = 7, kAlignRight = 4;

struct LabelFont {
    QString name;
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool underline = false;
    int charset = 129;
};

struct FieldLayout {
    float left = 0, top = 0, width = 0, height = 0; // twips, single precision
    LabelFont font;
    int align = kAlignLeft;
};
// The layout a new editor starts with.
FieldLayout InitialLayout(int field);

// ---- value texts ----
// A single-precision number as the old program wrote it: up to seven significant digits, no exponent.
QString NumberText(float value);
// A font size in points with up to four decimals ("9.75", "11.25", "9").
QString SizeText(double points);
QString TrueFalse(bool on);
// "True" (any case) is true; anything else false.
bool IsTrue(const QString& text);

// ---- handles ----
// The left and top of handle `index` around a box (twips); w, h the handle's size.
void HandlePlace(int index, float left, float top, float width, float height, float w, float h, float& x, float& y);

// ---- label records ----
// The rows of a list that lie in any selection block, once each, in list order.
std::vector<int> SelectedRows(const Spread& list);
// The key that a list keeps in the tag of the first cell of each row (the client name, the plate).
QStringList SelectedKeys(const Spread& list);
// One record per key, in the order given (a key without a row gives an empty record). False when the
// statement failed (the user has been told).
bool ClientRecords(const QStringList& names, QVector<DmLabelRecord>& out);
bool VehicleRecords(const QStringList& plates, QVector<DmLabelRecord>& out);

} // namespace DmLabel
