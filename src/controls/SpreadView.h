#pragma once
// The parts of the grid's view: the model over SpreadData, the column header with several header rows
// and spans, and the cell painter/editor. Used by Spread.cpp only.
#include "controls/Spread.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>

#include <vector>

class SpreadModel : public QAbstractTableModel {
public:
    explicit SpreadModel(Spread* s) : QAbstractTableModel(s), s_(s) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : viewRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : viewCols; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The view learns about changes through these (the counts it knows are viewRows/viewCols).
    void SyncRows();
    void Reset();
    // Texts moved between cells; rowsOnly: only rows moved (the column header need not look).
    void Layout(bool rowsOnly = false);
    void Cells(int col, int row, int col2, int row2);
    void HeaderTexts(Qt::Orientation o, int first, int last) { emit headerDataChanged(o, first, last); }

    int viewRows = 0;
    int viewCols = 0;

private:
    // Draws a cell's text in r. A figure (a number, date, telephone, account or business number,
    // e-mail address: no Korean letters, some digit or "@") or a single word that is wider than its
    // cell is drawn in a smaller font, down to three quarters of its size; a figure that does not fit
    // even then shows "###" (a cut figure could read as another one), a word shows its beginning
    // with "…". Texts of several words run out of their cells as they are.
    void drawFitted(QPainter& p, const QRect& r, Qt::Alignment align, const QString& text) const;
    Spread* s_;
};

class SpreadHeader : public QHeaderView {
public:
    explicit SpreadHeader(Spread* s);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void paintCell(QPainter& p, const QRect& r, int col, const QString& text) const;
    Spread* s_;
    bool resized_ = false;
    bool mouseDown_ = false;
    int resizedCol_ = 0;
    int pressCol_ = -1;
    std::pair<int, int> moved_{-1, -1};
};

class SpreadDelegate : public QStyledItemDelegate {
public:
    explicit SpreadDelegate(Spread* s) : QStyledItemDelegate(s), s_(s) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static QString EditorText(QWidget* editor);
    // An editor closed while its own handlers run (a message box took the focus from inside its text
    // change or key handler) is not deleted under them: it waits, hidden, until they have returned.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    class InHandler {
    public:
        explicit InHandler(const SpreadDelegate& d) : d_(d) { ++d_.handlers_; }
        ~InHandler();
        InHandler(const InHandler&) = delete;
        InHandler& operator=(const InHandler&) = delete;

    private:
        const SpreadDelegate& d_;
    };

    mutable QPointer<QWidget> current;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Draws a cell's text in r. A figure (a number, date, telephone, account or business number,
    // e-mail address: no Korean letters, some digit or "@") or a single word that is wider than its
    // cell is drawn in a smaller font, down to three quarters of its size; a figure that does not fit
    // even then shows "###" (a cut figure could read as another one), a word shows its beginning
    // with "…". Texts of several words run out of their cells as they are.
    void drawFitted(QPainter& p, const QRect& r, Qt::Alignment align, const QString& text) const;
    Spread* s_;
    mutable int handlers_ = 0;
    mutable std::vector<QPointer<QWidget>> closedMeanwhile_;
};
