// The rows a list window's view shows: the lines from the controller's top, one page, in columns at the
// window's Delimiter, with the colours of their line type (FontColorTable, 0xBBGGRR) in the roles
// TextColourRole and BackgroundColourRole as 0xRRGGBB (the view makes colours of them). Only these rows
// are ever read or formatted, however many lines the window has; the view's scroll bar covers the
// line count and moves the controller's top.
#pragma once

#include "KWListLineTypes.h"
#include "ListViewControl.h"

#include <QAbstractTableModel>

#include <map>
#include <vector>
#include <optional>

class CKWListWindowModel : public QAbstractTableModel {
public:
    static constexpr int TextColourRole = Qt::UserRole + 1;
    static constexpr int BackgroundColourRole = Qt::UserRole + 2;
    // The text ranges of a cell that have a text type with a colour: a list of [start, length, 0xRRGGBB]
    // (each a QVariantList of three), in text order.
    static constexpr int TextRunsRole = Qt::UserRole + 3;
    // The font of the line's type: its family name and point size (nothing when it sets none).
    static constexpr int FontFamilyRole = Qt::UserRole + 4;
    static constexpr int FontSizeRole = Qt::UserRole + 5;
    // The IconID of the cell's column when its IconDispCond holds for the line (the view finds the
    // picture); an IconID that begins with "$" is a script run for the line, whose result names it.
    static constexpr int IconRole = Qt::UserRole + 6;
    // How many columns the line's type fills (0: all); the view lets its last one span the rest.
    static constexpr int LineColumnsRole = Qt::UserRole + 7;
    // The ranges of a cell drawn over its text: the line's changed ranges (text type "Changed"), its
    // marks ("Marked") and the cell cursor, each a QVariantList [start, length, kind, 0xRRGGBB text
    // colour or nothing, 0xRRGGBB background or nothing], start counted in the cell's text. The
    // cursor's kind is "Cursor" and carries no colours: the view draws it in the highlight colours.
    static constexpr int MarkRunsRole = Qt::UserRole + 8;
    // True while the window is greyed: the view draws all text in the disabled text colour.
    static constexpr int GreyedRole = Qt::UserRole + 9;
    // True when the line's type is drawn bold (its style names "bold").
    static constexpr int FontBoldRole = Qt::UserRole + 10;

    CKWListWindowModel(CListViewControl& control, int32_t definition, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The first column has a check box per line when the window has CheckBox.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The controller's top or lines changed: the rows are read again.
    void Reload();
    // The fonts and colours of the window's text areas again from the font table (KWFont /Get), the
    // definition's where the table has none.
    void ReadFonts();
    CListViewControl& Control() const { return m_control; }
    // The ColumnTable row (from 0) a shown column stands for.
    int DefinitionColumn(int shown) const {
        return shown >= 0 && shown < int(m_shownColumns.size()) ? m_shownColumns[std::size_t(shown)] : shown;
    }

private:
    struct Colours {
        std::optional<uint32_t> text; // 0xRRGGBB
        std::optional<uint32_t> background;
        QString fontFamily;
        int fontSize = 0;
        bool bold = false;
    };
    // Column c of a line's content, split at the Delimiter.
    QString Column(const KWListLine& line, int column) const;
    // Where column c's text starts in the line's content (UTF-16 units).
    int ColumnStart(const KWListLine& line, int column) const;
    QVariantList MarkRuns(const KWListLine& line, int64_t lineNumber, int column) const;
    QVariantList Runs(const KWListLine& line, const QString& text) const;
    // The colours of the line's type (or of its own type text); null when it has none.
    const Colours* ColoursOf(const KWListLine& line) const;
    // The columns shown: those whose DispCond is true (no condition: shown). Read again on Reload.
    std::vector<int> ShownColumns();
    // The rows of the page at the controller's top.
    int PageRows() const;
    // Which icons the rows on screen show: each IconDispCond, and each IconID script, run once per row.
    void ChooseIcons();

    struct TextRule {
        QString lineType; // empty: every line
        QString start;    // empty: the text's start
        QString end;      // empty: the text's end
        std::u16string textType;
    };

    CListViewControl& m_control;
    CKWListLineTypes m_types;
    QString m_delimiter;
    QStringList m_headers;
    std::vector<int> m_shownColumns; // definition column numbers, in order
    int m_rows = 0;                  // the page's rows as the view knows them
    std::vector<TextRule> m_rules;
    std::map<std::u16string, Colours, std::less<>> m_colours; // by target: line type or text type
    std::vector<QString> m_iconIds;                           // per definition column; empty: no icon
    std::vector<std::vector<QString>> m_icons;                // [row on screen][definition column]: the picture's name
};
